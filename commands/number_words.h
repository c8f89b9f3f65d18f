// Reading a word as a number the way Tcl's format, scan and binary take
// their arguments: the strict readers of number_operands.h, with blanks
// around the number, a sign before a prefixed form, decimals wrapping past
// 64 bits, and Inf / NaN.
#pragma once

#include <cstdint>
#include <string>

// An integer: blanks around it allowed, an optional sign, then decimal digits
// or one of the prefixed forms of the integer reading rule ("0x", "0b", "0o",
// "&h", "&b"). Decimal values past 64 bits wrap, as integer arithmetic does.
bool integer_word(const std::string& word, int64_t& value);
// A floating-point number: an integer as above, or a decimal number with an
// optional exponent (not past the double range), or Inf / NaN; blanks around
// it allowed.
bool double_word(const std::string& word, double& value);
