/*
 * Computes MD5 digests, either of a whole buffer in one call or of data fed in pieces through Md5.
 * Both paths run transform on each 64-byte block, then pad what is left with a 0x80 byte, zeros
 * and the length in bits, which takes one or two final blocks. The four state words are written
 * out low byte first and, for the hex forms, turned into lowercase digit pairs. Md5 keeps a
 * partial block and the byte total between update calls, so its digest matches md5 over the pieces
 * joined.
 */
#include "support/md5.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korva {

namespace {

// Per-round shift amounts and the sine-derived constants, in step order.
constexpr uint32_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
    0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340,
    0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
    0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
    0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1..31, since n of 0 would shift right by 32, which is undefined; kShift holds
// only values from 4 to 23.
inline uint32_t rotl(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// Byte-wise loads keep this independent of host endianness and alignment.
inline uint32_t load_le(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store_le(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t f_round(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); }
inline uint32_t g_round(uint32_t b, uint32_t c, uint32_t d) { return (d & b) | (~d & c); }
inline uint32_t h_round(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t i_round(uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }

// One round: sixteen steps of one mixing function. Four steps rotate the
// roles of a, b, c and d once, so each loop pass is one such turn and the
// compiler sees straight-line code with no per-step branching.
template <uint32_t (*F)(uint32_t, uint32_t, uint32_t), int Round>
inline void round16(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t m[16]) {
  // Picks the message word for table index i over 0..63; the multiple of 16 added by later rounds
  // vanishes under & 15, e.g. round 1, k = 17: (85 + 1) & 15 = 6.
  auto word = [](int i) {
    switch (Round) {
      case 0: return i;
      case 1: return (5 * i + 1) & 15;
      case 2: return (3 * i + 5) & 15;
      default: return (7 * i) & 15;
    }
  };
  // k indexes kShift and kSine directly, so round r uses entries 16r to 16r+15.
  for (int k = 16 * Round; k < 16 * Round + 16; k += 4) {
    a = b + rotl(a + F(b, c, d) + kSine[k] + m[word(k)], kShift[k]);
    d = a + rotl(d + F(a, b, c) + kSine[k + 1] + m[word(k + 1)], kShift[k + 1]);
    c = d + rotl(c + F(d, a, b) + kSine[k + 2] + m[word(k + 2)], kShift[k + 2]);
    b = c + rotl(b + F(c, d, a) + kSine[k + 3] + m[word(k + 3)], kShift[k + 3]);
  }
}

// Mixes copies of the state and adds them back at the end, so the result depends on both the old
// state and the block.
void transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = load_le(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  round16<f_round, 0>(a, b, c, d, m);
  round16<g_round, 1>(a, b, c, d, m);
  round16<h_round, 2>(a, b, c, d, m);
  round16<i_round, 3>(a, b, c, d, m);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void md5(const void* data, size_t len, unsigned char out[16]) {
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* p = static_cast<const unsigned char*>(data);
  // Clears the low six bits to get the bytes in whole 64-byte blocks, e.g. len 150 gives 128 and
  // leaves 22 for the tail.
  size_t whole = len & ~size_t(63);
  for (size_t off = 0; off < whole; off += 64) transform(state, p + off);

  // The tail, the 0x80 marker and the bit length fit in one or two blocks.
  unsigned char tail[128] = {};
  size_t rest = len - whole;
  if (rest) std::memcpy(tail, p + whole, rest);
  // rest is at most 63, so the marker always lands inside the first tail block.
  tail[rest] = 0x80;
  // The length takes the last 8 bytes of a block, so a remainder of 56 or more (e.g. 60 bytes plus
  // the marker) pushes it into a second block.
  size_t tail_len = rest < 56 ? 64 : 128;
  // Bit count stored low byte first; the shift wraps mod 2^64, so lengths of 2^61 bytes or more
  // lose their top bits.
  uint64_t bits = uint64_t(len) << 3;
  for (int i = 0; i < 8; ++i) tail[tail_len - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  transform(state, tail);
  if (tail_len == 128) transform(state, tail + 64);

  for (int i = 0; i < 4; ++i) store_le(out + 4 * i, state[i]);
}

namespace {

void hex_of(const unsigned char digest[16], char out[33]) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  out[32] = '\0';
}

}  // namespace

void md5_hex_chars(const void* data, size_t len, char out[33]) {
  unsigned char digest[16];
  md5(data, len, digest);
  hex_of(digest, out);
}

void Md5::update(const void* data, size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  total_ += len;
  if (pending_len_) {
    // Completes the partial block first so bytes stay in order; a piece too small to fill it just
    // waits in pending_.
    size_t take = std::min(len, sizeof pending_ - pending_len_);
    std::memcpy(pending_ + pending_len_, p, take);
    pending_len_ += take;
    p += take;
    len -= take;
    if (pending_len_ < sizeof pending_) return;
    transform(state_, pending_);
    pending_len_ = 0;
  }
  for (; len >= 64; p += 64, len -= 64) transform(state_, p);
  std::memcpy(pending_, p, len);
  pending_len_ = len;
}

std::string Md5::hex_digest() {
  unsigned char tail[128] = {};
  std::memcpy(tail, pending_, pending_len_);
  tail[pending_len_] = 0x80;
  size_t tail_len = pending_len_ < 56 ? 64 : 128;
  uint64_t bits = total_ << 3;
  for (int i = 0; i < 8; ++i) tail[tail_len - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  // Pads and finishes in place on state_, so a second call or a later update does not continue the
  // same message.
  transform(state_, tail);
  if (tail_len == 128) transform(state_, tail + 64);
  unsigned char digest[16];
  for (int i = 0; i < 4; ++i) store_le(digest + 4 * i, state_[i]);
  char hex[33];
  hex_of(digest, hex);
  return std::string(hex, 32);
}

std::string md5_hex(const void* data, size_t len) {
  char hex[33];
  md5_hex_chars(data, len, hex);
  return std::string(hex, 32);
}

}  // namespace korva
