// Glob matching without recursion: a "*" remembers where to resume, so a
// pattern of many stars cannot blow up the stack or take exponential time.
#include "support/glob.h"

#include <cctype>

namespace korva {
namespace {

char fold(char c, bool nocase) {
  return nocase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
}

// Matches one character against the set at p (just after "["); returns the
// position after "]" or null when the set does not match.
const char* match_set(const char* p, char c, bool nocase) {
  bool matched = false;
  c = fold(c, nocase);
  while (*p && *p != ']') {
    char lo = fold(*p, nocase);
    if (*p == '\\' && p[1]) lo = fold(*++p, nocase);
    char hi = lo;
    if (p[1] == '-' && p[2] && p[2] != ']') {
      hi = fold(p[2], nocase);
      p += 2;
    }
    if ((lo <= c && c <= hi) || (hi <= c && c <= lo)) matched = true;
    ++p;
  }
  if (*p != ']') return nullptr;  // an unclosed set matches nothing
  return matched ? p + 1 : nullptr;
}

}  // namespace

bool glob_match(const char* pattern, const char* text, bool nocase) {
  const char* p = pattern;
  const char* t = text;
  const char* star_p = nullptr;
  const char* star_t = nullptr;
  while (*t) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      star_p = p;
      star_t = t;
      continue;
    }
    const char* next = nullptr;
    if (*p == '?') {
      next = p + 1;
    } else if (*p == '[') {
      next = match_set(p + 1, *t, nocase);
    } else if (*p) {
      const char* lit = p;
      if (*lit == '\\' && lit[1]) ++lit;
      if (fold(*lit, nocase) == fold(*t, nocase)) next = lit + 1;
    }
    if (next) {
      p = next;
      ++t;
      continue;
    }
    if (!star_p) return false;
    p = star_p;
    t = ++star_t;
  }
  while (*p == '*') ++p;
  return !*p;
}

}  // namespace korva
