// Changing and building texts: trimming (trim as `string trim` does it, and
// the prefix, suffix and line-end cutters), case, character replacement, a folder's trailing
// slash, append, texts made by count (makestr, randomstr), tab expansion,
// word wrapping and its undoing, and splitting into lists.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/families.h"
#include "commands/lists_common.h"
#include "commands/strings_internal.h"
#include "expr/random.h"
#include "support/list_text.h"

namespace {

int set_text(interp* i, std::string_view text) {
  korvaSetResult(i, std::string(text));
  return KORVA_OK;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A count operand: an integer that is not negative (held at SIZE_MAX when
// larger; callers compare it with text_limit).
bool count_operand(const std::string& word, size_t& n) {
  int64_t v = 0;
  if (!text_int_operand(word, v) || v < 0) return false;
  n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(v), SIZE_MAX));
  return true;
}

// ---- Trimming ----

int text_trimprefix(interp* i, const std::string&, const Operands& ops) {
  std::string_view text = ops[0];
  if (text.substr(0, ops[1].size()) == ops[1]) text.remove_prefix(ops[1].size());
  return set_text(i, text);
}

int text_trimsuffix(interp* i, const std::string&, const Operands& ops) {
  std::string_view text = ops[0];
  if (text.size() >= ops[1].size() && text.substr(text.size() - ops[1].size()) == ops[1])
    text.remove_suffix(ops[1].size());
  return set_text(i, text);
}

// One line end off the end: CR LF, LF or CR.
int text_chomp(interp* i, const std::string&, const Operands& ops) {
  std::string_view text = ops[0];
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return set_text(i, text);
}

// ---- Characters ----

// replacechar text from to: each character of `from` becomes the character at
// the same place in `to`, as tr(1) does.
int text_replacechar(interp* i, const std::string& label, const Operands& ops) {
  const std::string &from = ops[1], &to = ops[2];
  if (from.empty() || from.size() != to.size()) return text_invalid_argument(i, label);
  std::string text = ops[0];
  for (char& c : text) {
    size_t at = from.find(c);
    if (at != std::string::npos) c = to[at];
  }
  return set_text(i, text);
}

// A folder path made ready for a name to follow. An empty path stays empty:
// a slash alone would name the root folder instead of the current one.
int text_addslash(interp* i, const std::string&, const Operands& ops) {
  const std::string& path = ops[0];
  if (path.empty() || path.back() == '/') return set_text(i, path);
  return set_text(i, path + "/");
}

// ---- Built by count ----

// makestr count ?char?: count copies of one character (default a space).
int text_makestr(interp* i, const std::string& label, const Operands& ops) {
  size_t n = 0;
  std::string fill = ops.size() > 1 ? ops[1] : " ";
  if (!count_operand(ops[0], n) || fill.size() != 1) return text_invalid_argument(i, label);
  if (n > text_limit(i)) return text_too_large(i, label);
  return set_text(i, std::string(n, fill[0]));
}

constexpr std::string_view kRandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// randomstr length ?chars?: characters drawn from chars (default letters and
// digits) by the generator `rnd` and `srand` share, so a seeded script makes
// the same texts again.
int text_randomstr(interp* i, const std::string& label, const Operands& ops) {
  size_t n = 0;
  std::string_view chars = ops.size() > 1 ? std::string_view(ops[1]) : kRandomAlphabet;
  if (!count_operand(ops[0], n) || chars.empty()) return text_invalid_argument(i, label);
  if (n > text_limit(i)) return text_too_large(i, label);
  korva::Mt19937& random = korvaScriptRandom();
  std::string out(n, ' ');
  int64_t top = static_cast<int64_t>(chars.size()) - 1;
  for (char& c : out) c = chars[static_cast<size_t>(random.range(0, top))];
  return set_text(i, out);
}

// ---- Lines and layout ----

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t from = 0;;) {
    size_t lf = text.find('\n', from);
    std::string_view line = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) return lines;
    from = lf + 1;
  }
}

