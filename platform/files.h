// Files and folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Reads a whole file; false with a reason (strerror text) when it cannot.
bool read_file(const std::string& path, std::string& out, std::string& reason);
// Reads a file in pieces, handing each to `take` as it arrives, so that a
// file of any size is read in little memory; false with a reason when it
// cannot be read.
bool read_file_pieces(const std::string& path, const std::function<void(const char*, size_t)>& take,
                      std::string& reason);
// Adds text at the end of a file, creating it when needed; false when it
// cannot be written.
bool append_file(const std::string& path, const std::string& text);
// Reads all of standard input.
bool read_stdin(std::string& out, std::string& reason);

// What the file system reports about a path.
struct PathInfo {
  bool directory = false;
  bool regular = false;
  bool link = false;  // only when asked not to follow links
  int64_t size = 0;
  uint64_t dev = 0, ino = 0, rdev = 0, nlink = 0;
  uint32_t mode = 0, uid = 0, gid = 0;
  int64_t atime = 0, mtime = 0, ctime = 0;  // seconds since 1970
};
// False when the path names nothing (or cannot be examined). With
// `follow_links` off a symbolic link is described itself, not its target.
bool path_info(const std::string& path, PathInfo& info, bool follow_links = true);

// The names in a folder, without "." and "..".
bool list_directory(const std::string& path, std::vector<std::string>& names);

// Creates one folder; false when it exists already or cannot be made.
bool make_directory(const std::string& path);
// Creates a folder and every missing one above it; true when the folder is
// there afterwards (also when it was there before).
bool make_directories(const std::string& path);
// Removes a file (a link itself, never what it points to); folders are not removed.
bool remove_file(const std::string& path);
// Renames or moves a file or folder. Never replaces: false when `to` exists.
bool rename_path(const std::string& from, const std::string& to);

// Copies a regular file's bytes (and its permission bits) to `to`, which is
// replaced only when `overwrite` is set. The copy is written beside `to` and
// renamed into place, so a failure never leaves half a file there. False with
// the reason (the system's text) when anything fails.
bool copy_file(const std::string& from, const std::string& to, bool overwrite, std::string& reason);
// Moves a file or folder: a rename, or for a file on another file system a
// copy and a removal of the original. `to` is replaced only when `overwrite`
// is set (and never when it is a folder). False with the reason.
bool move_path(const std::string& from, const std::string& to, bool overwrite, std::string& reason);
// Removes an empty folder; false when it is not one or cannot be removed.
bool remove_directory(const std::string& path);
// The text a symbolic link holds; false when the path is no link.
bool read_link(const std::string& path, std::string& target);
// The folder for temporary files: $TMPDIR when it names a folder, else /tmp.
std::string temp_directory();
// Creates a new file (or, with `folder`, a folder) from a template whose
// name ends in at least six "X", which become characters that make the name
// unique. The path made, or false with the reason.
bool make_temp(const std::string& path_template, bool folder, std::string& path, std::string& reason);

// Space on the file system that holds a path, in bytes.
struct DiskSpace {
  uint64_t total = 0;
  uint64_t free = 0;       // free blocks, the superuser's reserve included
  uint64_t available = 0;  // what this user may still write
};
bool disk_space(const std::string& path, DiskSpace& space, std::string& reason);
// The name of the file system type that holds a path ("ext4", "tmpfs",
// "nfs" ...), as the mount table names it; false with the reason.
bool file_system_type(const std::string& path, std::string& type, std::string& reason);

bool change_directory(const std::string& path);
// The current folder, or "" when it cannot be told.
std::string current_directory();

enum class Access { read, write, execute };
// Whether this process may read, write or execute the path.
bool path_access(const std::string& path, Access what);

}  // namespace platform
