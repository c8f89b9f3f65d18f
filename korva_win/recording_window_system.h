// A window system without a display, for the tests: events are queued by the
// test and delivered by the next pump, and every drawing call is recorded as
// one line of text ("line 1,1-2,1 solid/0/0x000000").
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "korva_win/window_system.h"

namespace korva_win {

class RecordingWindowSystem : public WindowSystem {
 public:
  // The last one the factory made (tests reach the window through it).
  static RecordingWindowSystem* last;
  static std::unique_ptr<WindowSystem> make();

  int screen_width = 1024, screen_height = 768;
  bool fail_create = false;     // create_window answers false
  long next_id = 4194305;
  std::vector<std::string> calls;  // the drawing and window calls, in order
  std::deque<WindowEvent> events;  // delivered by the next pump
  WindowSpec spec;                 // as created
  bool cursor_visible = true;
  int presents = 0;                // pumps that had something new to show

  void push(const WindowEvent& e) { events.push_back(e); }

  bool connect(std::string& error) override;
  bool create_window(const WindowSpec& spec, std::string& error) override;
  void destroy_window() override;
  bool has_window() const override { return id_ != 0; }
  long window_id() const override { return id_; }
  void window_size(int& width, int& height) const override;
  void screen_size(int& width, int& height) const override;
  void move_window(int x, int y) override;
  bool reparent(long parent) override;
  void set_title(const std::string& title) override;
  void set_cursor_visible(bool visible) override;
  void pump(EventSink& sink) override;
  void draw_line(int x1, int y1, int x2, int y2, const Pen& pen) override;
  void draw_ellipse(const Rect& r, const Pen& pen, const Colour* fill) override;
  void draw_round_rect(const Rect& r, int corner, const Pen& pen, Colour fill) override;
  void fill_rect(const Rect& r, Colour colour) override;
  void set_pixel(int x, int y, Colour colour) override;
  bool draw_text(int x, int y, const std::u32string& text, const TextStyle& style) override;

 private:
  void record(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  long id_ = 0;
  int width_ = 0, height_ = 0;
  bool dirty_ = false;
};

}  // namespace korva_win