// expand text ?tabsize?: each tab becomes the spaces up to the next tab stop
// (every 8 columns by default); columns start again after a line end.
int text_expand(interp* i, const std::string& label, const Operands& ops) {
  int64_t stop = 8;
  if (ops.size() > 1 && (!text_int_operand(ops[1], stop) || stop < 1 || stop > 1000))
    return text_invalid_argument(i, label);
  std::string out;
  size_t column = 0, limit = text_limit(i);
  for (char c : ops[0]) {
    if (c == '\t') {
      size_t pad = static_cast<size_t>(stop) - column % static_cast<size_t>(stop);
      out.append(pad, ' ');
      column += pad;
    } else {
      out += c;
      column = c == '\n' || c == '\r' ? 0 : column + 1;
    }
    if (out.size() > limit) return text_too_large(i, label);
  }
  return set_text(i, out);
}

// wrap text ?width?: each line of the text broken at blanks into lines of at
// most width characters (default 80); blank runs between the words of a line
// become one space, and a word longer than the width stands on a line of its
// own. Line ends come out as LF.
int text_wrap(interp* i, const std::string& label, const Operands& ops) {
  int64_t width = 80;
  if (ops.size() > 1 && (!text_int_operand(ops[1], width) || width < 1)) return text_invalid_argument(i, label);
  std::string out;
  bool first_line = true;
  for (std::string_view line : lines_of(ops[0])) {
    if (!first_line) out += '\n';
    first_line = false;
    size_t used = 0;  // characters on the output line so far
    for (size_t at = 0; at < line.size();) {
      while (at < line.size() && is_blank(line[at])) ++at;
      size_t end = at;
      while (end < line.size() && !is_blank(line[end])) ++end;
      if (end == at) break;
      size_t word = end - at;
      if (used > 0 && used + 1 + word > static_cast<uint64_t>(width)) {
        out += '\n';
        used = 0;
      } else if (used > 0) {
        out += ' ';
        ++used;
      }
      out.append(line.substr(at, word));
      used += word;
      at = end;
    }
  }
  if (out.size() > text_limit(i)) return text_too_large(i, label);
  return set_text(i, out);
}

// unwrap text: the lines of each paragraph joined into one with single
// spaces; an empty (or blank) line separates paragraphs and stays.
int text_unwrap(interp* i, const std::string&, const Operands& ops) {
  std::string out;
  bool in_paragraph = false, first_line = true;
  for (std::string_view line : lines_of(ops[0])) {
    size_t first = 0, last = line.size();
    while (first < last && is_blank(line[first])) ++first;
    while (last > first && is_blank(line[last - 1])) --last;
    if (first == last) {
      if (!first_line) out += '\n';
      in_paragraph = false;
    } else if (in_paragraph) {
      out += ' ';
      out.append(line.substr(first, last - first));
    } else {
      if (!first_line) out += '\n';
      out.append(line.substr(0, last));  // the paragraph keeps its indent
      in_paragraph = true;
    }
    first_line = false;
  }
  return set_text(i, out);
}

// ---- Into lists ----

// strsplit text separator: the parts between occurrences of the separator
// string (as `split -literal`); empty parts are kept.
int text_strsplit(interp* i, const std::string& label, const Operands& ops) {
  std::string list = korva::list_build(lists::split_parts(ops[0], ops[1], true));
  if (list.size() > text_limit(i)) return text_too_large(i, label);
  return set_text(i, list);
}

// strtok text ?delimiters?: the tokens between runs of delimiter characters
// (default blanks and line ends), as C's strtok hands them out one by one;
// there are no empty tokens.
int text_strtok(interp* i, const std::string& label, const Operands& ops) {
  std::string_view text = ops[0];
  std::string_view delims = ops.size() > 1 ? std::string_view(ops[1]) : std::string_view(" \t\r\n");
  std::string out;
  for (size_t at = 0; at < text.size();) {
    at = text.find_first_not_of(delims, at);
    if (at == std::string_view::npos) break;
    size_t end = std::min(text.find_first_of(delims, at), text.size());
    korva::list_append_element(out, text.substr(at, end - at));
    at = end;
  }
  if (out.size() > text_limit(i)) return text_too_large(i, label);
  return set_text(i, out);
}

// ---- append ----

bool too_long(interp* i, size_t have, std::string_view piece) {
  return piece.size() > i->max_value_bytes - std::min(have, i->max_value_bytes);
}

int value_too_long(interp* i, const char* cmd, const char* name) {
  return korvaError(i, cmd, "Value for '%s' longer than %zu bytes", name, i->max_value_bytes);
}

