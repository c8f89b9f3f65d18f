// Finding things in a text: positions (instr, rinstr), the pieces before and
// after a marker (strto, stripto and their right-hand twins), the tails that
// C's strstr and strchr point at, counts, comparison, length, last character,
// and `mid`, the BASIC name of `mids`.
//
// Positions count from 1, as `mids`/`mid` take them, so that
// `mid $t [instr $t x]` starts at the x; 0 means "not there".
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/families.h"
#include "commands/strings_internal.h"
#include "support/ascii_compare.h"

namespace {

int set_text(interp* i, std::string_view text) {
  korvaSetResult(i, std::string(text));
  return KORVA_OK;
}

int set_number(interp* i, uint64_t n) { return set_text(i, std::to_string(n)); }

// A start position (from 1) inside or just past the text; false for a
// position below 1 or no number.
bool start_operand(const std::string& word, int64_t& at) { return text_int_operand(word, at) && at >= 1; }

// instr text search ?start?: where search first occurs at or after start.
int text_instr(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t start = 1;
  if (ops.size() > 2 && !start_operand(ops[2], start)) return text_invalid_argument(i, label);
  if (ops[1].empty() || static_cast<uint64_t>(start) > text.size()) return set_number(i, 0);
  size_t hit = text.find(ops[1], static_cast<size_t>(start - 1));
  return set_number(i, hit == std::string::npos ? 0 : hit + 1);
}

// rinstr text search ?start?: where search last begins at or before start
// (default the whole text).
int text_rinstr(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  int64_t start = static_cast<int64_t>(text.size());
  if (ops.size() > 2 && !start_operand(ops[2], start)) return text_invalid_argument(i, label);
  if (ops[1].empty() || text.empty()) return set_number(i, 0);
  size_t from = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(start), text.size()) - 1);
  size_t hit = text.rfind(ops[1], from);
  return set_number(i, hit == std::string::npos ? 0 : hit + 1);
}

enum class Side { first, last };

size_t find_marker(const std::string& text, const std::string& marker, Side side) {
  return side == Side::first ? text.find(marker) : text.rfind(marker);
}

// The text before the marker (all of it when the marker is absent).
template <Side S>
int text_before(interp* i, const std::string&, const Operands& ops) {
  size_t hit = find_marker(ops[0], ops[1], S);
  return set_text(i, hit == std::string::npos ? std::string_view(ops[0]) : std::string_view(ops[0]).substr(0, hit));
}

// The text after the marker, the marker stripped with what precedes it (all
// of the text when the marker is absent).
template <Side S>
int text_after(interp* i, const std::string&, const Operands& ops) {
  size_t hit = find_marker(ops[0], ops[1], S);
  if (hit == std::string::npos) return set_text(i, ops[0]);
  return set_text(i, std::string_view(ops[0]).substr(hit + ops[1].size()));
}

// The tail from the marker on, marker included (empty when it is absent): the
// text C's strstr/strrchr would point at.
template <Side S>
int text_tail(interp* i, const std::string&, const Operands& ops) {
  size_t hit = find_marker(ops[0], ops[1], S);
  return set_text(i, hit == std::string::npos ? std::string_view() : std::string_view(ops[0]).substr(hit));
}

int text_strchr(interp* i, const std::string& label, const Operands& ops) {
  if (ops[1].size() != 1) return text_invalid_argument(i, label);
  return text_tail<Side::first>(i, label, ops);
}

// charcount text chars: how many characters of the text are any of chars.
int text_charcount(interp* i, const std::string&, const Operands& ops) {
  std::string_view chars = ops[1];
  uint64_t n = static_cast<uint64_t>(
      std::count_if(ops[0].begin(), ops[0].end(), [&](char c) { return chars.find(c) != std::string_view::npos; }));
  return set_number(i, n);
}

// cmp ?-nocase? a b (the option may also come last): -1, 0 or 1 as a sorts
// before, with or after b, byte by byte.
int text_cmp(interp* i, const std::string& label, const Operands& ops) {
  bool nocase = false;
  size_t a = 0;
  if (ops.size() == 3) {
    if (ops[0] == "-nocase") a = 1;
    else if (ops[2] != "-nocase") return text_invalid_argument(i, label);
    nocase = true;
  }
  int order = korva::text_compare(ops[a].c_str(), ops[a + 1].c_str(), SIZE_MAX, nocase);
  return set_text(i, order < 0 ? "-1" : order > 0 ? "1" : "0");
}

int text_len(interp* i, const std::string&, const Operands& ops) { return set_number(i, ops[0].size()); }

int text_lastchar(interp* i, const std::string&, const Operands& ops) {
  const std::string& text = ops[0];
  return set_text(i, text.empty() ? std::string_view() : std::string_view(text).substr(text.size() - 1));
}

const CommandDef kTextSearchCommands[] = {
    text_command_row<text_charcount>("charcount", 3, 3,
        "charcount text chars -- how many characters of the text are one of chars"),
    text_command_row<text_cmp>("cmp", 3, 4,
        "cmp ?-nocase? a b -- -1, 0 or 1 as a sorts before, equal to or after b (byte order)"),
    text_command_row<text_instr>("instr", 3, 4,
        "instr text search ?start? -- the position (from 1) where search first occurs at or after start; 0 when "
        "it does not"),
    text_command_row<text_lastchar>("lastchar", 2, 2, "lastchar text -- the last character (empty for an empty text)"),
    text_command_row<text_len>("len", 2, 2, "len text -- the number of bytes"),
    text_command_row<text_mids>("mid", 3, 4,
        "mid text start ?length? -- as mids: the characters from position start (the first is 1)"),
    text_command_row<text_rinstr>("rinstr", 3, 4,
        "rinstr text search ?start? -- the position (from 1) where search last begins at or before start; 0 when "
        "it does not occur"),
    text_command_row<text_strchr>("strchr", 3, 3,
        "strchr text char -- the text from the first char on; empty when there is none"),
    text_command_row<text_after<Side::first>>("stripto", 3, 3,
        "stripto text marker -- the text after the first marker (all of it when there is none)"),
    text_command_row<text_after<Side::last>>("striptor", 3, 3,
        "striptor text marker -- the text after the last marker (all of it when there is none)"),
    text_command_row<text_tail<Side::first>>("strstr", 3, 3,
        "strstr text search -- the text from the first occurrence of search on; empty when there is none"),
    text_command_row<text_tail<Side::last>>("strstrr", 3, 3,
        "strstrr text search -- the text from the last occurrence of search on; empty when there is none"),
    text_command_row<text_before<Side::first>>("strto", 3, 3,
        "strto text marker -- the text before the first marker (all of it when there is none)"),
    text_command_row<text_before<Side::last>>("strtor", 3, 3,
        "strtor text marker -- the text before the last marker (all of it when there is none)"),
};

}  // namespace

void register_text_search_commands(interp* i) { korvaRegisterCommands(i, kTextSearchCommands, "Text"); }
