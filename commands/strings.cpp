// The `string` command with its table of subcommands, the `-var` convention,
// and `escape` / `unescape`.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "commands/strings_internal.h"
#include "expr/numbers.h"
#include "platform/console.h"
#include "support/escape.h"

namespace {

// How a subcommand takes part in the `-var` convention.
enum class VarUse {
  none,     // operands are texts only
  leading,  // `string toupper -var name`: the variable is read and rewritten
  reads,    // `string length name -var`: the variable is read
  writes,   // `string trim name -var`: the variable is read and rewritten
};

struct StringSubcommand {
  const char* name;
  TextHandler handler;
  int min_operands;  // the words after the subcommand, not counting `-var`
  int max_operands;
  VarUse var;
  const char* usage;
};

// Only the texts a subcommand hands back in changed form are written back:
// a length or a yes/no answer stored over the text would destroy it.
const StringSubcommand kSubcommands[] = {
    {"tolower", text_tolower, 1, 1, VarUse::leading, "string tolower text | -var name -- the text in lower case"},
    {"toupper", text_toupper, 1, 1, VarUse::leading, "string toupper text | -var name -- the text in upper case"},
    {"length", text_length, 1, 1, VarUse::reads, "string length text ?-var? -- the number of bytes"},
    {"isempty", text_isempty, 1, 1, VarUse::reads, "string isempty text ?-var? -- 1 when the text is empty"},
    {"trim", text_trim, 1, 2, VarUse::writes,
     "string trim text ?chars? ?-var? -- the text without leading and trailing chars (space and tab)"},
    {"trimleft", text_trimleft, 1, 2, VarUse::writes,
     "string trimleft text ?chars? ?-var? -- the text without leading chars (space)"},
    {"trimright", text_trimright, 1, 2, VarUse::writes,
     "string trimright text ?chars? ?-var? -- the text without trailing chars (space)"},
    {"totitle", text_totitle, 1, 1, VarUse::writes,
     "string totitle text ?-var? -- the text in lower case with its first character in upper case"},
    {"initcaps", text_initcaps, 1, 1, VarUse::writes,
     "string initcaps text ?-var? -- the text in lower case with each blank-separated word capitalised"},
    {"is_alpha", text_is_alpha, 1, 1, VarUse::reads,
     "string is_alpha text ?-var? -- 1 when every character is a letter"},
    {"is_alnum", text_is_alnum, 1, 1, VarUse::reads,
     "string is_alnum text ?-var? -- 1 when every character is a letter or digit"},
    {"repeat", text_repeat, 2, 2, VarUse::none,
     "string repeat text count -- the text count times (empty below 1; at most 64 MiB)"},
    {"reverse", text_reverse, 1, 1, VarUse::writes, "string reverse text ?-var? -- the text back to front"},
    {"equal", text_equal, 2, 2, VarUse::reads, "string equal a b ?-var? -- 1 when the texts are equal byte for byte"},
    {"index", text_index, 2, 2, VarUse::reads, "string index text n ?-var? -- the character at position n (from 0)"},
    {"range", text_range, 3, 3, VarUse::none,
     "string range text first last -- the characters first to last inclusive (from 0; either may be end)"},
    {"left", text_left, 2, 2, VarUse::none, "string left text n -- as the command left"},
    {"mids", text_mids, 2, 3, VarUse::none, "string mids text start ?length? -- as the command mids"},
    {"right", text_right, 2, 2, VarUse::none, "string right text n -- as the command right"},
    {"match", text_match, 2, 3, VarUse::none, "string match ?-nocase? pattern text -- as the command match"},
    {"slice", text_slice, 2, 3, VarUse::none, "string slice text start ?end? -- as the command slice"},
    {"to_wchar", text_to_wchar, 1, 1, VarUse::none, "string to_wchar text -- not available on this platform"},
    {"map", text_map, 2, 3, VarUse::none, "string map ?-nocase? mapping text -- as the command map"},
    {"toarray", text_toarray, 2, 2, VarUse::none,
     "string toarray text name -- the text's lines as the new array name (0, 1, ...); the number of lines"},
    {"replace", text_replace, 3, 5, VarUse::none,
     "string replace text old new ?-noescape? -- every old replaced by new (both unescaped unless -noescape)"},
};

const StringSubcommand* find_subcommand(const char* name) {
  for (const auto& s : kSubcommands)
    if (strcasecmp(s.name, name) == 0) return &s;
  return nullptr;
}

// The value of a plain scalar variable (or an existing array element).
bool scalar_value(interp* i, const std::string& name, std::string& out) {
  if (name.empty()) return false;
  if (std::strchr(name.c_str() + 1, '(')) {
    if (korvaAccessVar(i, name.c_str(), nullptr, 0) != KORVA_OK) return false;
    out = i->result;
    return true;
  }
  Var* v = korvaGetVar(i, name.c_str(), -1);
  if (!v || v->type != VT_AUTO || v->pointer) return false;
  if (v->link && v->link->type != VT_AUTO && !(v->has_element_key && v->link->type == VT_ARRAY)) return false;
  out = v->value;
  return true;
}

// Finds the `-var` word, if any, takes it out of the operands, and puts the
// variable's value in place of its name. Returns the name when the variable
// is bound (empty otherwise: the name stays as the literal text).
std::string bind_variable(interp* i, const StringSubcommand& sub, Operands& ops) {
  std::string name;
  if (sub.var == VarUse::leading && ops.size() >= 2 && ops[0] == "-var") {
    ops.erase(ops.begin());
    name = ops[0];
  } else if ((sub.var == VarUse::reads || sub.var == VarUse::writes) &&
             ops.size() > static_cast<size_t>(sub.min_operands) && ops.back() == "-var") {
    ops.pop_back();
    name = ops[0];
  }
  if (name.empty()) return name;
  std::string value;
  if (!scalar_value(i, name, value)) return std::string();
  ops[0] = value;
  return name;
}

int write_back(interp* i, const std::string& label, const std::string& name) {
  Var* v = korvaGetVar(i, name.c_str(), -1);
  if (v && v->constant) return korvaError(i, label.c_str(), "Can't assign to const '%s'", name.c_str());
  std::string value = i->result;
  return korvaAccessVar(i, name.c_str(), value.c_str(), 1);
}

// A wrong count ending in "/?" or "--help" shows the subcommand's own usage;
// any other goes to the common wrong-arguments report.
int wrong_count(interp* i, const StringSubcommand& sub, int argc, char** argv) {
  const char* last = argv[argc - 1];
  if (std::strcmp(last, "/?") == 0 || strcasecmp(last, "--help") == 0) {
    platform::console_write(platform::Stream::out, std::string(sub.usage) + "\r\n");
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  return korvaWrongArgs(i, argc, argv);
}

int cmd_string(interp* i, int argc, char** argv, void*) {
  std::string label = std::string(argv[0]) + " " + argv[1];
  const StringSubcommand* sub = find_subcommand(argv[1]);
  if (!sub) return korvaError(i, label.c_str(), "Unhandled command");
  Operands ops(argv + 2, argv + argc);
  std::string name = bind_variable(i, *sub, ops);
  int count = static_cast<int>(ops.size());
  if (count < sub->min_operands || count > sub->max_operands) return wrong_count(i, *sub, argc, argv);
  int code = sub->handler(i, label, ops);
  bool rewrite = sub->var == VarUse::leading || sub->var == VarUse::writes;
  if (code != KORVA_OK || name.empty() || !rewrite) return code;
  return write_back(i, label, name);
}

int cmd_escape(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korva::escape_text(argv[1]));
  return KORVA_OK;
}

int cmd_unescape(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korva::unescape_text(argv[1]));
  return KORVA_OK;
}

