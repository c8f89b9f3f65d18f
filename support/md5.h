// MD5 message digest (RFC 1321). Used to spread hash_table keys over buckets and
// by the scripting-level digest command; none of it allocates except md5_hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korva {

// The 16-byte digest of data[0..len).
void md5(const void* data, size_t len, unsigned char out[16]);

// The digest as 32 lowercase hex digits.
std::string md5_hex(const void* data, size_t len);

// Same digits written into a caller's buffer (NUL-terminated), for hot paths
// that must not touch the heap.
void md5_hex_chars(const void* data, size_t len, char out[33]);

// The same digest of data that arrives in pieces (a file read in chunks).
class Md5 {
 public:
  void update(const void* data, size_t len);
  // The digest as 32 lowercase hex digits; the object is spent afterwards.
  std::string hex_digest();

 private:
  uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  unsigned char pending_[64] = {};
  size_t pending_len_ = 0;
  uint64_t total_ = 0;
};

}  // namespace korva