// append var ?value ...?: Tcl's append. The variable is made when missing;
// its new value is the result.
int cmd_append(interp* i, int argc, char** argv, void*) {
  const char* name = argv[1];
  // A plain variable of this frame grows in place, so that a loop of appends
  // does not copy the whole text each time.
  Var* v = korvaIsElementName(name) ? nullptr : korvaGetVar(i, name, -1);
  if (v && !v->link && v->type == VT_AUTO && !v->pointer && !v->constant) {
    size_t before = v->value.size();
    for (int k = 2; k < argc; ++k) {
      if (too_long(i, v->value.size(), argv[k])) {
        v->value.edit().resize(before);
        return value_too_long(i, argv[0], name);
      }
      v->value += argv[k];
    }
    v->length = static_cast<long>(v->value.size());
    v->modified = 1;
    return set_text(i, v->value.view());
  }
  std::string value;
  switch (lists::read_list_var(i, name, value)) {
    case lists::VarRead::ok:
    case lists::VarRead::missing:
      break;
    case lists::VarRead::constant:
      return korvaError(i, argv[0], "Can't change the constant '%s'", name);
    case lists::VarRead::other_kind:
      return korvaError(i, argv[0], "Variable '%s' does not hold a plain value", name);
  }
  for (int k = 2; k < argc; ++k) {
    if (too_long(i, value.size(), argv[k])) return value_too_long(i, argv[0], name);
    value += argv[k];
  }
  return korvaAccessVar(i, name, value.c_str(), 1) == KORVA_OK ? KORVA_OK : KORVA_ERROR;
}

const CommandDef kTextEditCommands[] = {
    text_command_row<text_addslash>("addslash", 2, 2,
        "addslash path -- the path with a / at its end (added only when missing; an empty path stays empty)"),
    {"append", cmd_append, 2, -1,
     "append var ?value ...? -- add the values to the end of the variable (made when missing); its new value"},
    text_command_row<text_chomp>("chomp", 2, 2,
        "chomp text -- the text without one line end (CR LF, LF or CR) at its end"),
    text_command_row<text_expand>("expand", 2, 3,
        "expand text ?tabsize? -- tabs replaced by spaces up to the next tab stop (every 8 columns by default)"),
    text_command_row<text_makestr>("makestr", 2, 3,
        "makestr count ?char? -- count copies of one character (default a space)"),
    text_command_row<text_randomstr>("randomstr", 2, 3,
        "randomstr length ?chars? -- random characters taken from chars (default letters and digits); srand "
        "repeats them"),
    text_command_row<text_replacechar>("replacechar", 4, 4,
        "replacechar text from to -- each character of from replaced by the one at the same place in to"),
    text_command_row<text_strsplit>("strsplit", 3, 3,
        "strsplit text separator -- a list of the parts between occurrences of the separator string (as split "
        "-literal)"),
    text_command_row<text_strtok>("strtok", 2, 3,
        "strtok text ?delimiters? -- a list of the tokens between runs of delimiter characters (default blanks and "
        "line ends)"),
    text_command_row<text_tolower>("tolower", 2, 2, "tolower text -- the text in lower case (ASCII letters)"),
    text_command_row<text_toupper>("toupper", 2, 2, "toupper text -- the text in upper case (ASCII letters)"),
    text_command_row<text_trim>("trim", 2, 3,
        "trim text ?chars? -- as string trim: the text without leading and trailing chars (default space and tab)"),
    text_command_row<text_trimprefix>("trimprefix", 3, 3,
        "trimprefix text prefix -- the text without the prefix when it begins with it"),
    text_command_row<text_trimsuffix>("trimsuffix", 3, 3,
        "trimsuffix text suffix -- the text without the suffix when it ends with it"),
    text_command_row<text_unwrap>("unwrap", 2, 2,
        "unwrap text -- the lines of each paragraph joined with single spaces; blank lines between paragraphs stay"),
    text_command_row<text_wrap>("wrap", 2, 3,
        "wrap text ?width? -- each line broken at blanks into lines of at most width characters (default 80)"),
};

}  // namespace

void register_text_edit_commands(interp* i) { korvaRegisterCommands(i, kTextEditCommands, "Text"); }
