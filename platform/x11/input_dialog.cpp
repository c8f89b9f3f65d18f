// The input box window. Layout: the prompt at (5, 5), width - 10 by 24; the
// edit field at (5, 29), width - 20 by 24; "Ok" and "Cancel", 75 by 24, on the
// row height - 60, the first at width/2 - 105 and the second as far right of
// the middle. Keys: Enter presses the focused button (Ok from the field),
// Escape cancels, Tab moves the focus, Alt+O and Alt+C are the buttons'
// mnemonics; the close box cancels.
#include "platform/x11/input_dialog.h"

#include <X11/keysym.h>

#include "platform/x11/dialog_window.h"
#include "platform/x11/edit_line.h"

namespace korva_x11 {
namespace {

enum Focus { kEdit = 0, kOk = 1, kCancel = 2 };

// State of one run; outcome stays -1 until an answer ends the event loop in run_input_dialog.
struct Dialog : DialogWindow {
  std::string prompt;
  bool password = false;
  // A placeholder; run_input_dialog replaces it with the request's initial text and limit.
  EditLine edit{"", 0};
  Focus focus = kEdit;
  int pressed = -1;  // the button the mouse went down on
  int outcome = -1;  // KORVA_DISPLAY_CONFIRMED / _CANCELLED once answered

