// Copying and moving files, temporary files, links and the file systems
// that hold paths, on POSIX.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/posix/fd_io.h"

namespace platform {
namespace {

// Takes the error number as an argument because callers save errno before cleanup calls that can
// change it.
bool fail(std::string& reason, int error) {
  reason = std::strerror(error);
  return false;
}

// Closes a descriptor when the scope ends.
struct Fd {
  // -1 means nothing to close; copying is deleted so each descriptor is closed by one object only.
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

using platform::posix::write_all;

// Reads until read returns 0 at end of input, retrying interrupted reads; write_all covers short
// writes. On false, errno tells which call failed.
bool copy_bytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!write_all(out, buf, static_cast<size_t>(n))) return false;
  }
}

// Renames, replacing `to` only when asked to.
bool rename_into_place(const std::string& from, const std::string& to, bool overwrite) {
  // With overwrite, a plain rename replaces an existing target in one step.
  if (overwrite) return std::rename(from.c_str(), to.c_str()) == 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    // EEXIST makes the caller's reason read as an existing target.
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Copies into a hidden temporary file in the target's folder, then renames it over to, so to is
// never seen half-written; "/d/a.txt" goes through "/d/.a.txt.XXXXXX".
bool copy_file(const std::string& from, const std::string& to, bool overwrite, std::string& reason) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return fail(reason, errno);
  struct stat st {};
  if (fstat(in.fd, &st) != 0) return fail(reason, errno);
  // Only regular files are copied: a folder gives EISDIR, anything else EINVAL.
  if (!S_ISREG(st.st_mode)) return fail(reason, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  struct stat target {};
  if (stat(to.c_str(), &target) == 0) {
    if (!overwrite) return fail(reason, EEXIST);
    if (S_ISDIR(target.st_mode)) return fail(reason, EISDIR);
    // Same device and inode means to is the source itself, refused with EINVAL.
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return fail(reason, EINVAL);  // onto itself
  }
  std::string base = to.substr(to.rfind('/') == std::string::npos ? 0 : to.rfind('/') + 1);
  std::string temp = folder_of(to) + "/." + base + ".XXXXXX";
  Fd out(mkostemp(temp.data(), O_CLOEXEC));
  if (out.fd < 0) return fail(reason, errno);
  bool ok = copy_bytes(in.fd, out.fd) && fchmod(out.fd, st.st_mode & 07777) == 0;
  // errno is saved at once, as close and unlink below can change it.
  int error = errno;
  if (ok && ::close(out.fd) != 0) {
    ok = false;
    error = errno;
  }
  out.fd = -1;
  if (ok && !rename_into_place(temp, to, overwrite)) {
    ok = false;
    error = errno;
  }
  // On any failure the temporary file is removed, leaving to as it was.
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(reason, error);
  }
  return true;
}

// A plain rename comes first; lstat means a link at from is moved itself. Only when rename fails
// with EXDEV, across file systems, is a regular file copied and the source removed.
bool move_path(const std::string& from, const std::string& to, bool overwrite, std::string& reason) {
  struct stat source {};
  if (lstat(from.c_str(), &source) != 0) return fail(reason, errno);
  struct stat target {};
  // With overwrite, a folder at to is refused with EISDIR instead of being replaced.
  if (overwrite && stat(to.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return fail(reason, EISDIR);
  if (rename_into_place(from, to, overwrite)) return true;
  if (errno != EXDEV) return fail(reason, errno);
  // Another file system: only a file's bytes can be carried over.
  if (!S_ISREG(source.st_mode)) return fail(reason, EXDEV);
  if (!copy_file(from, to, overwrite, reason)) return false;
  // If the source cannot be removed after copying, both copies remain and false is returned.
  if (::unlink(from.c_str()) != 0) return fail(reason, errno);
  return true;
}

bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool read_link(const std::string& path, std::string& target) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  // readlink adds no terminating NUL, and a result filling the whole buffer may be cut short, so
  // it is refused; target changes only on success.
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  target.assign(buf, static_cast<size_t>(n));
  return true;
}

std::string temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  struct stat st {};
  // TMPDIR counts only when set, non-empty and naming an existing folder; trailing slashes go but
  // "/" stays, e.g. "/var/tmp//" gives "/var/tmp".
  if (dir && *dir && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
  }
  return "/tmp";
}

