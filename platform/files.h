// Files and folders.
#pragma once

#include <string>

namespace platform {

// Reads a whole file; false with a reason (strerror text) when it cannot.
bool read_file(const std::string& path, std::string& out, std::string& reason);
// Reads all of standard input.
bool read_stdin(std::string& out, std::string& reason);

}  // namespace platform
