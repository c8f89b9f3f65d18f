// Reading a word as a number strictly, for the commands that must tell a
// number from other text (format, ftoa, comma, binary ...): unlike the
// integer reading rule, trailing text is not silently dropped.
#pragma once

#include <cstdint>
#include <string>

// An integer: blanks around it allowed, an optional sign, then decimal digits
// or one of the prefixed forms of the integer reading rule ("0x", "0b", "0o",
// "&h", "&b"). Decimal values past 64 bits wrap, as integer arithmetic does.
bool integer_word(const std::string& word, int64_t& value);
// A floating-point number: an integer as above, or a decimal number with an
// optional exponent, or Inf / NaN; blanks around it allowed.
bool double_word(const std::string& word, double& value);
