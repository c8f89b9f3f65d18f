// msgbox and clipboard on a real X server: the message box's place, keys,
// mouse and close box; the clipboard set by one korva and read by another.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>

#include <regex>
#include <string>
#include <thread>

#include "x_server.h"

namespace {

using namespace std::chrono_literals;

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

unsigned long shown(const e2e::XServer& x, const std::string& title) {
  unsigned long w = x.wait_for_window(title);
  EXPECT_NE(w, 0u) << "no window titled " << title;
  if (w) {
    EXPECT_TRUE(x.wait_for_focus(w)) << "the message box did not take the focus";
  }
  return w;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometry(const e2e::XServer& x, unsigned long w) {
  std::string out = x.xdotool({"getwindowgeometry", std::to_string(w)}).out;
  std::smatch m;
  Geometry g;
  if (std::regex_search(out, m, std::regex(R"(Position: (\d+),(\d+).*\n\s*Geometry: (\d+)x(\d+))")))
    g = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  return g;
}

TEST(MessageBox, KeysAnswerTheButtons) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    const char* type;
    std::vector<std::string> keys;
    const char* answer;
  };
  const Case cases[] = {
      {"ok", {"Return"}, "ok"},
      {"okcancel", {"Return"}, "ok"},            // the first button has the focus
      {"okcancel", {"Tab", "Return"}, "cancel"},
      {"yesnocancel", {"Right", "space"}, "no"},
      {"yesno", {"Escape"}, "no"},               // Escape: the last button
      {"yesno", {"y"}, "yes"},                   // a button's first letter
      {"retrycancel", {"alt+c"}, "cancel"},
      {"abortretryignore", {"i"}, "ignore"},
  };
  for (const auto& c : cases) {
    e2e::Child k = x.start({kKorva, "-c", std::string("puts <[msgbox {Disk nearly full} Notice ") + c.type + "]>"});
    shown(x, "Notice");
    std::vector<std::string> args = {"key"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    x.xdotool(args);
    e2e::ProgramRun r = k.finish();
    EXPECT_EQ(r.out, std::string("<") + c.answer + ">\n") << c.type << " " << r.err;
    EXPECT_EQ(r.status, 0);
  }
}

TEST(MessageBox, CentredAndAnsweredWithTheMouseOrTheCloseBox) {
  e2e::XServer x(1000, 700);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::Child k = x.start({kKorva, "-c", "puts <[msgbox {Save the changes?} Editor yesno]>"});
  unsigned long w = shown(x, "Editor");
  Geometry g = geometry(x, w);
  EXPECT_EQ(g.x, (1000 - g.width) / 2);
  EXPECT_EQ(g.y, (700 - g.height) / 2);
  // Two buttons of 75 x 24, 8 apart, centred on a row 12 above the bottom:
  // the middle of "No".
  int no_x = (g.width - 158) / 2 + 83 + 37, no_y = g.height - 12 - 12;
  x.xdotool({"mousemove", "--window", std::to_string(w), std::to_string(no_x), std::to_string(no_y), "click", "1"});
  EXPECT_EQ(k.finish().out, "<no>\n");

  e2e::Child closed = x.start({kKorva, "-c", "puts <[msgbox {Really?} Closing okcancel]>; puts done"});
  w = shown(x, "Closing");
  x.close_window(w);
  EXPECT_EQ(closed.finish().out, "<cancel>\ndone\n");
}

// Whether any pixel of `image` inside `r` (x, y, w, h) has `colour`.
bool shows(const e2e::Image& image, int x, int y, int w, int h, uint32_t colour) {
  for (int py = y; py < y + h && py < image.height; ++py)
    for (int px = x; px < x + w && px < image.width; ++px)
      if (image.at(px, py) == colour) return true;
  return false;
}

TEST(MessageBox, DrawsItsLinesAndTheFocusedButton) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  Geometry heights[2];
  for (int lines = 1; lines <= 2; ++lines) {
    std::string text = lines == 1 ? "{First line}" : "\"First line\nSecond line\"";
    e2e::Child k = x.start({kKorva, "-c", "puts <[msgbox " + text + " Lines okcancel]>"});
    unsigned long w = shown(x, "Lines");
    Geometry g = geometry(x, w);
    heights[lines - 1] = g;
    e2e::Image image;
    for (int tries = 0; tries < 40 && !shows(image, 0, 0, g.width, g.height, 0x0078d7); ++tries) {
      std::this_thread::sleep_for(50ms);
      image = x.capture(w);
    }
    // Text in black from (12, 12), one row of 20 pixels a line.
    EXPECT_TRUE(shows(image, 12, 12, g.width - 24, 20, 0x000000)) << "no text on the first line";
    if (lines == 2) {
      EXPECT_TRUE(shows(image, 12, 32, g.width - 24, 20, 0x000000)) << "no text on the second line";
    }
    // OK, the first of two buttons, has the focus frame; Cancel has none.
    int row = 2 * 75 + 8, first = (g.width - row) / 2, top = g.height - 12 - 24;
    EXPECT_TRUE(shows(image, first, top, 75, 2, 0x0078d7));
    EXPECT_FALSE(shows(image, first + 83, top, 75, 24, 0x0078d7));
    x.xdotool({"key", "Return"});
    EXPECT_EQ(k.finish().out, "<ok>\n");
  }
  EXPECT_EQ(heights[1].height, heights[0].height + 20);
}

