// `ini`: reads and writes keys of INI files.
//
//   ini read FILE SECTION KEY             the value, "" when not found
//   ini read bool FILE SECTION KEY        "1", "0", "" when not found; any other value leaves the result
//   ini write FILE SECTION KEY VALUE      "1" written, "0" refused or failed; an empty VALUE deletes the
//                                         key, an empty KEY the whole section
#include <cstring>
#include <string>

#include "korva_win/guard.h"
#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "support/ascii_compare.h"
#include "support/ini_text.h"

namespace korva_win {
namespace {

bool is_bool_word(const char* word) { return korva::text_equal(word, "bool", 0, true); }

// The value of a key, "" when the file, the section or the key is not there
// (a file that cannot be read counts as not there).
std::string read_value(const std::string& file, const std::string& section, const std::string& key) {
  std::string value, text;
  platform::PathInfo info;
  if (file.empty() || section.empty() || key.empty()) return value;
  if (!platform::path_info(file, info) || info.directory) return value;
  mark(4120);
  if (!platform::read_profile(file, text)) return value;
  mark(4130);
  korva::ini_find(text, section, key, value);
  return value;
}

bool write_value(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
  if (file.empty() || section.empty()) return false;
  korva::IniEdit what = key.empty()     ? korva::IniEdit::delete_section
                        : value.empty() ? korva::IniEdit::delete_key
                                        : korva::IniEdit::set_key;
  mark(4140);
  return platform::write_profile_string(file, what, section, key, value);
}

int run_ini(struct interp* i, int argc, char** argv) {
  mark(4100);
  int args = argc - 1;  // after the command word
  bool read = args >= 1 && std::strcmp(argv[1], "read") == 0;
  bool write = args >= 1 && std::strcmp(argv[1], "write") == 0;
  // `ini read bool` takes its file one word later. (Only for read: a file
  // named "bool" must not send a write to a file named after its section.)
  bool bool_read = read && args >= 4 && is_bool_word(argv[2]);
  std::string file = args >= 2 ? argv[bool_read ? 3 : 2] : "";
  if (bool_read && args >= 5) {
    std::string value = read_value(file, argv[4], argv[5]);
    if (value.empty()) {
      set_result(i, "");
    } else if (int truth = korva::ini_truth(value); truth >= 0) {
      set_result(i, truth ? "1" : "0");
    }
    return 0;
  }
  if (read && args >= 4) {
    set_result(i, read_value(file, argv[3], argv[4]));
    return 0;
  }
  if (write && args >= 5) {
    set_result(i, write_value(file, argv[3], argv[4], argv[5]) ? "1" : "0");
    return 0;
  }
  platform::console_write(platform::Stream::out, "INI: Invalid command (Check syntax)\r\n");
  set_result(i, "0");
  return 1;
}

}  // namespace
}  // namespace korva_win

extern "C" int naksoINI(struct interp* i, int argc, char** argv, void* /*privdata*/) {
  if (!korva_win::korva_init(i)) return 1;
  return korva_win::guarded(i, korva_win::kIniReport, [&] { return korva_win::run_ini(i, argc, argv); });
}
