// Whole-file replacement on POSIX: temporary file, fsync, rename.
#include "platform/file_replace.h"
#include "platform/posix/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

void (*replace_hook)(ReplaceStage) = nullptr;

void reached(ReplaceStage stage) {
  if (replace_hook) replace_hook(stage);
}

bool fail(std::string& reason, const char* what) {
  reason = std::string(what) + ": " + std::strerror(errno);
  return false;
}

using platform::posix::write_all;

// The file a write must replace: the path itself, or the file a symbolic link
// names, so that the link survives. Empty for a link that names nothing.
std::string replacement_target(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string target = real;
  std::free(real);
  return target;
}

// Makes a new file beside `target` that no one else has opened.
int create_temp_beside(const std::string& target, std::string& temp) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (slash != std::string::npos) dir.pop_back();
  if (dir.empty()) dir = "/";
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = dir + (dir == "/" ? "" : "/") + "." + base + "." + std::to_string(getpid()) + "." +
           std::to_string(++counter) + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void sync_directory_of(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // makes the rename itself durable; a failure here loses nothing
  close(fd);
}

}  // namespace

void set_replace_file_hook(void (*hook)(ReplaceStage)) { replace_hook = hook; }

bool replace_file(const std::string& path, const std::string& text, std::string& reason) {
  std::string target = replacement_target(path);
  if (target.empty()) {
    errno = ENOENT;
    return fail(reason, "link names nothing");
  }
  struct stat old {};
  bool existed = stat(target.c_str(), &old) == 0;
  std::string temp;
  int fd = create_temp_beside(target, temp);
  if (fd < 0) return fail(reason, "cannot create a temporary file");
  reached(ReplaceStage::temp_created);
  auto abandon = [&](const char* what) {
    int saved = errno;
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    errno = saved;
    return fail(reason, what);
  };
  if (existed) {
    if (fchmod(fd, old.st_mode & 07777) != 0) return abandon("cannot keep the permissions");
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      // Only a privileged process may give the file away; otherwise the new
      // file is ours, with the old permissions.
      [[maybe_unused]] int given = fchown(fd, old.st_uid, old.st_gid);
    }
  }
  size_t half = text.size() / 2;
  if (!write_all(fd, text.data(), half)) return abandon("cannot write");
  reached(ReplaceStage::temp_half_written);
  if (!write_all(fd, text.data() + half, text.size() - half)) return abandon("cannot write");
  if (fsync(fd) != 0) return abandon("cannot flush");
  int closed = close(fd);
  fd = -1;
  if (closed != 0) return abandon("cannot close");
  reached(ReplaceStage::temp_synced);
  if (rename(temp.c_str(), target.c_str()) != 0) return abandon("cannot rename");
  reached(ReplaceStage::renamed);
  sync_directory_of(target);
  return true;
}

}  // namespace platform