TEST(Clipboard, SetByOneProgramReadByAnother) {
  e2e::XServer x(640, 480);
  ASSERT_TRUE(x.started()) << x.error();
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<>\n");  // nobody holds it yet
  // The setter ends at once (its background holder keeps none of its
  // streams), and the text outlives it.
  e2e::ProgramRun set = x.run({kKorva, "-c", "puts [clipboard {Grüße, 1 + 1 = 2}]"}, 5s);
  EXPECT_FALSE(set.timed_out);
  EXPECT_EQ(set.out, "1\n") << set.err;
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<Grüße, 1 + 1 = 2>\n");
  // Setting again takes it over from the first holder.
  e2e::ProgramRun again = x.run({kKorva, "-c", "clipboard second; puts <[clipboard]>"});
  EXPECT_EQ(again.out, "<second>\n") << again.err;
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<second>\n");
}

// Another X client on the clipboard: it asks korva's holder for TARGETS and
// STRING, and holds the clipboard itself to see what korva reads from an
// owner that offers only STRING, or sends its text in INCR pieces.
class OtherClient {
 public:
  explicit OtherClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (!d_) return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    incr_ = XInternAtom(d_, "INCR", False);
    property_ = XInternAtom(d_, "OTHER_CLIENT", False);
  }
  ~OtherClient() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }

  // The clipboard converted to `target`: the property's type name and bytes.
  std::pair<std::string, std::string> ask(const char* target) {
    XConvertSelection(d_, clipboard_, XInternAtom(d_, target, False), property_, w_, CurrentTime);
    XEvent e;
    if (!next(e, SelectionNotify) || e.xselection.property == None) return {"", ""};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d_, w_, property_, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &after, &data);
    std::string bytes;
    if (data && format == 8) bytes.assign(reinterpret_cast<char*>(data), items);
    if (data && format == 32)
      for (unsigned long k = 0; k < items; ++k) {
        char* name = XGetAtomName(d_, reinterpret_cast<Atom*>(data)[k]);
        bytes += std::string(name) + " ";
        XFree(name);
      }
    if (data) XFree(data);
    char* type_name = type ? XGetAtomName(d_, type) : nullptr;
    std::string type_text = type_name ? type_name : "";
    if (type_name) XFree(type_name);
    return {type_text, bytes};
  }

  bool take() {
    XSetSelectionOwner(d_, clipboard_, w_, CurrentTime);
    return XGetSelectionOwner(d_, clipboard_) == w_;
  }

  // Serves the clipboard taken with `text` offered as STRING only (Latin-1),
  // or as UTF8_STRING sent in INCR pieces of 1000 bytes, until `stop`.
  void hold(const std::string& text, bool incr, const std::atomic<bool>& stop) {
    Window requestor = 0;
    Atom target_property = None;
    size_t sent = 0;
    bool sending = false;
    while (!stop) {
      XEvent e;
      if (!next(e, -1, 50)) continue;
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        if (!incr && r.target == XA_STRING) {
          XChangeProperty(d_, r.requestor, r.property, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
          reply.property = r.property;
        } else if (incr && r.target == utf8_) {
          long size = static_cast<long>(text.size());
          XSelectInput(d_, r.requestor, PropertyChangeMask);
          XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&size), 1);
          reply.property = r.property;
          requestor = r.requestor;
          target_property = r.property;
          sent = 0;
          sending = true;
        }
        XSendEvent(d_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d_);
      } else if (e.type == PropertyNotify && sending && e.xproperty.window == requestor &&
                 e.xproperty.atom == target_property && e.xproperty.state == PropertyDelete) {
        // The requestor took the last piece: the next one, or the empty end.
        size_t n = std::min<size_t>(1000, text.size() - sent);
        XChangeProperty(d_, requestor, target_property, utf8_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data() + sent), static_cast<int>(n));
        XFlush(d_);
        sent += n;
        if (n == 0) sending = false;
      }
    }
  }

 private:
  // The next event (of `type` unless -1) within `ms`.
  bool next(XEvent& e, int type, int ms = 5000) {
    for (int waited = 0; waited <= ms; waited += 10) {
      while (XPending(d_)) {
        XNextEvent(d_, &e);
        if (type < 0 || e.type == type) return true;
      }
      pollfd fd = {ConnectionNumber(d_), POLLIN, 0};
      poll(&fd, 1, 10);
    }
    return false;
  }

  Display* d_ = nullptr;
  Window w_ = 0;
  Atom clipboard_ = None, utf8_ = None, incr_ = None, property_ = None;
};

