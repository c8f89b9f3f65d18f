#include "support/dynstr.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace korva {

// Out of memory leaves the string as it was: std::string::append gives the
// strong guarantee, and callers have no channel for a failure here.

std::string& dyn_append(std::string& s, const char* text, long n) {
  if (!text) return s;
  size_t len = n <= 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(n));
  try {
    s.append(text, len);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return s;
}

std::string& dyn_append_char(std::string& s, char c) {
  try {
    s.push_back(c);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return s;
}

void replaces_all_dynamic(std::string& s, const char* from, const char* to) {
  if (!from || !to || !*from) return;
  size_t from_len = std::strlen(from);
  size_t pos = s.find(from, 0, from_len);
  if (pos == std::string::npos) return;
  try {
    std::string out;
    size_t start = 0;
    while (pos != std::string::npos) {
      out.append(s, start, pos - start);
      out.append(to);
      start = pos + from_len;
      pos = s.find(from, start, from_len);
    }
    out.append(s, start, std::string::npos);
    s.swap(out);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

}  // namespace korva
