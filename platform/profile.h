// Profile (INI) files: the reading and writing behind the plug-in's `ini`
// command. The text rules are support/ini_text.h; this is the file side.
#pragma once

#include <string>

#include "support/ini_text.h"

namespace platform {

// Reads a profile file whole. A failure that can pass (an interrupted or
// momentarily unavailable read) is tried again, up to 500 times 100 ms apart;
// any other (no such file, no permission, a folder) answers false at once.
bool read_profile(const std::string& path, std::string& text);

// Sets a key, deletes a key or deletes a section of a profile file, as the
// profile-string service does: a missing file is created by a set (a delete
// on a missing file has nothing to do and succeeds), every other byte of the
// file stays as it was, and the file is replaced whole (replace_file), never
// rewritten in place. False, with the file unchanged, when the edit is
// refused (korva::ini_edit) or the file cannot be read or replaced.
bool write_profile_string(const std::string& path, korva::IniEdit what, const std::string& section,
                          const std::string& key, const std::string& value);

}  // namespace platform
