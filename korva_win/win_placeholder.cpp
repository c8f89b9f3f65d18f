// Placeholder for the `win` command until the window code joins the plug-in;
// that code's own definition replaces this file.
#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"

extern "C" int naksoCommandWin(struct interp* i, int /*argc*/, char** /*argv*/, void* /*privdata*/) {
  if (!korva_win::korva_init(i)) return 1;
  korva_win::set_result(i, "");
  return 1;
}
