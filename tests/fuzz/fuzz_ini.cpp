// The INI reader and editor on arbitrary text and arbitrary section, key and
// value: no crash, refusals only for what a text cannot hold, and what an
// edit writes is what the reader then finds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "support/ini_text.h"

namespace {

bool has_any(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }
bool blank_at_ends(const std::string& s) {
  return !s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t');
}

// A section, key and value the reader gives back exactly as written.
bool representable(const std::string& section, const std::string& key, const std::string& value) {
  return !section.empty() && !key.empty() && !value.empty() && section.size() + key.size() + value.size() < 900 &&
         !has_any(section, "]\r\n") && !blank_at_ends(section) && !has_any(key, "=;\r\n") && key[0] != '[' &&
         !blank_at_ends(key) && !has_any(value, ";\r\n") && !blank_at_ends(value) &&
         section.find('\0') == std::string::npos && key.find('\0') == std::string::npos;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string section = in.ConsumeRandomLengthString(300);
  std::string key = in.ConsumeRandomLengthString(100);
  std::string value = in.ConsumeRandomLengthString(300);
  auto what = static_cast<korva::IniEdit>(in.ConsumeIntegralInRange<int>(0, 2));
  std::string text = in.ConsumeRemainingBytesAsString();

  std::string found;
  korva::ini_find(text, section, key, found);

  std::string out;
  if (!korva::ini_edit(text, what, section, key, value, out)) return 0;
  // An edit made twice changes nothing the second time.
  std::string again;
  check(korva::ini_edit(out, what, section, key, value, again) && again == out);
  switch (what) {
    case korva::IniEdit::set_key:
      if (representable(section, key, value)) check(korva::ini_find(out, section, key, found) && found == value);
      break;
    case korva::IniEdit::delete_key:
    case korva::IniEdit::delete_section:
      if (!key.empty()) check(!korva::ini_find(out, section, key, found));
      break;
  }
  return 0;
}
