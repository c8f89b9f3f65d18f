// Files and folders on POSIX.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

bool read_all(FILE* f, std::string& out, std::string& reason) {
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  if (std::ferror(f)) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool read_file(const std::string& path, std::string& out, std::string& reason) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = read_all(f, out, reason);
  std::fclose(f);
  return ok;
}

bool read_stdin(std::string& out, std::string& reason) {
  out.clear();
  return read_all(stdin, out, reason);
}

}  // namespace platform
