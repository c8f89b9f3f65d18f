// Reading the numeric words of the system, terminal and memory commands:
// a word that should be a number and is not gets a clear error from the
// command instead of quietly counting as 0.
#pragma once

#include <cstdint>

#include "expr/numbers.h"
#include "interp/korva.h"

// An integer word: a decimal integer (blanks around it and a sign allowed,
// at most 20 digits) or a "0x", "0b" or "0o" prefixed number as the integer
// reading rule reads it. False for anything else, a float included.
inline bool korvaWholeNumber(const char* word, int64_t& value) {
  if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X' || word[1] == 'b' || word[1] == 'o')) {
    bool hex = word[1] == 'x' || word[1] == 'X';
    const char* d = word + 2;
    if (!*d) return false;
    for (; *d; ++d) {
      char c = *d;
      bool ok = c == '0' || c == '1' || (word[1] != 'b' && c >= '2' && c <= '7') ||
                (word[1] != 'b' && word[1] != 'o' && (c == '8' || c == '9')) ||
                (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
      if (!ok) return false;
    }
    return korvaReadInt(word, value);
  }
  const char* s = word;
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == '+' || *s == '-') ++s;
  const char* digits = s;
  while (*s >= '0' && *s <= '9') ++s;
  if (s == digits || s - digits > 20) return false;
  while (*s == ' ' || *s == '\t') ++s;
  if (*s) return false;
  value = korvaDecimalOf(word);
  return true;
}

// The same, reporting "<cmd>: Expected an integer but got '<word>'" when the
// word is none; the command returns KORVA_ERROR when this answers false.
inline bool korvaNumberWord(interp* i, const char* cmd, const char* word, int64_t& value) {
  if (korvaWholeNumber(word, value)) return true;
  korvaError(i, cmd, "Expected an integer but got '%s'", word);
  return false;
}
