// Strict readers for the operands of the number, statistics and date
// commands. The integer reading rule reads any text (abc is 0); where a
// command's answer would be meaningless for text that is no number, these
// readers tell the two apart so that the command can say so.
#pragma once

#include <cstdint>
#include <string_view>

struct interp;

// A decimal number: optional sign, digits with at most one ".", an optional
// exponent (1e3, 2.5E-2); nothing else, not even blanks. Infinite results
// (1e999) are refused.
bool read_decimal_number(std::string_view text, double& value);
// Any number a script may write: a decimal number as above, or an integer in
// one of the prefix forms of the integer reading rule (0x1f, 0b101, 0o17,
// &hff, &b11).
bool read_number(std::string_view text, double& value);
// An integer: decimal (optional sign) or a prefix form, as the integer
// reading rule reads it; false for any other text.
bool read_integer(std::string_view text, int64_t& value);
// The same, reporting "<cmd>: expected integer but got "<text>"" on failure.
bool read_integer_operand(interp* i, const char* cmd, const char* text, int64_t& value);
