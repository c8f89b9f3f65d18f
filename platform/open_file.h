// Files a script opens and works on through a handle: buffered files of the
// runtime, read and written line by line or byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// The line end `puts` appends to a file: the one text files have here.
inline constexpr char kFileLineEnd[] = "\n";

class OpenFile {
 public:
  // Why an open failed.
  struct Failure {
    bool access_denied = false;  // the system refused access (rather than the file being absent)
    std::string reason;          // the system's text
  };

  // Opens `path` with the runtime's mode letters: "r", "w" or "a", then any of
  // "+", "b", "t". Any other mode is refused, and so is a folder: it is no file
  // to read or write. Null with the failure filled in when it cannot be opened.
  static std::unique_ptr<OpenFile> open(const std::string& path, const std::string& mode, Failure& failure);

  // The standard streams (0 input, 1 output, 2 error); never closed.
  static OpenFile& standard(int which);

  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The number scripts see: the address of the runtime's file record.
  int64_t id() const;

  // Closes the file; false when the close reported a failure (unwritten data
  // lost). The file is closed either way.
  bool close();
  bool write(const char* data, size_t n);
  bool flush();

  // The stream's end-of-file indicator: set only by a read that ran into the
  // end (so false right after opening, even an empty file, and after reading
  // the last line up to its line feed); a successful seek clears it.
  bool at_end();

  // origin: 0 start, 1 current position, 2 end.
  bool seek(int64_t offset, int origin);
  // The position in bytes, or -1 when it cannot be told.
  int64_t tell();

  // Reads up to `limit` bytes, fewer when the end comes first (none at the
  // end). False when the read failed.
  bool read_bytes(size_t limit, std::string& out);

  enum class LineRead { line, end, failed };
  // Reads one line without its line feed, at most `limit` bytes of it (the
  // rest of a longer line stays to be read next). `end`: nothing was left.
  LineRead read_line(size_t limit, std::string& line);

 private:
  enum class Direction { none, reading, writing };
  OpenFile(std::FILE* f, bool owned, bool readable, bool regular);
  // An update stream must be repositioned between reading and writing.
  void turn_to(Direction d);

  std::FILE* file_;
  bool owned_;
  bool readable_;
  bool regular_;
  Direction last_ = Direction::none;
};

}  // namespace platform
