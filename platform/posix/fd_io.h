// Small helpers for file descriptors, shared by the POSIX files of platform/.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace platform::posix {

// Writes all n bytes, going on after interrupted or short writes; false on
// any other failure (errno tells which).
inline bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace platform::posix
