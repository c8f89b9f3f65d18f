// INI text: section headers ("[name]") and key lines ("key=value"), read and
// edited as plain text. The reader and the editor share one notion of what a
// header, a section and a key line are, so an edit always lands on the line a
// later read finds.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// How much of a line the reader looks at, its line end included (the reader
// reads lines into a 1024-byte buffer); the rest of a longer line is skipped.
constexpr size_t kIniLineLimit = 1023;
// Section names are compared on this many characters.
constexpr size_t kIniSectionLimit = 256;

// Looks `key` up in `section` of an INI text. Only the first section of that
// name is searched and the first matching line wins. Sections and keys are
// compared without regard to case. Empty section or key: not found.
bool ini_find(std::string_view text, std::string_view section, std::string_view key, std::string& value);

// The boolean reading of a value: 1 for "true", "1", "yes", 0 for "false",
// "0", "no" (any case), -1 for anything else.
int ini_truth(std::string_view value);

enum class IniEdit {
  set_key,         // the first matching line is replaced, or the key is added at the end of its section
  delete_key,      // every line of the key in its section goes
  delete_section,  // every section of the name goes, header and lines
};

// Applies one edit to an INI text, leaving every other byte as it was. New
// lines take the text's own line end (that of its first line; "\n" when it has
// none). False, with `out` untouched, for an edit the text cannot hold: an
// empty section, a section with "]", outer blanks or a line end, a key with
// "=", a line end, a leading "[" or a leading blank, a value with a line end,
// or a new line longer than the reader reads.
bool ini_edit(std::string_view text, IniEdit what, std::string_view section, std::string_view key,
              std::string_view value, std::string& out);

}  // namespace korva
