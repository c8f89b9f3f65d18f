// The subcommands that belong to `string` alone: case, trimming, tests,
// repeat, reverse, equal, index, range, toarray and replace.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/arrays_internal.h"
#include "commands/strings_internal.h"
#include "support/escape.h"

namespace {

// Letters are the ASCII letters only: a byte above 127 is part of some
// encoding the interpreter does not know, so it is never changed or counted.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_upper(c) || is_lower(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string lowered(std::string text) {
  for (char& c : text) c = to_lower(c);
  return text;
}

// A case change hands back the operand itself when it has nothing to change.
template <bool (*Changes)(char), char (*Change)(char)>
int changed_case(interp* i, const Operands& ops) {
  const std::string& text = ops[0];
  if (std::none_of(text.begin(), text.end(), Changes)) {
    korvaSetResult(i, ops.value(0));
    return KORVA_OK;
  }
  std::string out = text;
  for (char& c : out) c = Change(c);
  return text_result(i, std::move(out));
}

int set_flag(interp* i, bool yes) {
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

int set_text(interp* i, std::string&& text) { return text_result(i, std::move(text)); }

// A part of operand `k`: the operand itself (shared) when it is the whole.
int set_part(interp* i, const Operands& ops, size_t k, size_t from, size_t count) {
  const std::string& text = ops[k];
  if (from == 0 && count >= text.size()) {
    korvaSetResult(i, ops.value(k));
    return KORVA_OK;
  }
  korvaSetResult(i, korva::Value(std::string_view(text).substr(from, count)));
  return KORVA_OK;
}

enum class Ends { left, right, both };

int trim(interp* i, const Operands& ops, Ends ends, const char* default_chars) {
  const std::string& text = ops[0];
  std::string_view chars = ops.size() > 1 ? std::string_view(ops[1]) : std::string_view(default_chars);
  size_t first = 0, last = text.size();
  if (ends != Ends::right)
    while (first < last && chars.find(text[first]) != std::string_view::npos) ++first;
  if (ends != Ends::left)
    while (last > first && chars.find(text[last - 1]) != std::string_view::npos) --last;
  return set_part(i, ops, 0, first, last - first);
}

// A bound of `range`: a position, or "end" for the last character.
bool range_bound(const std::string& word, int64_t end, int64_t& at) {
  if (word == "end") {
    at = end;
    return true;
  }
  return text_int_operand(word, at);
}

// Appends to a result that must stay within `limit` bytes.
bool append_bounded(std::string& out, std::string_view piece, size_t limit) {
  if (piece.size() > limit - out.size()) return false;
  out += piece;
  return true;
}

}  // namespace

int text_tolower(interp* i, const std::string&, const Operands& ops) {
  return changed_case<is_upper, to_lower>(i, ops);
}

int text_toupper(interp* i, const std::string&, const Operands& ops) {
  return changed_case<is_lower, to_upper>(i, ops);
}

int text_length(interp* i, const std::string&, const Operands& ops) {
  korvaSetResult(i, korva::Value::of_int(static_cast<int64_t>(ops[0].size())));
  return KORVA_OK;
}

int text_isempty(interp* i, const std::string&, const Operands& ops) { return set_flag(i, ops[0].empty()); }

int text_trim(interp* i, const std::string&, const Operands& ops) { return trim(i, ops, Ends::both, " \t"); }
int text_trimleft(interp* i, const std::string&, const Operands& ops) { return trim(i, ops, Ends::left, " "); }
int text_trimright(interp* i, const std::string&, const Operands& ops) { return trim(i, ops, Ends::right, " "); }

int text_totitle(interp* i, const std::string&, const Operands& ops) {
  std::string text = lowered(ops[0]);
  if (!text.empty()) text[0] = to_upper(text[0]);
  return set_text(i, std::move(text));
}

// A word is a run of characters between blanks, so "o'neil" and "it's" keep
// their inner letters small; only the word's first character is raised.
int text_initcaps(interp* i, const std::string&, const Operands& ops) {
  std::string text = lowered(ops[0]);
  bool word_start = true;
  for (char& c : text) {
    if (word_start) c = to_upper(c);
    word_start = is_blank(c);
  }
  return set_text(i, std::move(text));
}