bool make_temp(const std::string& path_template, bool folder, std::string& path, std::string& reason) {
  size_t xs = 0;
  while (xs < path_template.size() && path_template[path_template.size() - 1 - xs] == 'X') ++xs;
  // Counts the trailing "X" characters; fewer than six give EINVAL before any file is made.
  if (xs < 6) return fail(reason, EINVAL);
  std::string name = path_template;
  if (folder) {
    if (!mkdtemp(name.data())) return fail(reason, errno);
  } else {
    // The random part is the last six characters; more "X" before them stay.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(reason, errno);
    ::close(fd);
  }
  path = name;
  return true;
}

bool disk_space(const std::string& path, DiskSpace& space, std::string& reason) {
  struct statvfs s {};
  if (statvfs(path.c_str(), &s) != 0) return fail(reason, errno);
  // Block counts are in f_frsize units, or f_bsize when that is zero; e.g. 1000 blocks of 4096
  // bytes give 4096000. available is the part an unprivileged user may take.
  uint64_t unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  space.total = static_cast<uint64_t>(s.f_blocks) * unit;
  space.free = static_cast<uint64_t>(s.f_bfree) * unit;
  space.available = static_cast<uint64_t>(s.f_bavail) * unit;
  return true;
}

namespace {

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> blank_separated(std::string_view line) {
  // Runs of blanks collapse, so no word is empty: "a  b\t" gives "a" and "b".
  std::vector<std::string_view> words;
  size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    size_t from = k;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
    if (k > from) words.push_back(line.substr(from, k - from));
  }
  return words;
}

}  // namespace

// The mount table line whose device is the path's device names the type:
// "id parent major:minor root mount-point options [tags] - type source ...".
bool file_system_type(const std::string& path, std::string& type, std::string& reason) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return fail(reason, errno);
  std::string table, unread;
  if (!read_file("/proc/self/mountinfo", table, unread)) return fail(reason, ENOENT);
  // The same "major:minor" form as the mount table's third field, e.g. "8:1".
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  for (size_t start = 0; start < table.size();) {
    size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::vector<std::string_view> words = blank_separated(std::string_view(table).substr(start, end - start));
    start = end + 1;
    if (words.size() < 3 || words[2] != device) continue;
    // The optional tags vary in number, so the "-" separator is searched for; k + 1 < size makes
    // sure a type follows it.
    for (size_t k = 3; k + 1 < words.size(); ++k) {
      if (words[k] == "-") {
        type = std::string(words[k + 1]);
        return true;
      }
    }
  }
  // Some file systems (btrfs subvolumes) report devices the mount table does
  // not list: their type is known by the magic number statfs gives.
  struct statfs fs {};
  if (statfs(path.c_str(), &fs) == 0) {
    static const struct {
      unsigned long magic;
      const char* name;
    } kKnown[] = {{0x9123683E, "btrfs"}, {0xEF53, "ext4"},      {0x58465342, "xfs"},  {0x01021994, "tmpfs"},
                  {0x794C7630, "overlay"}, {0x6969, "nfs"},     {0x2FC12FC1, "zfs"},  {0x4D44, "vfat"},
                  {0x5346544E, "ntfs"},    {0x65735546, "fuse"}, {0x9FA0, "proc"}};
    // The first matching magic number gives the name; none matching falls through to the error
    // below.
    for (const auto& k : kKnown) {
      if (static_cast<unsigned long>(fs.f_type) == k.magic) {
        type = k.name;
        return true;
      }
    }
  }
  reason = "not in the mount table";
  return false;
}

}  // namespace platform
