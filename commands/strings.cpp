// The `string` command with its table of subcommands, the `-var` convention,
// and `escape` / `unescape`.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/strings_internal.h"
#include "commands/subcommands.h"
#include "expr/numbers.h"
#include "support/escape.h"

namespace {

// How a subcommand takes part in the `-var` convention.
enum class VarUse {
  none,     // operands are texts only
  leading,  // `string toupper -var name`: the variable is read and rewritten
  reads,    // `string length name -var`: the variable is read
  writes,   // `string trim name -var`: the variable is read and rewritten
};

// One `string` subcommand: the handler with its operand counts (not counting
// `-var`) and its part in the `-var` convention, as the dispatcher's row.
template <TextHandler Handler, VarUse Use, int MinOperands, int MaxOperands>
int run_text(interp* i, int argc, const korva::Value* objv, void*);

// With trim (1 to 2 operands, writes) the dispatcher accepts 3 to 5 words, from `string trim t` up
// to `string trim t chars -var`; a none row such as repeat gets no extra word.
template <TextHandler Handler, VarUse Use, int MinOperands, int MaxOperands>
constexpr SubcommandDef text_row(const char* name, const char* usage) {
  // The dispatcher counts whole commands; `-var` may add one word.
  return korvaValueCommand<run_text<Handler, Use, MinOperands, MaxOperands>>(
      name, MinOperands + 2, MaxOperands + 2 + (Use == VarUse::none ? 0 : 1), usage);
}

// Only the texts a subcommand hands back in changed form are written back:
// a length or a yes/no answer stored over the text would destroy it.
const SubcommandDef kSubcommands[] = {
    text_row<text_tolower, VarUse::leading, 1, 1>("tolower",
                                              "tolower text | -var name -- the text in lower case"),
    text_row<text_toupper, VarUse::leading, 1, 1>("toupper",
                                              "toupper text | -var name -- the text in upper case"),
    text_row<text_length, VarUse::reads, 1, 1>("length",
                                              "length text ?-var? -- the number of bytes"),
    text_row<text_isempty, VarUse::reads, 1, 1>("isempty",
                                              "isempty text ?-var? -- 1 when the text is empty"),
    text_row<text_trim, VarUse::writes, 1, 2>("trim",
                                              "trim text ?chars? ?-var? -- the text without leading and trailing chars (space and tab)"),
    text_row<text_trimleft, VarUse::writes, 1, 2>("trimleft",
                                              "trimleft text ?chars? ?-var? -- the text without leading chars (space)"),
    text_row<text_trimright, VarUse::writes, 1, 2>("trimright",
                                              "trimright text ?chars? ?-var? -- the text without trailing chars (space)"),
    text_row<text_totitle, VarUse::writes, 1, 1>("totitle",
                                              "totitle text ?-var? -- the text in lower case with its first character in upper case"),
    text_row<text_initcaps, VarUse::writes, 1, 1>("initcaps",
                                              "initcaps text ?-var? -- the text in lower case with each blank-separated word capitalised"),
    text_row<text_is_alpha, VarUse::reads, 1, 1>("is_alpha",
                                              "is_alpha text ?-var? -- 1 when every character is a letter"),
    text_row<text_is_alnum, VarUse::reads, 1, 1>("is_alnum",
                                              "is_alnum text ?-var? -- 1 when every character is a letter or digit"),
    text_row<text_repeat, VarUse::none, 2, 2>("repeat",
                                              "repeat text count -- the text count times (empty below 1; at most 64 MiB)"),
    text_row<text_reverse, VarUse::writes, 1, 1>("reverse",
                                              "reverse text ?-var? -- the text back to front"),
    text_row<text_equal, VarUse::reads, 2, 2>("equal",
                                              "equal a b ?-var? -- 1 when the texts are equal byte for byte"),
    text_row<text_index, VarUse::reads, 2, 2>("index",
                                              "index text n ?-var? -- the character at position n (from 0)"),
    text_row<text_range, VarUse::none, 3, 3>("range",
                                              "range text first last -- the characters first to last inclusive (from 0; either may be end)"),
    text_row<text_left, VarUse::none, 2, 2>("left",
                                              "left text n -- as the command left"),
    text_row<text_mids, VarUse::none, 2, 3>("mids",
                                              "mids text start ?length? -- as the command mids"),
    text_row<text_right, VarUse::none, 2, 2>("right",
                                              "right text n -- as the command right"),
    text_row<text_match, VarUse::none, 2, 3>("match",
                                              "match ?-nocase? pattern text -- as the command match"),
    text_row<text_slice, VarUse::none, 2, 3>("slice",
                                              "slice text start ?end? -- as the command slice"),
    text_row<text_to_wchar, VarUse::none, 1, 1>("to_wchar",
                                              "to_wchar text -- not available on this platform"),
    text_row<text_map, VarUse::none, 2, 3>("map",
                                              "map ?-nocase? mapping text -- as the command map"),
    text_row<text_toarray, VarUse::none, 2, 2>("toarray",
                                              "toarray text name -- the text's lines as the new array name (0, 1, ...); the number of lines"),
    text_row<text_replace, VarUse::none, 3, 5>("replace",
                                              "replace text old new ?-noescape? -- every old replaced by new (both unescaped unless -noescape)"),
};

// Subcommand names are matched ignoring ASCII case, so `string TRIM` reaches the trim row.
constexpr SubcommandTable kStringTable = korvaSubcommandTable(
    kSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::whole_command, [](interp* i, int, char** argv) {
      return korvaError(i, (std::string(argv[0]) + " " + argv[1]).c_str(), "Unhandled command");
    });

// The value of a plain scalar variable (or an existing array element).
bool scalar_value(interp* i, const std::string& name, korva::Value& out) {
  if (name.empty()) return false;
  // A '(' after the first byte marks an array element, read through korvaAccessVar, which leaves
  // the value in i->result; a missing element gives false, so the name stays literal text.
  if (std::strchr(name.c_str() + 1, '(')) {
    if (korvaAccessVar(i, name.c_str(), nullptr, 0) != KORVA_OK) return false;
    out = i->result;
    return true;
  }
  // Only a plain VT_AUTO variable counts; a linked one must link to VT_AUTO or, when it carries an
  // element key, to an array. Anything else is refused and the name is used as text.
  Var* v = korvaGetVar(i, name.c_str(), -1);
  if (!v || v->type != VT_AUTO || v->pointer) return false;
  if (v->link && v->link->type != VT_AUTO && !(v->has_element_key && v->link->type == VT_ARRAY)) return false;
  out = v->value;
  return true;
}

// Finds the `-var` word, if any, takes it out of the operands, and puts the
// variable's value in place of its name. Returns the name when the variable
// is bound (empty otherwise: the name stays as the literal text).
std::string bind_variable(interp* i, VarUse use, int min_operands, Operands& ops) {
  std::string name;
  // The leading form needs a name after `-var`: `string toupper -var` has one operand, so '-var'
  // is the text and the answer is '-VAR'.
  if (use == VarUse::leading && ops.size() >= 2 && ops[0] == "-var") {
    ops.drop_first();
    name = ops[0];
  } else if ((use == VarUse::reads || use == VarUse::writes) && ops.size() > static_cast<size_t>(min_operands) &&
             ops.back() == "-var") {
    ops.drop_last();
    name = ops[0];
  }
  if (name.empty()) return name;
  korva::Value value;
  // The `-var` word is already gone here, so an unbound name becomes the operand itself: `string
  // trim nosuch -var` trims the text 'nosuch' and writes nothing back.
  if (!scalar_value(i, name, value)) return std::string();
  ops.bind_first(std::move(value));
  return name;
}

int write_back(interp* i, const std::string& label, const std::string& name) {
  Var* v = korvaGetVar(i, name.c_str(), -1);
  if (v && v->constant) return korvaError(i, label.c_str(), "Can't assign to const '%s'", name.c_str());
  // Only an existing constant is refused above; the handler's answer is copied before the write,
  // since korvaAccessVar leaves its own answer in i->result, as scalar_value relies on.
  std::string value = i->result;
  return korvaAccessVar(i, name.c_str(), value.c_str(), 1);
}

template <TextHandler Handler, VarUse Use, int MinOperands, int MaxOperands>
int run_text(interp* i, int argc, const korva::Value* objv, void*) {
  // The label keeps the words as typed, so `STRING Trim` reports as 'STRING Trim'.
  std::string label = objv[0].text() + " " + objv[1].text();
  Operands ops(objv + 2, static_cast<size_t>(argc - 2));
  std::string name = bind_variable(i, Use, MinOperands, ops);
  int count = static_cast<int>(ops.size());
  // Counts are checked after `-var` is removed, against the handler's own range: `string trim a b
  // c` has three operands, above trim's two, and gets the table's wrong-count report.
  if (count < MinOperands || count > MaxOperands) {
    std::vector<char*> argv = korvaTextWords(argc, objv);
    // The row is looked up again by the typed name the dispatcher has just matched; the report
    // wants char* words, hence korvaTextWords.
    return korvaSubcommandWrongCount(i, kStringTable, *korvaFindSubcommand(kStringTable, objv[1].c_str()), argc,
                                     argv.data());
  }
  int code = Handler(i, label, ops);
  bool rewrite = Use == VarUse::leading || Use == VarUse::writes;
  // Only leading and writes rows store back, and only after success with a bound name: `string
  // toupper -var s` with s = ab answers AB and sets s to AB, while `string length s -var` leaves s
  // alone.
  if (code != KORVA_OK || name.empty() || !rewrite) return code;
  return write_back(i, label, name);
}

int cmd_string(interp* i, int argc, const korva::Value* objv, void*) {
  return korvaDispatchSubcommandValues(i, kStringTable, argc, objv);
}

int cmd_escape(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korva::escape_text(argv[1]));
  return KORVA_OK;
}

