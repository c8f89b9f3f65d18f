// Text on X11 through Xft and fontconfig. The stock fixed font becomes the
// monospace face scaled so that one character fills one cell of the text grid;
// a named face is asked of fontconfig at the size in points (96 pixels per
// inch). Characters are placed one by one, so a grid cell is exact whatever
// the face's own advance, and rotation turns glyphs and positions alike.
#include <cmath>
#include <vector>

#include "korva_win/x11/x11_window_system.h"

namespace korva_win {

namespace {

constexpr double kPi = 3.14159265358979323846;

XftFont* open_font(Display* dpy, int screen, const char* family, double pixels, bool bold, bool italic,
                   double x_scale, double angle) {
  FcMatrix m;
  FcMatrixInit(&m);
  FcMatrixScale(&m, x_scale, 1.0);
  if (angle != 0) FcMatrixRotate(&m, std::cos(angle * kPi / 180), std::sin(angle * kPi / 180));
  return XftFontOpen(dpy, screen, FC_FAMILY, FcTypeString, family, FC_PIXEL_SIZE, FcTypeDouble, pixels, FC_WEIGHT,
                     FcTypeInteger, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, FC_SLANT, FcTypeInteger,
                     italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, FC_MATRIX, FcTypeMatrix, &m, FC_ANTIALIAS,
                     FcTypeBool, FcTrue, nullptr);
}

int advance_of(Display* dpy, XftFont* font, FcChar32 c) {
  XGlyphInfo g{};
  XftTextExtents32(dpy, font, &c, 1, &g);
  return g.xOff;
}

}  // namespace

void X11WindowSystem::release_fonts() {
  for (auto& [key, f] : faces_) {
    if (f.font && f.font != f.upright) XftFontClose(dpy_, f.font);
    if (f.upright) XftFontClose(dpy_, f.upright);
  }
  faces_.clear();
}

const X11WindowSystem::Face* X11WindowSystem::face(const TextStyle& s) {
  const bool stock = s.face.empty();
  const std::string key = s.face + '/' + std::to_string(s.size) + '/' + std::to_string(s.cell_width) + 'x' +
                          std::to_string(s.cell_height) + '/' + (s.bold ? 'b' : '-') + (s.italic ? 'i' : '-') +
                          '/' + std::to_string(s.rotation % 360);
  if (auto it = faces_.find(key); it != faces_.end()) return &it->second;
  if (faces_.size() > 64) release_fonts();

  const char* family = stock ? "monospace" : s.face.c_str();
  Face f;
  double pixels = stock ? s.size : s.size * 96.0 / 72.0;
  double x_scale = 1.0;
  if (stock) {
    // Fit the face to the cell: its height to the cell's (or the size), its
    // advance to the cell's width when there is a grid.
    const int target = s.cell_height > 0 ? s.cell_height : s.size;
    XftFont* probe = open_font(dpy_, screen_, family, target, s.bold, s.italic, 1.0, 0);
    if (probe == nullptr) return nullptr;
    const int probe_height = probe->ascent + probe->descent;
    const int probe_advance = advance_of(dpy_, probe, '0');
    XftFontClose(dpy_, probe);
    if (probe_height > 0) pixels = static_cast<double>(target) * target / probe_height;
    if (s.cell_width > 0 && probe_advance > 0)
      x_scale = s.cell_width / (probe_advance * pixels / target);
  }
  f.upright = open_font(dpy_, screen_, family, pixels, s.bold, s.italic, x_scale, 0);
  if (f.upright == nullptr) return nullptr;
  f.font = s.rotation % 360 ? open_font(dpy_, screen_, family, pixels, s.bold, s.italic, x_scale, s.rotation % 360)
                            : f.upright;
  if (f.font == nullptr) f.font = f.upright;
  f.ascent = f.upright->ascent;
  f.height = stock && s.cell_height > 0 ? s.cell_height : f.upright->ascent + f.upright->descent;
  return &faces_.emplace(key, f).first->second;
}

// Fills the box (u0, v0)-(u1, v1) of text space (u along the text, v down
// across it) whose origin is (x, y), turned by `angle` degrees.
void X11WindowSystem::fill_text_box(int x, int y, double u0, double v0, double u1, double v1, double angle,
                                    Colour c) {
  XSetForeground(dpy_, gc_, pixel(c));
  if (angle == 0) {
    XFillRectangle(dpy_, back_, gc_, static_cast<short>(x + u0), static_cast<short>(y + v0),
                   static_cast<unsigned short>(u1 - u0), static_cast<unsigned short>(v1 - v0));
    return;
  }
  const double cs = std::cos(angle * kPi / 180), sn = std::sin(angle * kPi / 180);
  const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  XPoint p[4];
  for (int k = 0; k < 4; ++k) {
    const double u = corners[k][0], v = corners[k][1];
    p[k].x = static_cast<short>(std::lround(x + u * cs + v * sn));
    p[k].y = static_cast<short>(std::lround(y - u * sn + v * cs));
  }
  XFillPolygon(dpy_, back_, gc_, p, 4, Convex, CoordModeOrigin);
}

bool X11WindowSystem::draw_text(int x, int y, const std::u32string& text, const TextStyle& s) {
  if (win_ == 0) return true;
  const Face* f = face(s);
  if (f == nullptr) return false;
  if (xft_ == nullptr) xft_ = XftDrawCreate(dpy_, back_, visual_, colormap_);
  if (xft_ == nullptr) return false;

  const double angle = s.rotation % 360;
  const double cs = std::cos(angle * kPi / 180), sn = std::sin(angle * kPi / 180);
  std::vector<XftCharSpec> specs(text.size());
  int pen = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    // Each glyph's baseline origin: along the text by `pen`, down by the ascent.
    const double u = pen, v = f->ascent;
    specs[k].ucs4 = text[k];
    specs[k].x = static_cast<short>(std::lround(x + u * cs + v * sn));
    specs[k].y = static_cast<short>(std::lround(y - u * sn + v * cs));
    pen += s.cell_width > 0 && s.face.empty() ? s.cell_width : advance_of(dpy_, f->upright, text[k]);
  }
  fill_text_box(x, y, 0, 0, pen, f->height, angle, s.background);
  XRenderColor rc{static_cast<unsigned short>((s.foreground & 0xFF) * 0x101),
                  static_cast<unsigned short>(((s.foreground >> 8) & 0xFF) * 0x101),
                  static_cast<unsigned short>(((s.foreground >> 16) & 0xFF) * 0x101), 0xFFFF};
  XftColor colour;
  if (!XftColorAllocValue(dpy_, visual_, colormap_, &rc, &colour)) return false;
  XftDrawCharSpec(xft_, &colour, f->font, specs.data(), static_cast<int>(specs.size()));
  XftColorFree(dpy_, visual_, colormap_, &colour);
  if (s.underline) {
    const int thickness = std::max(1, f->height / 16);
    fill_text_box(x, y, 0, f->ascent + 1, pen, f->ascent + 1 + thickness, angle, s.foreground);
  }
  dirty_ = true;
  return true;
}

}  // namespace korva_win
