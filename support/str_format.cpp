/*
 * Formats with vsnprintf into a 256-byte stack buffer and, only when the text is longer, formats a
 * second time directly into the grown string.
 */
#include "support/str_format.h"

#include <cstdarg>
#include <cstdio>

namespace korva {

void append_format(std::string& out, const char* fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf consumes args; the copy lets the long path read the arguments again.
  va_copy(again, args);
  int len = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  if (len < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(len) < sizeof small) {
    va_end(again);
    out.append(small, static_cast<size_t>(len));
    return;
  }
  // Too long for the stack buffer: format straight into the string's tail.
  size_t old = out.size();
  try {
    out.resize(old + static_cast<size_t>(len) + 1);
  } catch (...) {
    va_end(again);
    throw;
  }
  std::vsnprintf(out.data() + old, static_cast<size_t>(len) + 1, fmt, again);
  va_end(again);
  out.resize(old + static_cast<size_t>(len));
}

}  // namespace korva
