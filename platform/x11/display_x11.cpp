// korva_display.so: the display module. Its one exported name answers the
// table of functions the display service calls (platform/display_module.h).
#include <cstring>
#include <string>

#include "platform/display_module.h"
#include "platform/x11/input_dialog.h"
#include "platform/x11/x11_session.h"

namespace {

int primary_area(int* x, int* y, int* width, int* height) {
  korva_x11::Session s;
  if (!s.display()) return 0;
  korva_x11::primary_area(s.display(), *x, *y, *width, *height);
  return 1;
}

int input_box(const korva_input_box* request, char* answer, size_t answer_size) {
  if (answer_size) answer[0] = '\0';
  korva_x11::Session s;
  if (!s.display() || !request) return KORVA_DISPLAY_NONE;
  std::string text;
  int outcome = korva_x11::run_input_dialog(s.display(), *request, text);
  if (outcome == KORVA_DISPLAY_CONFIRMED && answer_size) {
    size_t n = text.size() < answer_size ? text.size() : answer_size - 1;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(answer, text.data(), n);
    answer[n] = '\0';
  }
  return outcome;
}

const korva_display_functions kFunctions = {KORVA_DISPLAY_ABI_VERSION, primary_area, input_box};

}  // namespace

extern "C" __attribute__((visibility("default"))) const korva_display_functions* korva_display_entry() {
  return &kFunctions;
}
