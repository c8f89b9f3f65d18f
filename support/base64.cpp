/*
 * Converts bytes to the standard base64 alphabet and back. Encoding packs each three bytes into a
 * 24-bit value and emits four 6-bit indexes into kAlphabet. Decoding maps each symbol through
 * sextet() and shifts its bits through a small accumulator, checking padding and length only after
 * the loop.
 */
#include "support/base64.h"

namespace korva {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64_encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t k = 0;
  // Whole three-byte groups come first; e.g. "Man" gives v = 0x4D616E and the indexes 19, 22, 5,
  // 46, which spell "TWFu".
  for (; k + 3 <= data.size(); k += 3) {
    unsigned v = static_cast<unsigned char>(data[k]) << 16 | static_cast<unsigned char>(data[k + 1]) << 8 |
                 static_cast<unsigned char>(data[k + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = data.size() - k;
  if (rest) {
    // A one-byte tail gives two symbols and "==", a two-byte tail three symbols and "=".
    unsigned v = static_cast<unsigned char>(data[k]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(data[k + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool base64_decode(std::string_view text, std::string& out) {
  out.clear();
  unsigned bits = 0;
  int held = 0;     // bits waiting in `bits`
  int padding = 0;  // "=" seen so far
  size_t symbols = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    ++symbols;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = sextet(c);
    if (v < 0 || padding) return false;  // data after padding
    // Masking to 24 bits keeps the accumulator bounded; no more than 13 bits are ever pending (at
    // most 7 held plus 6 new).
    bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
    held += 6;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // Every group is four symbols; padding only fills the last group's end.
  if (padding > 2 || (padding && symbols % 4 != 0)) return false;
  size_t data_symbols = symbols - static_cast<size_t>(padding);
  // A single leftover symbol carries only 6 bits, less than one byte, so no encoding ends that
  // way; two or three leftover symbols must be followed by two or one "=" to complete the group.
  if (data_symbols % 4 == 1) return false;
  if (padding && (data_symbols % 4) + static_cast<size_t>(padding) != 4) return false;
  return true;
}

}  // namespace korva
