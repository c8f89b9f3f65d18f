// The text commands that `string` also offers as subcommands: left, right,
// mids, slice, match and map, each a command of its own too.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "commands/strings_internal.h"
#include "support/glob.h"
#include "support/list_text.h"
#include "support/ascii_compare.h"

namespace {

int set_text(interp* i, std::string&& text) { return text_result(i, std::move(text)); }

// A count of characters: an integer that is not negative.
bool count_operand(const std::string& text, int64_t& n) { return text_int_operand(text, n) && n >= 0; }

size_t clamp_to(int64_t n, size_t size) {
  return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), size));
}

// A position of `slice`: from the start, or from the end when negative,
// held inside the text.
size_t slice_position(int64_t at, size_t size) {
  if (at < 0) {
    uint64_t back = static_cast<uint64_t>(-(at + 1)) + 1;  // -at without overflow
    return back >= size ? 0 : size - static_cast<size_t>(back);
  }
  return clamp_to(at, size);
}

// The operands after a leading "-nocase"; false when a leading word is
// another option.
bool split_nocase(const Operands& ops, size_t wanted, bool& nocase, size_t& first) {
  nocase = ops.size() > wanted;
  first = nocase ? 1 : 0;
  return !nocase || ops[0] == "-nocase";
}

bool same_at(std::string_view text, size_t at, std::string_view key, bool nocase) {
  if (key.size() > text.size() - at) return false;
  // Most keys differ from the text in their first byte.
  if (!nocase && key[0] != text[at]) return false;
  std::string_view part = text.substr(at, key.size());
  return nocase ? korva::text_compare(part.data(), key.data(), key.size(), true) == 0 : part == key;
}

}  // namespace

int text_left(interp* i, const std::string& label, const Operands& ops) {
  int64_t n = 0;
  if (!count_operand(ops[1], n)) return text_invalid_argument(i, label);
  return set_text(i, ops[0].substr(0, clamp_to(n, ops[0].size())));
}

int text_right(interp* i, const std::string& label, const Operands& ops) {
  int64_t n = 0;
  if (!count_operand(ops[1], n)) return text_invalid_argument(i, label);
  const std::string& text = ops[0];
  return set_text(i, text.substr(text.size() - clamp_to(n, text.size())));
}

// Positions count from 1 here, unlike `slice` and `string range`.
int text_mids(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t start = 0, length = static_cast<int64_t>(text.size());
  if (!text_int_operand(ops[1], start) || start < 1) return text_invalid_argument(i, label);
  if (ops.size() > 2 && !count_operand(ops[2], length)) return text_invalid_argument(i, label);
  if (static_cast<uint64_t>(start) > text.size()) return set_text(i, "");
  return set_text(i, text.substr(static_cast<size_t>(start - 1), clamp_to(length, text.size())));
}

// Zero-based, the end position not included, negative positions counted back
// from the end: `slice abcdef 1 3` is "bc", `slice abcdef -2` is "ef".
int text_slice(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t start = 0, end = static_cast<int64_t>(text.size());
  if (!text_int_operand(ops[1], start)) return text_invalid_argument(i, label);
  if (ops.size() > 2 && !text_int_operand(ops[2], end)) return text_invalid_argument(i, label);
  size_t from = slice_position(start, text.size()), to = slice_position(end, text.size());
  return set_text(i, from < to ? text.substr(from, to - from) : std::string());
}

int text_match(interp* i, const std::string& label, const Operands& ops) {
  bool nocase = false;
  size_t first = 0;
  if (!split_nocase(ops, 2, nocase, first)) return text_invalid_argument(i, label);
  bool yes = korva::glob_match(ops[first].c_str(), ops[first + 1].c_str(), nocase);
  return set_text(i, yes ? "1" : "0");
}

// At each position the first key of the mapping that matches there is
// replaced by its value and the scan goes on after it; replaced text is never
// scanned again.
int text_map(interp* i, const std::string& label, const Operands& ops) {
  bool nocase = false;
  size_t first = 0;
  if (!split_nocase(ops, 2, nocase, first)) return text_invalid_argument(i, label);
  // The mapping's list form is kept with its value: a mapping written in the
  // script is split once, not at every call.
  const std::vector<korva::Value>& pairs = ops.value(first).list();
  if (pairs.size() % 2 != 0) return text_invalid_argument(i, label);
  std::string_view text = ops[first + 1];
  // The bytes a key starts with (both cases with -nocase): a run of other
  // bytes is copied as it is, without trying every key at each of them.
  bool starts[256] = {};
  for (size_t k = 0; k < pairs.size(); k += 2) {
    if (pairs[k].empty()) continue;
    char c = pairs[k].view()[0];
    starts[static_cast<unsigned char>(c)] = true;
    if (nocase) {
      char lower = korva::ascii_lower(c);
      starts[static_cast<unsigned char>(lower)] = true;
      if (lower >= 'a' && lower <= 'z') starts[static_cast<unsigned char>(lower - 'a' + 'A')] = true;
    }
  }
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t run = at;
    while (run < text.size() && !starts[static_cast<unsigned char>(text[run])]) ++run;
    if (run > at) {
      if (run - at > text_limit(i) - out.size()) return text_too_large(i, label);
      out.append(text.substr(at, run - at));
      at = run;
      continue;
    }
    size_t k = 0;
    while (k < pairs.size() && (pairs[k].empty() || !same_at(text, at, pairs[k].view(), nocase))) k += 2;
    std::string_view piece = k < pairs.size() ? pairs[k + 1].view() : text.substr(at, 1);
    if (piece.size() > text_limit(i) - out.size()) return text_too_large(i, label);
    out += piece;
    at += k < pairs.size() ? pairs[k].size() : 1;
  }
  return set_text(i, std::move(out));
}

// Wide-character text belongs to the original platform's API; nothing here
// could take it.
int text_to_wchar(interp* i, const std::string& label, const Operands&) {
  return korvaError(i, label.c_str(), "Not implemented on this platform");
}

namespace {

const CommandDef kSliceCommands[] = {
    text_command_row<text_left>("left", 3, 3, "left text n -- the first n characters of the text"),
    text_command_row<text_map>("map", 3, 4,
        "map ?-nocase? mapping text -- replace each key of the list {key value ...} found in the text by its value"),
    text_command_row<text_match>("match", 3, 4,
        "match ?-nocase? pattern text -- 1 when the glob pattern (* ? [set] \\x) matches the whole text"),
    text_command_row<text_mids>("mids", 3, 4,
        "mids text start ?length? -- the characters from position start (the first is 1), to the end or length of "
        "them"),
    text_command_row<text_right>("right", 3, 3, "right text n -- the last n characters of the text"),
    text_command_row<text_slice>("slice", 3, 4,
        "slice text start ?end? -- the characters from start up to, not including, end (from 0; negative counts "
        "from the end)"),
};

}  // namespace

void register_text_slice_commands(interp* i) { korvaRegisterCommands(i, kSliceCommands, "Text"); }
