// `rgb ?red? ?green? ?blue?`: a colour as six lower-case hexadecimal digits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"

// Each value takes at least two digits, so a value above 255 pushes the
// later ones out of the six-character field: 300 0 0 is "12c000". No link
// check: rgb needs nothing from the interpreter.
extern "C" int naksoCommandRGB(struct interp* i, int argc, char** argv, void* /*privdata*/) {
  unsigned value[3] = {0, 0, 0};
  for (int n = 0; n < 3 && n + 1 < argc; ++n) {
    long v = std::strtol(argv[n + 1], nullptr, 10);
    value[n] = v < 0 ? 0 : static_cast<unsigned>(v);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%2.2x%2.2x%2.2x", value[0], value[1], value[2]);
  text[6] = '\0';
  if (korva_set_result_fn set = korva_win::state().routines.set_result) set(i, text, 0);
  return 0;
}
