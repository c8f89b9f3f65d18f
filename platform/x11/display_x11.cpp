// korva_display.so: the display module. Its one exported name answers the
// table of functions the display service calls (platform/display_module.h).
#include <cstring>
#include <string>

#include "platform/display_module.h"
#include "platform/x11/clipboard.h"
#include "platform/x11/input_dialog.h"
#include "platform/x11/message_dialog.h"
#include "platform/x11/x11_session.h"

namespace {

// The program and this module may each carry their own C++ runtime, so no
// exception leaves a function of the table: one that escapes (an allocation
// failure) answers `failed`.
template <typename Body>
int without_exceptions(int failed, Body&& body) noexcept {
  // The body's result passes through unchanged; only an escaping exception is replaced by
  // `failed`, so each table function picks a value its caller already reads as nothing done.
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

// Each table function opens its own Session and closes it on return, so no connection outlives a
// call. Answers 1 with the four values written, or 0 without touching them when no display opens.
int primary_area(int* x, int* y, int* width, int* height) noexcept {
  return without_exceptions(0, [&] {
    korva_x11::Session s;
    if (!s.display()) return 0;
    korva_x11::primary_area(s.display(), *x, *y, *width, *height);
    return 1;
  });
}

int input_box(const korva_input_box* request, char* answer, size_t answer_size) noexcept {
  // Cleared first so the caller finds an empty string after a cancel, a failure or an exception
  // rather than old bytes; nothing is written when answer_size is zero.
  if (answer_size) answer[0] = '\0';
  return without_exceptions(KORVA_DISPLAY_NONE, [&] {
    korva_x11::Session s;
    if (!s.display() || !request) return KORVA_DISPLAY_NONE;
    std::string text;
    int outcome = korva_x11::run_input_dialog(s.display(), *request, text);
    if (outcome == KORVA_DISPLAY_CONFIRMED && answer_size) {
      // The answer is cut to answer_size - 1 bytes and then moved back to a UTF-8 character
      // boundary so no split character reaches the caller. Example: "aé" is 3 bytes; with
      // answer_size 3, n starts at 2, byte 2 is a continuation byte, so n becomes 1 and only "a"
      // is copied.
      size_t n = text.size() < answer_size ? text.size() : answer_size - 1;
      while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
      std::memcpy(answer, text.data(), n);
      answer[n] = '\0';
    }
    return outcome;
  });
}

int message_box(const korva_message_box* request) noexcept {
  return without_exceptions(KORVA_DISPLAY_NONE, [&] {
    korva_x11::Session s;
    if (!s.display() || !request) return KORVA_DISPLAY_NONE;
    return korva_x11::run_message_dialog(s.display(), *request);
  });
}

int clipboard_get(korva_take_text_fn take, void* context) noexcept {
  return without_exceptions(KORVA_DISPLAY_NONE, [&] {
    korva_x11::Session s;
    if (!s.display()) return KORVA_DISPLAY_NONE;
    std::string text;
    int answer = korva_x11::read_clipboard(s.display(), text);
    // `text` lives only until this function returns, so `take` must copy what it needs during the
    // call.
    if (answer == KORVA_CLIPBOARD_DONE) take(context, text.data(), text.size());
    return answer;
  });
}

int clipboard_set(const char* text, size_t length) noexcept {
  return without_exceptions(KORVA_DISPLAY_NONE, [&] {
    korva_x11::Session s;
    if (!s.display()) return KORVA_DISPLAY_NONE;
    return korva_x11::write_clipboard(s.display(), text, length);
  });
}

const korva_display_functions kFunctions = {KORVA_DISPLAY_ABI_VERSION, primary_area, input_box, message_box,
                                            clipboard_get, clipboard_set};

}  // namespace

extern "C" __attribute__((visibility("default"))) const korva_display_functions* korva_display_entry() {
  return &kFunctions;
}
