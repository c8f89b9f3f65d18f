// Key comparison shared by the keyed containers. Case folding is ASCII-only on
// purpose: it must not depend on the process locale, or the same script could
// find a key on one machine and miss it on another.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korva {

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equality with strcmp/strncmp semantics: whole strings when n <= 0, else at
// most the first n bytes (a shorter string ends the comparison at its NUL).
inline bool text_equal(const char* a, const char* b, long n = 0, bool ignore_case = false) {
  for (long i = 0; n <= 0 || i < n; ++i) {
    char ca = a[i], cb = b[i];
    if (ignore_case) {
      ca = ascii_lower(ca);
      cb = ascii_lower(cb);
    }
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
  return true;
}

// Ordering with strncmp semantics over at most n bytes (a NUL ends both
// texts): negative, zero or positive as a sorts before, with or after b.
inline int text_compare(const char* a, const char* b, size_t n = SIZE_MAX, bool ignore_case = false) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ignore_case) {
      ca = static_cast<unsigned char>(ascii_lower(static_cast<char>(ca)));
      cb = static_cast<unsigned char>(ascii_lower(static_cast<char>(cb)));
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') return 0;
  }
  return 0;
}

}  // namespace korva
