/*
 * Converts console font sizes and 1-based cell positions to pixel measures, and gives circle
 * bounds and parallelogram corners. Only font sizes 20, 12 and 88 have fixed cells.
 */
#include "korva_win/geometry.h"

#include <cmath>

namespace korva_win {

void cell_size(int font_size, int& width, int& height) {
  switch (font_size) {
    case 20: width = 10, height = 18; return;
    case 88: width = 58, height = 88; return;
    case 12: width = 8, height = 12; return;
    default: width = 0, height = 0; return;
  }
}

// The client size grows by one before dividing: size 20 with width 799 gives 800/10+1 = 81
// columns. Other positive sizes set only rows, and sizes of 0 or less set neither.
void grid_size(int font_size, int client_width, int client_height, int& columns, int& rows) {
  const int w = client_width + 1, h = client_height + 1;
  if (font_size == 20) {
    columns = w / (font_size - 10) + 1;
    rows = h / 18 + 1;
  } else if (font_size == 12) {
    columns = w / (font_size - 4) + 1;
    rows = h / font_size + 1;
  } else if (font_size == 88) {
    columns = w / (font_size - 30);
    rows = h / 88;
  } else if (font_size > 0) {
    rows = h / font_size + 1;
  }
}

Point cell_origin(int font_size, long column, long row) {
  // Positions below 1 count as 1. Size 20, column 3, row 2 gives (20, 18).
  const long c = (column < 1 ? 1 : column) - 1, r = (row < 1 ? 1 : row) - 1;
  if (font_size == 20) return {static_cast<int>((font_size - 10) * c), static_cast<int>((font_size - 2) * r)};
  if (font_size == 88) return {static_cast<int>((font_size - 30) * c), static_cast<int>(font_size * r)};
  return {static_cast<int>((font_size - 4) * c), static_cast<int>(font_size * r)};
}

// d/2 truncates, so odd diameters reach one pixel further right and down: x 10, d 5 gives left 8,
// right 13.
Rect circle_bounds(int x, int y, int d) {
  Rect r;
  r.left = x - d / 2;
  r.top = y - d / 2;
  r.right = r.left + d;
  r.bottom = r.top + d;
  return r;
}

void para_corners(int x, int y, int a, int b, double angle, double angle2, Point corners[3]) {
  constexpr double kRadians = 0.017453292519943295;
  // Angles are in degrees. The third corner goes back along the first side, turned 180 degrees.
  const double t1 = angle * kRadians, t12 = (angle + angle2) * kRadians, t3 = (angle + 180) * kRadians;
  // P1 is truncated, the others rounded half away from zero (std::lround).
  corners[0] = {static_cast<int>(x + std::cos(t1) * a), static_cast<int>(y + std::sin(t1) * a)};
  corners[1] = {static_cast<int>(std::lround(corners[0].x + std::cos(t12) * b)),
                static_cast<int>(std::lround(corners[0].y + std::sin(t12) * b))};
  corners[2] = {static_cast<int>(std::lround(corners[1].x + std::cos(t3) * a)),
                static_cast<int>(std::lround(corners[1].y + std::sin(t3) * a))};
}

}  // namespace korva_win
