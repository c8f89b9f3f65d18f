// Buffer: a chunked string builder. Bytes collect in a fixed block; the block is
// flushed into the accumulated string whenever it fills, so long results grow
// once per block instead of once per byte.
#pragma once

#include <string>
#include <vector>

namespace korva {

class Buffer {
 public:
  Buffer();                     // a block of 8192 bytes
  // A block of `size` bytes (8192 when size < 1). When that much cannot be had
  // the block falls back to 8192 bytes; when even that fails the program stops
  // with "FATAL: Malloc failed in ::Buffer()".
  explicit Buffer(long size);
  ~Buffer() = default;

  // s null, or a destroyed buffer -> "FATAL: Buffer::addstr() s:%s buflen:%li\n",
  // program stops. Running out of memory while flushing also stops it.
  void addstr(const char* s);
  void addchar(char c);         // destroyed buffer -> "FATAL: Buffer::addchar() ...", stops
  void flush();                 // moves the block's bytes to the accumulated text
  std::string detach();         // flush, then hand over (and forget) the accumulated text;
                                // empty after destroy()
  const char* block() const;    // the bytes not yet flushed (NUL-terminated)
  void destroy();               // frees the block; zeroes the fields

  long buflen() const { return buflen_; }
  long fill() const { return fill_; }
  long adds() const { return adds_; }
  long flushes() const { return flushes_; }

 private:
  long buflen_ = 0;
  long fill_ = 0;
  std::vector<char> block_;     // buflen + 1 bytes, zero-filled
  std::string accumulated_;
  long adds_ = 0;
  long flushes_ = 0;
};

// The free-standing form of the same scheme, for code that keeps its own block:
// copies `text` into block[fill..], flushing into `acc` whenever fill reaches size.
// `block` holds size + 1 bytes (room for the terminator). A null block or size < 1
// sends the text straight to acc.
void block_add_text(std::string& acc, const char* text, char* block, long& fill, long size);
// Appends block[0..fill) to acc, zero-fills those bytes, fill = 0.
void block_flush(std::string& acc, char* block, long& fill);

}  // namespace korva