  Rect label() const { return {5, 5, width - 10, kRowHeight}; }
  Rect field() const { return {5, 29, width - 20, kRowHeight}; }
  // Ok and Cancel sit symmetrically about the middle, 60 pixels apart: with width 400 and 75-pixel
  // buttons, Ok spans 95 to 170 and Cancel 230 to 305.
  Rect button(Focus which) const {
    int x = which == kOk ? width / 2 - 105 : width / 2 + 30;
    return {x, height - 60, kButtonWidth, kRowHeight};
  }
};

void draw_field(Dialog& g) {
  Rect r = g.field();
  fill(g, r, kFieldFace);
  frame(g, r, g.focus == kEdit ? kFocus : kBorder);
  std::string shown = g.edit.shown(g.password);
  int caret_x = text_width(g, g.edit.shown_before_caret(g.password));
  int inner = r.w - 2 * kPad;
  // When the caret would fall past the inner width the text shifts left by the excess: inner 200
  // and caret_x 260 draw the text 60 pixels further left, putting the caret at the right edge.
  int scroll = caret_x > inner ? caret_x - inner : 0;  // keep the caret in view
  // The clip keeps the shifted text inside the field's one-pixel frame; it is lifted at the end so
  // later drawing is not clipped.
  XRectangle clip = {static_cast<short>(r.x + 1), static_cast<short>(r.y + 1), static_cast<unsigned short>(r.w - 2),
                     static_cast<unsigned short>(r.h - 2)};
  XftDrawSetClipRectangles(g.draw, 0, 0, &clip, 1);
  int x = r.x + kPad - scroll;
  // A selected text is drawn highlighted with no caret; otherwise the caret is a 1-pixel bar drawn
  // only while the field has focus.
  if (g.edit.all_selected()) {
    fill(g, {x, r.y + 3, text_width(g, shown), r.h - 6}, kFocus);
    text(g, x, r.y, shown, kSelectedText);
  } else {
    text(g, x, r.y, shown, kText);
    if (g.focus == kEdit) fill(g, {x + caret_x, r.y + 4, 1, r.h - 8}, kText);
  }
  XftDrawSetClip(g.draw, nullptr);
}

void redraw(Dialog& g) {
  fill(g, {0, 0, g.width, g.height}, kFace);
  text(g, g.label().x, g.label().y, g.prompt, kText);
  draw_field(g);
  draw_button(g, g.button(kOk), "Ok", g.focus == kOk);
  draw_button(g, g.button(kCancel), "Cancel", g.focus == kCancel);
  present(g);
}

// Every button other than Cancel confirms.
void press(Dialog& g, Focus which) { g.outcome = which == kCancel ? KORVA_DISPLAY_CANCELLED : KORVA_DISPLAY_CONFIRMED; }

void edit_key(Dialog& g, KeySym sym, unsigned state, const std::string& typed) {
  bool ctrl = state & ControlMask;
  switch (sym) {
    case XK_BackSpace: return g.edit.backspace();
    case XK_Delete: case XK_KP_Delete: return g.edit.erase_forward();
    case XK_Left: case XK_KP_Left: return g.edit.left();
    case XK_Right: case XK_KP_Right: return g.edit.right();
    case XK_Home: case XK_KP_Home: return g.edit.home();
    case XK_End: case XK_KP_End: return g.edit.end();
    default: break;
  }
  if (ctrl && (sym == XK_a || sym == XK_A)) return g.edit.select_all();
  // Control combinations and control characters, DEL included, are not typed; UTF-8 lead bytes are
  // 0xC0 or above, so non-ASCII text passes.
  if (ctrl || typed.empty() || static_cast<unsigned char>(typed[0]) < 0x20 || typed[0] == 0x7f) return;
  g.edit.insert(typed);
}

void key(Dialog& g, XKeyEvent& e) {
  std::string typed;
  KeySym sym = read_key(g, e, typed);
  if (sym == XK_Escape) return press(g, kCancel);
  // Enter gives Cancel only when Cancel has focus; from the field or Ok it confirms.
  if (sym == XK_Return || sym == XK_KP_Enter) return press(g, g.focus == kCancel ? kCancel : kOk);
  if (sym == XK_Tab || sym == XK_ISO_Left_Tab) {
    bool back = sym == XK_ISO_Left_Tab || (e.state & ShiftMask);
    // Adding 2 modulo 3 steps back by one: from the field (0), Shift+Tab goes to Cancel (2).
    g.focus = static_cast<Focus>((g.focus + (back ? 2 : 1)) % 3);
    return;
  }
  // Any other Alt combination is swallowed so it never reaches the field.
  if (e.state & Mod1Mask) {
    if (sym == XK_o || sym == XK_O) return press(g, kOk);
    if (sym == XK_c || sym == XK_C) return press(g, kCancel);
    return;
  }
  // With a button focused, only Space presses it; other keys are ignored.
  if (g.focus != kEdit) {
    if (sym == XK_space) press(g, g.focus);
    return;
  }
  edit_key(g, sym, e.state, typed);
}

void handle(Dialog& g, XEvent& e) {
  switch (e.type) {
    case Expose:
      // Only the last Expose of a series redraws, so one exposure costs one repaint.
      if (e.xexpose.count == 0) redraw(g);
      break;
    case MapNotify:
      take_focus(g);
      break;
    case KeyPress:
      key(g, e.xkey);
      redraw(g);
      break;
    case ButtonPress:
      if (e.xbutton.button != Button1) break;
      // A press moves the focus to the button, but the button is pressed only if the release lands
      // inside the same one.
      g.pressed = -1;
      for (Focus b : {kOk, kCancel})
        if (g.button(b).contains(e.xbutton.x, e.xbutton.y)) g.pressed = b, g.focus = b;
      if (g.field().contains(e.xbutton.x, e.xbutton.y)) {
        g.focus = kEdit;
        // A click in the field ends the whole-text selection and puts the caret at the end.
        g.edit.end();
      }
      redraw(g);
      break;
    case ButtonRelease:
      if (e.xbutton.button == Button1 && g.pressed >= 0 &&
          g.button(static_cast<Focus>(g.pressed)).contains(e.xbutton.x, e.xbutton.y))
        press(g, static_cast<Focus>(g.pressed));
      g.pressed = -1;
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case ClientMessage:
      if (is_close_request(g, e)) press(g, kCancel);
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == g.win) {
        g.win = 0;  // someone else destroyed it: nothing left to answer with
        g.outcome = KORVA_DISPLAY_CANCELLED;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int run_input_dialog(Display* d, const korva_input_box& request, std::string& answer) {
  Dialog g;
  g.d = d;
  g.prompt = request.prompt;
  g.password = request.password != 0;
  g.edit = EditLine(request.initial, request.max_chars);
  if (!open_dialog(g, {request.title, "inputbox", "InputBox", request.x, request.y, request.width, request.height})) {
    close_dialog(g);
    return KORVA_DISPLAY_NONE;
  }
  XMapRaised(d, g.win);
  while (g.outcome < 0) {
    XEvent e;
    XNextEvent(d, &e);
    // XFilterEvent with None lets the input method take the events it uses for composing; those
    // are not handled here.
    if (XFilterEvent(&e, None)) continue;
    handle(g, e);
  }
  // The text is copied only on confirm, so answer is left as the caller had it on cancel.
  if (g.outcome == KORVA_DISPLAY_CONFIRMED) answer = g.edit.text();
  close_dialog(g);
  return g.outcome;
}

}  // namespace korva_x11
