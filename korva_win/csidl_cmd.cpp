// `get_csidl FOLDER`: the path of a user folder given by its shell folder
// number (platform/user_folders.h has the table), or "".
#include <cstdlib>

#include "korva_win/guard.h"
#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "korva_win/usage.h"
#include "platform/user_folders.h"

extern "C" int naksoGetCSIDL(struct interp* i, int argc, char** argv, void* /*privdata*/) {
  using namespace korva_win;
  if (!korva_init(i)) return 1;
  return guarded(i, kCsidlReport, [&] {
    mark(4300);
    if (argc < 2) {
      print_usage(argv[0]);
      return 1;
    }
    // Decimal only, as atoi reads it: "0x1c" is folder 0.
    int folder = static_cast<int>(std::strtol(argv[1], nullptr, 10)) & 0xFFFF;
    mark(4310);
    set_result(i, platform::user_folder_path(folder));
    return 0;
  });
}
