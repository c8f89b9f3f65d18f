#include "korva_win/colours.h"

#include <cstdlib>

#include "support/ascii_compare.h"

namespace korva_win {

namespace {

// ORDER PALETTE: the console's sixteen colours, index 0 to 15.
constexpr const char* kPaletteNames[16] = {
    "BLACK", "DARKBLUE", "DARKGREEN", "DARKCYAN", "DARKRED", "DARKMAGENTA", "DARKYELLOW", "GREY",
    "DARKGREY", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "YELLOW", "WHITE"};

// ORDER PALETTE: what each index draws with. Index 5 is grey, not magenta:
// that is the palette scripts were written against.
constexpr Colour kPaletteValues[16] = {
    0x000000, 0x8B0000, 0x006400, 0x8B8B00, 0x00008B, 0x808080, 0x0045FF, 0xA9A9A9,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0x800080, 0x00FFFF, 0xFFFFFF};

// The numeric-string test of the support routines: optional sign, digits only.
bool is_number(const char* s) {
  if (*s == '-' || *s == '+') ++s;
  if (*s == '\0') return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number after '#': blanks and tabs, an optional "0x" or "&h", then hex
// digits up to the first other character; more than 16 digits give 0.
uint32_t hash_number(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  if ((s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) || (s[0] == '&' && (s[1] == 'h' || s[1] == 'H')))
    s += 2;
  uint64_t value = 0;
  int digits = 0;
  for (int d; (d = hex_digit(*s)) >= 0; ++s) {
    if (++digits > 16) return 0;
    value = (value << 4) | static_cast<uint64_t>(d);
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

long colour_index(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  using korva::text_equal;
  if (text_equal(name, "white", 0, true)) return 15;
  if (text_equal(name, "gray", 0, true) || text_equal(name, "grey", 0, true)) return 7;
  if (text_equal(name, "darkgrey", 0, true) || text_equal(name, "darkgray", 0, true)) return 8;
  for (long i = 0; i < 16; ++i)
    if (text_equal(name, kPaletteNames[i], 0, true)) return i;
  if (is_number(name)) return std::atol(name);
  return 7;
}

Colour palette_colour(long index) {
  return (index >= 0 && index < 16) ? kPaletteValues[index] : 0x808080;
}

Colour colour_from_rgb(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

Colour colour_word(const char* word) {
  if (word[0] == '#') return colour_from_rgb(hash_number(word + 1));
  return palette_colour(colour_index(word) & 0xFF);
}

}  // namespace korva_win
