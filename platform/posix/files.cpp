// Files and folders on POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Appends to out in 64 KiB reads without clearing it; fread returns 0 both at end and on error, so
// ferror tells them apart, and out keeps what came before an error.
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

// out is cleared first, so a failed open leaves it empty; the file is closed on both outcomes.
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

// Each chunk of up to 64 KiB goes to take as soon as it is read, so the whole file is never held
// at once.
bool read_file_pieces(const std::string& path, const std::function<void(const char*, size_t)>& take,
                      std::string& reason) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = std::strerror(errno);
    return false;
  }
  std::vector<char> buf(65536);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) take(buf.data(), n);
  bool ok = !std::ferror(f);
  if (!ok) reason = std::strerror(errno);
  std::fclose(f);
  return ok;
}

bool append_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose is called whatever the write did, and buffered bytes may fail only there, so both must
  // succeed.
  return std::fclose(f) == 0 && ok;
}

bool read_stdin(std::string& out, std::string& reason) {
  out.clear();
  return read_all(stdin, out, reason);
}

// info is reset first, so a failure leaves defaults. With follow_links a link reports what it
// names and link stays false; without it, the link itself is described.
bool path_info(const std::string& path, PathInfo& info, bool follow_links) {
  info = PathInfo{};
  struct stat st {};
  if ((follow_links ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return false;
  info.directory = S_ISDIR(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  info.link = S_ISLNK(st.st_mode);
  info.size = static_cast<int64_t>(st.st_size);
  info.dev = st.st_dev;
  info.ino = st.st_ino;
  info.rdev = st.st_rdev;
  info.nlink = st.st_nlink;
  info.mode = st.st_mode;
  info.uid = st.st_uid;
  info.gid = st.st_gid;
  info.atime = static_cast<int64_t>(st.st_atime);
  info.mtime = static_cast<int64_t>(st.st_mtime);
  info.ctime = static_cast<int64_t>(st.st_ctime);
  return true;
}

bool list_directory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
  if (!dir) return false;
  while (dirent* e = readdir(dir.get())) {
    // The folder's own "." and ".." are left out; the rest keep readdir's order, unsorted.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  return true;
}

bool make_directory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool make_directories(const std::string& path) {
  if (path.empty()) return false;
  // Each prefix ending before a slash is checked or made in turn; starting at 1 keeps a leading
  // "/" out, so "/a/b" checks "/a" then "/a/b".
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    std::string part = at == std::string::npos ? path : path.substr(0, at);
    PathInfo info;
    if (!part.empty() && part.back() != '/') {
      if (path_info(part, info)) {
        if (!info.directory) return false;  // a file stands where a folder is wanted
      } else if (!make_directory(part) && !(path_info(part, info) && info.directory)) {
        return false;
      }
    }
    if (at == std::string::npos) break;
  }
  PathInfo info;
  return path_info(path, info) && info.directory;
}

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

bool rename_path(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE refuses an existing target; EINVAL or ENOSYS mean the file system or kernel
  // does not offer the flag, and any other error is final.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse atomically: look first.
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool change_directory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string current_directory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool path_access(const std::string& path, Access what) {
  int mode = what == Access::read ? R_OK : what == Access::write ? W_OK : X_OK;
  return access(path.c_str(), mode) == 0;
}

}  // namespace platform
