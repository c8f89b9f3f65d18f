// Replacing a file's contents so that a crash, a kill or a full disk at any
// moment leaves either the old file or the new one, whole.
#pragma once

#include <string>

namespace platform {

// Writes `text` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. An existing file keeps its permissions (and its
// owner, where the process may set it); a symbolic link is followed, so the
// file it names is replaced and the link stays. A new file gets the usual
// permissions (0666 less the umask). False with the reason when anything
// fails; the file at `path` is then as it was and the temporary file is gone.
bool replace_file(const std::string& path, const std::string& text, std::string& reason);

// The steps of replace_file that a test can stop the process at.
enum class ReplaceStage { temp_created, temp_half_written, temp_synced, renamed };
// Called at each step when set (null: none). For tests only.
void set_replace_file_hook(void (*hook)(ReplaceStage));

}  // namespace platform