int text_is_alpha(interp* i, const std::string&, const Operands& ops) {
  return set_flag(i, std::all_of(ops[0].begin(), ops[0].end(), is_letter));
}

int text_is_alnum(interp* i, const std::string&, const Operands& ops) {
  return set_flag(i, std::all_of(ops[0].begin(), ops[0].end(), [](char c) { return is_letter(c) || is_digit(c); }));
}

int text_repeat(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t count = 0;
  if (!text_int_operand(ops[1], count)) return text_invalid_argument(i, label);
  if (count < 1 || text.empty()) return set_text(i, "");
  if (static_cast<uint64_t>(count) > text_limit(i) / text.size()) return text_too_large(i, label);
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) out += text;
  return set_text(i, std::move(out));
}

int text_reverse(interp* i, const std::string&, const Operands& ops) {
  return set_text(i, std::string(ops[0].rbegin(), ops[0].rend()));
}

int text_equal(interp* i, const std::string&, const Operands& ops) { return set_flag(i, ops[0] == ops[1]); }

int text_index(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t at = 0;
  if (!text_int_operand(ops[1], at) || at < 0 || static_cast<uint64_t>(at) >= text.size())
    return text_invalid_argument(i, label);
  return set_part(i, ops, 0, static_cast<size_t>(at), 1);
}

int text_range(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t end = static_cast<int64_t>(text.size()) - 1, first = 0, last = 0;
  for (size_t k = 1; k <= 2; ++k)
    if (!range_bound(ops[k], end, k == 1 ? first : last))
      return korvaError(i, label.c_str(), "Invalid argument '%s'", ops[k].c_str());
  first = std::max<int64_t>(first, 0);
  last = std::min(last, end);
  if (first > last) return set_text(i, "");
  return set_part(i, ops, 0, static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

// The text's lines become elements 0, 1, 2 ...: a line's CR LF or LF ending is
// not part of it, and a line end at the very end starts no further element.
int text_toarray(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  const char* name = ops[1].c_str();
  if (!*name || std::strchr(name, '(')) return text_invalid_argument(i, label);
  if (array_named(i, name)) return korvaError(i, label.c_str(), "Array '%s' exists", name);
  if (korvaGetVar(i, name, -1)) return korvaError(i, label.c_str(), "Variable '%s' exists", name);
  if (!korvaArrayCreate(i, name, 0, false)) return korvaError(i, label.c_str(), "Failed to create array '%s'", name);
  long count = 0;
  for (size_t from = 0; from < text.size(); ++count) {
    size_t lf = text.find('\n', from);
    size_t stop = lf == std::string::npos ? text.size() : lf;
    size_t line_end = stop > from && text[stop - 1] == '\r' ? stop - 1 : stop;
    std::string line = text.substr(from, line_end - from);
    if (korvaArrayElementSet(i, name, std::to_string(count).c_str(), line.c_str(), false, false) != KORVA_OK)
      return KORVA_ERROR;
    from = lf == std::string::npos ? text.size() : lf + 1;
  }
  korvaSetResult(i, korva::Value::of_int(count));
  return KORVA_OK;
}

int text_replace(interp* i, const std::string& label, const Operands& ops) {
  bool unescape = true;
  for (size_t k = 3; k < ops.size(); ++k) {
    if (ops[k] == "-noescape") {
      unescape = false;
    } else if (ops[k] == "-glob") {
      korvaReportError(i, "%s: %s not implemented\r\n", label.c_str(), ops[k].c_str());
      return KORVA_ERROR;
    } else {
      return text_invalid_argument(i, label);
    }
  }
  const std::string& text = ops[0];
  std::string from = unescape ? korva::unescape_text(ops[1]) : ops[1];
  std::string to = unescape ? korva::unescape_text(ops[2]) : ops[2];
  // An empty pattern occurs everywhere and nowhere: the text stays as it is.
  if (from.empty()) return set_part(i, ops, 0, 0, text.size());
  std::string out;
  size_t at = 0, limit = text_limit(i);
  for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
    if (!append_bounded(out, std::string_view(text).substr(at, hit - at), limit) ||
        !append_bounded(out, to, limit))
      return text_too_large(i, label);
  if (!append_bounded(out, std::string_view(text).substr(at), limit)) return text_too_large(i, label);
  return set_text(i, std::move(out));
}
