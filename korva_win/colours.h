// Colour names and values of the plug-in: the console palette the names map
// to, the palette's colour values (0x00BBGGRR) and the colour words of the
// drawing commands.
#pragma once

#include <cstdint>

#include "korva_win/window_system.h"

namespace korva_win {

// A colour name to a console palette index: "white", "gray"/"grey",
// "darkgrey"/"darkgray", then the sixteen palette names, compared without
// case; otherwise a number's value, anything else 7. Null or empty: 0.
long colour_index(const char* name);

// A palette index to its colour value; indices outside 0-15 give 0x808080.
Colour palette_colour(long index);

// 0xRRGGBB to 0x00BBGGRR (the outer bytes swapped); the top byte is dropped.
Colour colour_from_rgb(uint32_t rgb);

// The colour word of a drawing command: "#" and a hexadecimal 0xRRGGBB, else
// a name or palette number. The caller has checked it does not begin with '-'.
Colour colour_word(const char* word);

}  // namespace korva_win
