// Profile files on POSIX: reading with retries for passing failures, editing
// through the shared INI text rules, writing by whole-file replacement.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/file_replace.h"

namespace platform {
namespace {

constexpr int kReadAttempts = 500;
constexpr long kReadPauseMs = 100;

bool passing(int err) { return err == EINTR || err == EAGAIN; }

// One attempt: 1 read, 0 failed for good, -1 failed for now.
int read_once(const std::string& path, std::string& text) {
  text.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return passing(errno) ? -1 : 0;
  char buf[65536];
  int outcome = 1;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      outcome = passing(errno) ? -1 : 0;
      break;
    }
  }
  close(fd);
  return outcome;
}

}  // namespace

bool read_profile(const std::string& path, std::string& text) {
  for (int attempt = 1;; ++attempt) {
    int outcome = read_once(path, text);
    if (outcome >= 0) return outcome == 1;
    if (attempt >= kReadAttempts) return false;
    sleep_ms(kReadPauseMs);
  }
}

bool write_profile_string(const std::string& path, korva::IniEdit what, const std::string& section,
                          const std::string& key, const std::string& value) {
  std::string text;
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists) {
    // A read-only file (no write permission for anyone, or none for this
    // process) is refused here rather than replaced behind its back, which
    // the folder's permissions would allow.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) return false;
    if (!read_profile(path, text)) return false;
  }
  std::string edited;
  if (!korva::ini_edit(text, what, section, key, value, edited)) return false;
  if (exists ? edited == text : what != korva::IniEdit::set_key) return true;
  std::string reason;
  return replace_file(path, edited, reason);
}

}  // namespace platform
