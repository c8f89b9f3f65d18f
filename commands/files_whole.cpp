// Whole files: `read` (the rest of an open file, as Tcl's read), `readfile`
// and `writefile` (a file's whole text by path or handle) and `input_csv` (a
// comma-separated file as a list of records).
//
// A source word names an open file when it is "stdin" or the handle of a
// file this interpreter opened; any other word is a path.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "commands/system_words.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/open_file.h"
#include "support/list_text.h"

using platform::OpenFile;

namespace {

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

// The open file a word names, or null when it names none.
OpenFile* handle_of(interp* i, const char* word) {
  if (std::strcmp(word, "stdin") == 0) return &OpenFile::standard(0);
  int64_t handle = 0;
  return korvaWholeNumber(word, handle) && handle > 0 ? open_file_of(i, handle) : nullptr;
}

// Reads at most the longest value from `f` into `out`; an error names `what`
// when the read fails, the text is longer, or it holds a zero byte (a value
// cannot carry one, and cutting the text there would lose the rest quietly).
bool read_text(interp* i, const char* cmd, OpenFile& f, size_t limit, const std::string& what, std::string& out) {
  size_t cap = i->max_value_bytes;
  if (!f.read_bytes(limit <= cap ? limit : cap + 1, out)) {
    korvaError(i, cmd, "Failed reading '%s'", what.c_str());
    return false;
  }
  if (out.size() > cap) {
    korvaError(i, cmd, "'%s' is longer than %lu bytes", what.c_str(), static_cast<unsigned long>(cap));
    return false;
  }
  if (out.find('\0') != std::string::npos) {
    korvaError(i, cmd, "'%s' holds a zero byte (binary data cannot be a value)", what.c_str());
    return false;
  }
  return true;
}

// The whole text behind a source word (the rest of it, for an open file).
bool source_text(interp* i, const char* cmd, const char* word, std::string& out) {
  if (OpenFile* f = handle_of(i, word)) return read_text(i, cmd, *f, SIZE_MAX, word, out);
  std::string path = script_path(word);
  OpenFile::Failure failure;
  std::unique_ptr<OpenFile> f = OpenFile::open(path, "rb", failure);
  if (!f) {
    korvaError(i, cmd, "Failed to open '%s' (%s)", path.c_str(), failure.reason.c_str());
    return false;
  }
  return read_text(i, cmd, *f, SIZE_MAX, path, out);
}

// read ?-nonewline? handle | read handle count
int cmd_read(interp* i, int argc, char** argv, void*) {
  bool nonewline = argc == 3 && std::strcmp(argv[1], "-nonewline") == 0;
  const char* word = argv[nonewline ? 2 : 1];
  OpenFile* f = handle_of(i, word);
  if (!f) return korvaError(i, argv[0], "Invalid stream handle '%s'", word);
  size_t limit = SIZE_MAX;
  if (argc == 3 && !nonewline) {
    int64_t n = 0;
    if (!korvaWholeNumber(argv[2], n) || n < 0)
      return korvaError(i, argv[0], "Expected a count of bytes but got '%s'", argv[2]);
    limit = static_cast<size_t>(n);
  }
  std::string text;
  if (!read_text(i, argv[0], *f, limit, word, text)) return KORVA_ERROR;
  if (nonewline && !text.empty() && text.back() == '\n') text.pop_back();
  return answer(i, text);
}

int cmd_readfile(interp* i, int, char** argv, void*) {
  std::string text;
  if (!source_text(i, argv[0], argv[1], text)) return KORVA_ERROR;
  return answer(i, text);
}

// writefile path|handle text ?-append?: the text exactly as given (no line
// end added, no escapes read: what readfile gave, writefile puts back). A
// path's file is replaced whole or not at all; answers the bytes written.
int cmd_writefile(interp* i, int argc, char** argv, void*) {
  bool append = false;
  if (argc == 4) {
    if (std::strcmp(argv[3], "-append") != 0) return korvaError(i, argv[0], "Unknown option '%s'", argv[3]);
    append = true;
  }
  const std::string text = argv[2];
  if (OpenFile* f = handle_of(i, argv[1])) {
    if (!f->write(text.data(), text.size())) return korvaError(i, argv[0], "Failed writing to '%s'", argv[1]);
    return answer(i, std::to_string(text.size()));
  }
  std::string path = script_path(argv[1]), reason;
  bool ok = append ? platform::append_file(path, text) : platform::replace_file(path, text, reason);
  if (!ok)
    return korvaError(i, argv[0], "Failed to write '%s'%s%s", path.c_str(), reason.empty() ? "" : ": ",
                      reason.c_str());
  return answer(i, std::to_string(text.size()));
}

// Comma-separated records: fields split at the separator, records at LF or
// CR LF; a field in double quotes may hold separators, line ends and doubled
// quotes (one quote each). An empty last line is no record.
class CsvReader {
 public:
  CsvReader(const std::string& text, char separator) : text_(text), sep_(separator) {}

