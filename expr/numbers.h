// The numeric rules every command that computes shares: numbers are strings,
// read and written here and nowhere else.
#pragma once

#include <cstdint>

// The integer reading rule: "0x"/"&h" hexadecimal, "0b"/"&b" binary, "0o"
// octal, otherwise a decimal integer up to the first non-digit (text without
// leading digits reads as 0). Returns false only for an unknown "&" prefix,
// which reads as 0.
bool korvaReadInt(const char* text, int64_t& value);
