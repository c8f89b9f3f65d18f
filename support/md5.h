// MD5 message digest (RFC 1321). Used to spread hash_table keys over buckets and
// by the scripting-level digest command; none of it allocates except md5_hex.
#pragma once

#include <cstddef>
#include <string>

namespace korva {

// The 16-byte digest of data[0..len).
void md5(const void* data, size_t len, unsigned char out[16]);

// The digest as 32 lowercase hex digits.
std::string md5_hex(const void* data, size_t len);

// Same digits written into a caller's buffer (NUL-terminated), for hot paths
// that must not touch the heap.
void md5_hex_chars(const void* data, size_t len, char out[33]);

}  // namespace korva