int cmd_unescape(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korva::unescape_text(argv[1]));
  return KORVA_OK;
}

// escape and unescape take exactly one operand; string takes a subcommand and at least one word,
// its upper bound left to each row's own count.
const CommandDef kStringCommands[] = {
    {"escape", cmd_escape, 2, 2,
     "escape text -- the text with each backslash doubled and a backslash before $ [ ] { }"},
    korvaValueCommand<cmd_string>("string", 3, -1,
     "string subcommand ... -- text work; subcommands (any case): tolower toupper length isempty trim trimleft "
     "trimright totitle initcaps is_alpha is_alnum repeat reverse equal index range left mids right match slice "
     "to_wchar map toarray replace; -var names a variable"),
    {"unescape", cmd_unescape, 2, 2,
     "unescape text -- the text with backslash escapes resolved (\\r \\n \\t; \\x gives x)"},
};

}  // namespace

// Checks the text's shape before korvaReadInt reads it: 0x or &h with 1 to 16 hex digits, 0b or &b
// with 1 to 64 binary digits, 0o with any number of octal digits, otherwise blanks, an optional
// sign and decimal digits. A prefix takes no sign and nothing may trail: '  -42' passes the check,
// '42 ' and '0x' do not.
bool text_int_operand(const std::string& text, int64_t& value) {
  auto all_in = [](const char* p, const char* digits, size_t most) {
    size_t n = 0;
    for (; *p; ++p, ++n)
      if (!std::strchr(digits, *p)) return false;
    return n > 0 && n <= most;
  };
  const char* s = text.c_str();
  // The second byte is lowered by setting bit 0x20, so '0X' and '&H' match too; for the one-byte
  // text '0' it becomes a space, which matches no prefix, and '0' is checked as decimal.
  char c1 = s[0] ? static_cast<char>(s[1] | 0x20) : 0;
  bool ok;
  if ((s[0] == '0' && c1 == 'x') || (s[0] == '&' && c1 == 'h'))
    ok = all_in(s + 2, "0123456789abcdefABCDEF", 16);
  else if ((s[0] == '0' || s[0] == '&') && c1 == 'b')
    ok = all_in(s + 2, "01", 64);
  else if (s[0] == '0' && c1 == 'o')
    ok = all_in(s + 2, "01234567", SIZE_MAX);
  else {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '+' || *s == '-') ++s;
    ok = all_in(s, "0123456789", SIZE_MAX);
  }
  // korvaReadInt gets the whole original text, leading blanks included.
  return ok && korvaReadInt(text.c_str(), value);
}

int text_invalid_argument(interp* i, const std::string& label) {
  return korvaError(i, label.c_str(), "Invalid argument");
}

int text_too_large(interp* i, const std::string& label) {
  return korvaError(i, label.c_str(), "Result would pass the limit of %zu bytes", text_limit(i));
}

// The smaller of 64 MiB and the interpreter's own limit on value size.
size_t text_limit(interp* i) { return std::min(kMaxTextResult, i->max_value_bytes); }

void register_string_commands(interp* i) {
  korvaRegisterCommands(i, kStringCommands, "Text");
  // left, right, mids, slice, match and map are registered as commands of their own as well as
  // being rows of the string table.
  register_text_slice_commands(i);
}
