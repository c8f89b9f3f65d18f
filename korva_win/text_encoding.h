// The characters the text commands draw: script text in UTF-8, or single
// bytes of the OEM code page 437 that the stock fixed font showed (the box
// frames are written in it).
#pragma once

#include <string>

namespace korva_win {

// The Unicode character of a code page 437 byte.
char32_t cp437_char(unsigned char byte);

// Valid UTF-8 decodes as such; any other text is read byte by byte as code
// page 437.
std::u32string decode_text(const char* text);

}  // namespace korva_win
