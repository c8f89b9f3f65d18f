// Files opened by scripts, on the C runtime's buffered files.
#include "platform/open_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// "r", "w" or "a", then only "+", "b", "t": the letters scripts may use. The
// runtime would quietly accept more (and give some of them meanings of its own).
bool valid_mode(const std::string& mode) {
  if (mode.empty() || !std::strchr("rwa", mode[0])) return false;
  return mode.find_first_not_of("+bt", 1) == std::string::npos;
}

}  // namespace

OpenFile::OpenFile(std::FILE* f, bool owned, bool readable, bool regular)
    : file_(f), owned_(owned), readable_(readable), regular_(regular) {}

OpenFile::~OpenFile() {
  if (owned_ && file_) std::fclose(file_);
}

std::unique_ptr<OpenFile> OpenFile::open(const std::string& path, const std::string& mode, Failure& failure) {
  failure = Failure{};
  if (!valid_mode(mode)) {
    failure.reason = std::strerror(EINVAL);
    return nullptr;
  }
  // "t" means nothing here; "e": programs the script starts do not inherit the file.
  std::string letters;
  for (char c : mode)
    if (c != 't') letters += c;
  letters += 'e';
  std::FILE* f = std::fopen(path.c_str(), letters.c_str());
  if (!f) {
    int e = errno;
    failure.access_denied = e == EACCES || e == EPERM;
    failure.reason = std::strerror(e);
    return nullptr;
  }
  struct stat st {};
  bool regular = false;
  if (fstat(fileno(f), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      std::fclose(f);
      failure.reason = std::strerror(EISDIR);
      return nullptr;
    }
    regular = S_ISREG(st.st_mode);
  }
  bool readable = mode[0] == 'r' || mode.find('+') != std::string::npos;
  return std::unique_ptr<OpenFile>(new OpenFile(f, true, readable, regular));
}

OpenFile& OpenFile::standard(int which) {
  static OpenFile in(stdin, false, true, false);
  static OpenFile out(stdout, false, false, false);
  static OpenFile err(stderr, false, false, false);
  return which == 0 ? in : which == 1 ? out : err;
}

int64_t OpenFile::id() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(file_)); }

void OpenFile::turn_to(Direction d) {
  if (last_ != Direction::none && last_ != d && file_) std::fseek(file_, 0, SEEK_CUR);
  last_ = d;
}

bool OpenFile::close() {
  if (!file_) return false;
  if (!owned_) return std::fflush(file_) == 0;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

bool OpenFile::write(const char* data, size_t n) {
  if (!file_) return false;
  turn_to(Direction::writing);
  return std::fwrite(data, 1, n, file_) == n;
}

bool OpenFile::flush() { return file_ && std::fflush(file_) == 0; }

bool OpenFile::at_end() { return !file_ || std::feof(file_); }

bool OpenFile::seek(int64_t offset, int origin) {
  if (!file_) return false;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  last_ = Direction::none;  // a positioning call is what a change of direction needs
  return fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

int64_t OpenFile::tell() {
  if (!file_) return -1;
  return static_cast<int64_t>(ftello(file_));
}

bool OpenFile::read_bytes(size_t limit, std::string& out) {
  out.clear();
  if (!file_) return false;
  turn_to(Direction::reading);
  char buf[65536];
  while (out.size() < limit) {
    size_t n = std::fread(buf, 1, std::min(sizeof buf, limit - out.size()), file_);
    out.append(buf, n);
    if (n == 0) break;
  }
  if (std::ferror(file_)) {
    std::clearerr(file_);
    return false;
  }
  return true;
}

OpenFile::LineRead OpenFile::read_line(size_t limit, std::string& line) {
  line.clear();
  if (!file_) return LineRead::failed;
  turn_to(Direction::reading);
  for (;;) {
    if (line.size() >= limit) {
      // A line that ends exactly at the limit leaves no empty rest behind.
      int next = std::getc(file_);
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
      return LineRead::line;
    }
    int c = std::getc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) {
        std::clearerr(file_);
        return LineRead::failed;
      }
      return line.empty() ? LineRead::end : LineRead::line;
    }
    if (c == '\n') return LineRead::line;
    line += static_cast<char>(c);
  }
}

}  // namespace platform