TEST(Clipboard, WhatOtherClientsSeeAndSend) {
  e2e::XServer x(640, 480);
  ASSERT_TRUE(x.started()) << x.error();
  ASSERT_EQ(x.run({kKorva, "-c", "clipboard Grüße"}).status, 0);
  {
    OtherClient other(x.display());
    ASSERT_TRUE(other.ok());
    auto targets = other.ask("TARGETS");
    EXPECT_EQ(targets.first, "ATOM");
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
      EXPECT_NE(targets.second.find(t), std::string::npos) << targets.second;
    EXPECT_EQ(other.ask("UTF8_STRING"), (std::pair<std::string, std::string>{"UTF8_STRING", "Grüße"}));
    EXPECT_EQ(other.ask("STRING"), (std::pair<std::string, std::string>{"STRING", "Gr\xfc\xdf" "e"}));
  }
  struct Case {
    std::string text;
    bool incr;
    std::string read;
  };
  std::string long_text;
  for (int k = 0; k < 450; ++k) long_text += "line " + std::to_string(k) + "\n";
  const Case cases[] = {
      {"Gr\xfc\xdf" "e", false, "Grüße"},  // STRING only: Latin-1, read as UTF-8
      {long_text, true, long_text},          // in pieces
  };
  for (const auto& c : cases) {
    OtherClient owner(x.display());
    ASSERT_TRUE(owner.ok());
    ASSERT_TRUE(owner.take());
    std::atomic<bool> stop{false};
    std::thread holder([&] { owner.hold(c.text, c.incr, stop); });
    e2e::ProgramRun r = x.run({kKorva, "-c", "puts -nonewline [clipboard]"});
    stop = true;
    holder.join();
    EXPECT_EQ(r.out, c.read) << r.err;
  }
}

}  // namespace