const CommandDef kStringCommands[] = {
    {"escape", cmd_escape, 2, 2,
     "escape text -- the text with each backslash doubled and a backslash before $ [ ] { }"},
    {"string", cmd_string, 3, -1,
     "string subcommand ... -- text work; subcommands (any case): tolower toupper length isempty trim trimleft "
     "trimright totitle initcaps is_alpha is_alnum repeat reverse equal index range left mids right match slice "
     "to_wchar map toarray replace; -var names a variable"},
    {"unescape", cmd_unescape, 2, 2,
     "unescape text -- the text with backslash escapes resolved (\\r \\n \\t; \\x gives x)"},
};

}  // namespace

bool text_int_operand(const std::string& text, int64_t& value) {
  auto all_in = [](const char* p, const char* digits, size_t most) {
    size_t n = 0;
    for (; *p; ++p, ++n)
      if (!std::strchr(digits, *p)) return false;
    return n > 0 && n <= most;
  };
  const char* s = text.c_str();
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
  return ok && korvaReadInt(text.c_str(), value);
}

int text_invalid_argument(interp* i, const std::string& label) {
  return korvaError(i, label.c_str(), "Invalid argument");
}

int text_too_large(interp* i, const std::string& label) {
  return korvaError(i, label.c_str(), "Result would pass the limit of %zu bytes", kMaxTextResult);
}

void register_string_commands(interp* i) {
  korvaRegisterCommands(i, kStringCommands);
  register_text_slice_commands(i);
}
