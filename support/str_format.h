// printf-style appending onto a std::string, for the text reports.
#pragma once

#include <string>

namespace korva {

// Appends the formatted text. Throws std::bad_alloc like any string growth;
// report builders catch it at their boundary.
void append_format(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace korva
