/*
 * Builds long strings in fixed blocks: Buffer and the free functions stage bytes in a zero-filled
 * block of size + 1 bytes and, each time it fills, append it to an accumulated std::string and
 * clear it. Allocation failures on these paths go to report_diagnostic and end the process, since
 * the void interface has no way to return an error.
 */
#include "support/buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "support/diagnostics.h"

namespace korva {

namespace {

constexpr long kDefaultBlock = 8192;

// A builder that cannot hold what it was given has no way to report it through
// its void interface, and carrying on would silently lose output.
[[noreturn]] void fatal(const std::string& message) {
  report_diagnostic(message);
  std::exit(EXIT_FAILURE);
}

bool try_zeroed(std::vector<char>& block, long size) {
  try {
    // size + 1 computed unsigned: LONG_MAX must fail, not overflow.
    block.assign(static_cast<size_t>(size) + 1, '\0');
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

void append_or_die(std::string& acc, const char* bytes, long n, const char* where) {
  try {
    acc.append(bytes, static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    fatal(where);
  } catch (const std::length_error&) {
    fatal(where);
  }
}

}  // namespace

Buffer::Buffer() : Buffer(kDefaultBlock) {}

Buffer::Buffer(long size) {
  if (size < 1) size = kDefaultBlock;
  // An oversized request falls back to the default block instead of stopping the program at once.
  if (!try_zeroed(block_, size)) {
    size = kDefaultBlock;
    if (!try_zeroed(block_, size)) fatal("FATAL: Malloc failed in ::Buffer()\n");
  }
  buflen_ = size;
}

void Buffer::addstr(const char* s) {
  if (!s || buflen_ < 1) {
    fatal(std::string("FATAL: Buffer::addstr() s:") + (s ? s : "(null)") + " buflen:" + std::to_string(buflen_) + "\n");
  }
  ++adds_;
  size_t len = std::strlen(s);
  while (len > 0) {
    // Copies in pieces no larger than the room left, so a string longer than the block passes
    // through several flushes; e.g. 20000 bytes into an 8192-byte block flush twice and leave 3616
    // staged.
    size_t room = static_cast<size_t>(buflen_ - fill_);
    size_t take = len < room ? len : room;
    std::memcpy(block_.data() + fill_, s, take);
    fill_ += static_cast<long>(take);
    s += take;
    len -= take;
    if (fill_ >= buflen_) {
      block_[fill_] = '\0';
      flush();
    }
  }
}

void Buffer::addchar(char c) {
  if (buflen_ < 1) {
    fatal("FATAL: Buffer::addchar() buflen:" + std::to_string(buflen_) + "\n");
  }
  ++adds_;
  block_[fill_++] = c;
  if (fill_ >= buflen_) {
    block_[fill_] = '\0';
    flush();
  }
}

void Buffer::flush() {
  if (buflen_ < 1) return;
  append_or_die(accumulated_, block_.data(), fill_, "FATAL: Malloc failed in Buffer::flush()\n");
  // Zeroing the whole block keeps block() a NUL-terminated view of only the bytes added since this
  // flush.
  std::memset(block_.data(), 0, block_.size());
  fill_ = 0;
  ++flushes_;
}

std::string Buffer::detach() {
  // After destroy() buflen_ is 0 and the accumulated text has already been released, so there is
  // nothing to hand over.
  if (buflen_ < 1) return {};
  flush();
  std::string out;
  out.swap(accumulated_);
  return out;
}

const char* Buffer::block() const { return block_.empty() ? "" : block_.data(); }

void Buffer::destroy() {
  // Swapping with empty objects releases the memory, which clear() would keep.
  std::vector<char>().swap(block_);
  std::string().swap(accumulated_);
  buflen_ = fill_ = adds_ = flushes_ = 0;
}

void block_add_text(std::string& acc, const char* text, char* block, long& fill, long size) {
  if (!text) return;
  if (!block || size < 1) {  // nothing to stage in: straight to the result
    append_or_die(acc, text, static_cast<long>(std::strlen(text)), "FATAL: Malloc failed in block_add_text()\n");
    return;
  }
  // fill is the caller's count, carried across calls; the block must have room for the terminator
  // written at block[size].
  for (; *text; ++text) {
    block[fill++] = *text;
    if (fill >= size) {
      block[fill] = '\0';
      block_flush(acc, block, fill);
    }
  }
}

void block_flush(std::string& acc, char* block, long& fill) {
  if (fill > 0) {
    append_or_die(acc, block, fill, "FATAL: Malloc failed in block_flush()\n");
    // Only the bytes that were used need clearing; the rest are still zero from the previous
    // flush.
    std::memset(block, 0, static_cast<size_t>(fill));
  }
  fill = 0;
}

}  // namespace korva
