// File handles: open, close, eof, rewind, seek, tell and gets. A handle is
// the decimal number of an open file, but a number from a script is only ever
// looked up in the table of files opened here: one that is not open is
// refused, never used.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "expr/numbers.h"
#include "platform/clock.h"
#include "platform/open_file.h"
#include "support/ascii_compare.h"

using platform::OpenFile;

namespace {

constexpr int64_t kMaxRetries = 100;
constexpr long kRetryPauseMs = 1000;
// The longest piece of a line one `gets` returns without -length: a file
// without line ends (or a device without end) is read in pieces, not at once.
constexpr size_t kLineGuard = size_t{64} << 20;

// The files a script opened belong to its interpreter: another interpreter
// (the preprocessor's, a test's) neither sees nor closes them.
using OpenFiles = std::map<int64_t, std::unique_ptr<OpenFile>>;
constexpr char kOpenFilesKey = 0;
OpenFiles& open_files(interp* i) { return korvaExtension<OpenFiles>(i, &kOpenFilesKey); }

int invalid_handle(interp* i, const char* cmd, int64_t handle) {
  return korvaError(i, cmd, "Invalid stream handle '%li'", static_cast<long>(handle));
}

// The file a handle word names, for rewind, seek and tell: "stdin" (any case)
// is standard input; 0 ends the command with an error and no message.
OpenFile* positioned_file(interp* i, const char* cmd, const char* word) {
  if (korva::text_equal(word, "stdin", 0, true)) return &OpenFile::standard(0);
  int64_t handle = korvaDecimalOf(word);
  if (handle == 0) {
    korvaSetResult(i, "", 0);
    return nullptr;
  }
  OpenFile* f = open_file_of(i, handle);
  if (!f) invalid_handle(i, cmd, handle);
  return f;
}

int answer(interp* i, bool yes) {
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

}  // namespace

platform::OpenFile* open_file_of(interp* i, int64_t handle) {
  auto& files = open_files(i);
  auto it = files.find(handle);
  return it == files.end() ? nullptr : it->second.get();
}

int cmd_open(interp* i, int argc, char** argv, void*) {
  std::string path = script_path(argv[1]);
  std::string mode = argc > 2 ? argv[2] : "rb";
  int64_t retries = argc > 3 ? std::clamp<int64_t>(korvaDecimalOf(argv[3]), 0, kMaxRetries) : 0;
  OpenFile::Failure failure;
  std::unique_ptr<OpenFile> f;
  for (int64_t attempt = 1;; ++attempt) {
    f = OpenFile::open(path, mode, failure);
    if (f || attempt >= retries) break;
    platform::sleep_ms(kRetryPauseMs);  // between attempts; none after the last
  }
  if (!f) {
    if (failure.access_denied)
      korvaError(i, argv[0], "Access denied opening '%s' for %s access", path.c_str(), mode.c_str());
    else if (retries > 0)
      korvaError(i, argv[0], "Failed to open '%s' (%s) after %li retries", path.c_str(), mode.c_str(),
                 static_cast<long>(retries));
    else
      korvaError(i, argv[0], "Failed to open '%s' (%s)", path.c_str(), mode.c_str());
    korvaSetResult(i, "0");
    return KORVA_ERROR;
  }
  int64_t handle = f->id();
  open_files(i)[handle] = std::move(f);
  korvaSetResult(i, std::to_string(handle));
  return KORVA_OK;
}

int cmd_close(interp* i, int, char** argv, void*) {
  auto& files = open_files(i);
  auto it = files.find(korvaDecimalOf(argv[1]));
  if (it == files.end()) {
    korvaError(i, argv[0], "%s handle", "Invalid");
    korvaSetResult(i, "0");
    return KORVA_ERROR;
  }
  bool closed = it->second->close();
  files.erase(it);
  return answer(i, closed);
}

int cmd_eof(interp* i, int, char** argv, void*) {
  const char* word = argv[1];
  if (std::strcmp(word, "stdin") == 0) return answer(i, OpenFile::standard(0).at_end());
  if (std::strcmp(word, "stdout") == 0) return answer(i, OpenFile::standard(1).at_end());
  if (std::strcmp(word, "stderr") == 0) return answer(i, OpenFile::standard(2).at_end());
  int64_t handle = korvaDecimalOf(word);
  if (handle == 0) return answer(i, true);
  OpenFile* f = open_file_of(i, handle);
  if (!f) return invalid_handle(i, argv[0], handle);
  return answer(i, f->at_end());
}

int cmd_rewind(interp* i, int, char** argv, void*) {
  OpenFile* f = positioned_file(i, argv[0], argv[1]);
  if (!f) return KORVA_ERROR;
  return answer(i, f->seek(0, 0) && f->tell() == 0);
}

// Origins below 0 count as 0 (the start), above 2 as 2 (the end).
int cmd_seek(interp* i, int argc, char** argv, void*) {
  OpenFile* f = positioned_file(i, argv[0], argv[1]);
  if (!f) return KORVA_ERROR;
  int64_t offset = argc > 2 ? korvaIntOf(argv[2]) : 0;
  int64_t origin = argc > 3 ? std::clamp<int64_t>(korvaDecimalOf(argv[3]), 0, 2) : 0;
  return answer(i, f->seek(offset, static_cast<int>(origin)));
}

int cmd_tell(interp* i, int, char** argv, void*) {
  OpenFile* f = positioned_file(i, argv[0], argv[1]);
  if (!f) return KORVA_ERROR;
  korvaSetResult(i, std::to_string(f->tell()));
  return KORVA_OK;
}

// gets handle ?varname? ?-length n?: "-length" is the option only when a
// value follows it. A length below 1 sets no limit.
int cmd_gets(interp* i, int argc, char** argv, void*) {
  const char* varname = nullptr;
  size_t limit = kLineGuard;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "-length") == 0 && k + 1 < argc) {
      int64_t n = korvaDecimalOf(argv[++k]);
      if (n > 0) limit = std::min<size_t>(static_cast<size_t>(n), kLineGuard);
    } else if (!varname) {
      varname = argv[k];
    }
  }
  OpenFile* f = nullptr;
  if (std::strcmp(argv[1], "stdin") == 0) {
    f = &OpenFile::standard(0);
  } else {
    int64_t handle = korvaDecimalOf(argv[1]);
    f = open_file_of(i, handle);
    if (!f) return invalid_handle(i, argv[0], handle);
  }
  std::string line;
  if (f->read_line(limit, line) == OpenFile::LineRead::failed)
    return korvaError(i, argv[0], "Exception. Check file handle");
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // A value is a C string: a zero byte in what was read ends it.
  line.resize(std::strlen(line.c_str()));
  if (!varname) {
    korvaSetResult(i, line);
    return KORVA_OK;
  }
  if (korvaAccessVar(i, varname, line.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, std::to_string(line.size()));
  return KORVA_OK;
}

namespace {

const CommandDef kFileHandleCommands[] = {
    {"close", cmd_close, 2, 2, "close handle -- close an open file; 1 when it closed cleanly", KORVA_CMD_OUTSIDE},
    {"eof", cmd_eof, 2, 2, "eof handle -- 1 at the end of the file (also stdin, stdout, stderr)", KORVA_CMD_OUTSIDE},
    {"gets", cmd_gets, 2, 5, "gets handle ?varname? ?-length n? -- read one line (into varname: its length)", KORVA_CMD_OUTSIDE},
    {"open", cmd_open, 2, -1, "open path ?mode? ?retries? -- open a file (mode rb by default); answers its handle", KORVA_CMD_OUTSIDE},
    {"rewind", cmd_rewind, 2, 2, "rewind handle -- back to the start of the file; 1 when there", KORVA_CMD_OUTSIDE},
    {"seek", cmd_seek, 2, -1, "seek handle offset ?origin? -- move in the file (origin 0 start, 1 here, 2 end)", KORVA_CMD_OUTSIDE},
    {"tell", cmd_tell, 2, 2, "tell handle -- the position in the file in bytes", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_file_handle_commands(interp* i) { korvaRegisterCommands(i, kFileHandleCommands, "File handles"); }
