// The numeric rules every command that computes shares: numbers are strings,
// read and written here and nowhere else.
#pragma once

#include <cstdint>
#include <string>

// The integer reading rule: "0x"/"&h" hexadecimal, "0b"/"&b" binary, "0o"
// octal, otherwise a decimal integer up to the first non-digit (text without
// leading digits reads as 0). Returns false only for an unknown "&" prefix,
// which reads as 0.
bool korvaReadInt(const char* text, int64_t& value);
int64_t korvaIntOf(const char* text);
// A plain decimal integer: leading blanks, an optional sign, digits up to the
// first non-digit; no prefixes.
int64_t korvaDecimalOf(const char* text);

// The float test: an optional sign, then only digits and exactly one ".",
// with at least one digit.
bool korvaIsFloat(const char* text);
// A float operand's value; integer-looking text goes through the integer rule.
double korvaDoubleOf(const char* text);

// How the relational commands see an operand.
enum class NumberKind { none, integer, floating };
NumberKind korvaClassifyNumber(const char* text);

// Result formats: decimal integers, "%.15f" floats (at most 42 characters),
// unsigned 64-bit decimal.
std::string korvaFormatInt(int64_t v);
std::string korvaFormatUnsigned(uint64_t v);
std::string korvaFormatFloat(double v);