  // The next record's fields; false when the text is used up.
  bool next(std::vector<std::string>& fields) {
    fields.clear();
    if (at_ >= text_.size()) return false;
    for (;;) {
      std::string field;
      bool record_ends = read_field(field);
      fields.push_back(std::move(field));
      if (record_ends) return true;
    }
  }

 private:
  // Reads one field; true when it was the last of its record.
  bool read_field(std::string& field) {
    bool quoted = at_ < text_.size() && text_[at_] == '"';
    if (quoted) ++at_;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (quoted && c == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          field += '"';
          at_ += 2;
          continue;
        }
        quoted = false;  // the closing quote; any text after it is kept as it is
        ++at_;
        continue;
      }
      if (!quoted && c == sep_) {
        ++at_;
        return false;
      }
      if (!quoted && (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n'))) {
        at_ += c == '\r' ? 2 : 1;
        return true;
      }
      field += c;
      ++at_;
    }
    return true;
  }

  const std::string& text_;
  char sep_;
  size_t at_ = 0;
};

// input_csv source ?separator?: every (remaining) record as a list of its fields.
int cmd_input_csv(interp* i, int argc, char** argv, void*) {
  char separator = ',';
  if (argc > 2) {
    if (std::strlen(argv[2]) != 1) return korvaError(i, argv[0], "The separator must be one character, not '%s'", argv[2]);
    separator = argv[2][0];
  }
  std::string text;
  if (!source_text(i, argv[0], argv[1], text)) return KORVA_ERROR;
  CsvReader reader(text, separator);
  std::vector<std::string> fields;
  std::string records;
  size_t elements = 0;
  while (reader.next(fields)) {
    elements += fields.size();
    if (elements > i->max_elements)
      return korvaError(i, argv[0], "More than %lu fields", static_cast<unsigned long>(i->max_elements));
    std::string record;
    for (const auto& f : fields) korva::list_append_read(record, f);
    korva::list_append_read(records, record);
  }
  return answer(i, records);
}

const CommandDef kWholeFileCommands[] = {
    {"input_csv", cmd_input_csv, 2, 3,
     "input_csv path|handle ?separator? -- the comma-separated records of a file (the rest of an open one) as a "
     "list of field lists",
     KORVA_CMD_OUTSIDE},
    {"read", cmd_read, 2, 3,
     "read ?-nonewline? handle | read handle count -- the rest of an open file (or count bytes of it)",
     KORVA_CMD_OUTSIDE},
    {"readfile", cmd_readfile, 2, 2, "readfile path|handle -- the whole text of a file (the rest of an open one)",
     KORVA_CMD_OUTSIDE},
    {"writefile", cmd_writefile, 3, 4,
     "writefile path|handle text ?-append? -- write the text as it is (a path's file replaced whole); the bytes "
     "written",
     KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_whole_file_commands(interp* i) { korvaRegisterCommands(i, kWholeFileCommands, "Files"); }
