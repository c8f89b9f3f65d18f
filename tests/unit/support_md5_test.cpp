/*
 * Checks the MD5 digest in three forms: a hex string, hex written into a caller's buffer, and 16
 * raw bytes. An Md5 object fed data through repeated update calls must give the same result.
 * expect_digest runs both hex routes on one input, so they must agree with each other and with the
 * expected text. Inputs cover the RFC 1321 suite, lengths at the 64-byte block and padding edges,
 * a long patterned buffer, and many ways of splitting data into pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/md5.h"

namespace korva {
namespace {

struct DigestCase {
  std::string input;
  const char* hex;
};

void expect_digest(const DigestCase& c) {
  SCOPED_TRACE("input length " + std::to_string(c.input.size()));
  EXPECT_EQ(md5_hex(c.input.data(), c.input.size()), c.hex);
  // 33 bytes hold the 32 hex digits plus the terminating null that EXPECT_STREQ reads up to.
  char chars[33];
  md5_hex_chars(c.input.data(), c.input.size(), chars);
  EXPECT_STREQ(chars, c.hex);
}

TEST(Md5, Rfc1321Suite) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) expect_digest(c);
}

// Lengths either side of where the padding spills into a second block, and
// multi-block inputs; expected digests taken from md5sum.
TEST(Md5, PaddingBoundariesAndLongInputs) {
  // At 55 bytes, the data, the padding byte and the 8-byte length just fill one block. At 56 the
  // length spills into a second block. The 64 and 119/120 cases repeat these edges one block
  // further on.
  const DigestCase cases[] = {
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
      {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
      {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
      {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
      {std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f"},
      {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
      {std::string(1000000, 'x'), "ec78dbd963d2fc01e51176ed4dec299e"},
  };
  for (const auto& c : cases) expect_digest(c);
}

TEST(Md5, EveryByteValueAndRawDigest) {
  std::string data(100003, '\0');
  // Because 7 is odd, (i*7+3) mod 256 runs through all 256 byte values. 100003 is not a multiple
  // of 64, so the final block is partial.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + 3) % 256);
  expect_digest({data, "e3e21ab5fc08a965b1a2bc36649eefab"});

  unsigned char raw[16];
  // The raw bytes are the same digest as the "abc" hex text in the suite above.
  md5("abc", 3, raw);
  const unsigned char want[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(std::memcmp(raw, want, 16), 0);
}

// Data fed in pieces gives the one-shot digest, whatever the piece sizes and
// wherever they fall against the 64-byte blocks.
TEST(Md5, PiecewiseMatchesOneShot) {
  std::string data(1000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 13 + 5) % 256);
  // The totals sit on the padding edges. Piece sizes below, at and above 64 move where updates
  // cross block ends, and 4096 sends everything in one call. std::min trims the last piece to end
  // at total.
  for (size_t total : {size_t{0}, size_t{55}, size_t{64}, size_t{119}, size_t{1000}}) {
    for (size_t piece : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65}, size_t{4096}}) {
      Md5 m;
      for (size_t at = 0; at < total; at += piece) m.update(data.data() + at, std::min(piece, total - at));
      EXPECT_EQ(m.hex_digest(), md5_hex(data.data(), total)) << total << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace korva
