// Structs: definition, `new`, and the `struct` command's subcommands.
// Field reads and writes (=> -> =>> <=> @>) are in struct_fields.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/struct_fields.h"
#include "commands/subcommands.h"
#include "commands/unset.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"
#include "support/trim.h"

namespace {

// The largest block a script may ask for.
constexpr long kMaxStructSize = 64L * 1024 * 1024;

// One parsed field: its member name and width in bytes. create_struct lays the widths out back to
// back in this order.
struct FieldDef {
  std::string name;
  long width;
};

// Splits the fields text into field definitions: one per line, a braced
// group as one line, and lines of 4, 6, 8 ... words as pairs.
std::vector<std::string> definition_lines(const std::string& text) {
  // First pass: lines end at a newline or CRLF outside braces, and each outermost braced group
  // becomes its own line without its outer braces. Text before an opening brace becomes a line
  // only if it is not blank. Second pass: each trimmed line is split on spaces and tabs.
  std::vector<std::string> lines, definitions;
  std::string cur;
  int depth = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '{') {
      // Only the outermost brace opens a group; nested braces fall through and stay in the text,
      // where parse_field_definitions rejects them.
      if (depth++ == 0) {
        if (!korva::trimmed(cur, " \t").empty()) lines.push_back(cur);
        cur.clear();
        continue;
      }
    } else if (c == '}' && depth > 0) {
      if (--depth == 0) {
        lines.push_back(cur);
        cur.clear();
        continue;
      }
    } else if (depth == 0 && (c == '\n' || (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))) {
      if (c == '\r') ++k;
      lines.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  // The text after the last newline is kept even without a trailing newline; blank lines are
  // dropped below.
  lines.push_back(cur);
  for (auto& line : lines) {
    korva::trim(line, " \t");
    if (line.empty()) continue;
    std::vector<std::string> words;
    size_t k = 0;
    while (k < line.size()) {
      size_t b = line.find_first_not_of(" \t", k);
      if (b == std::string::npos) break;
      size_t e = line.find_first_of(" \t", b);
      if (e == std::string::npos) e = line.size();
      words.push_back(line.substr(b, e - b));
      k = e;
    }
    // "a 4 b 8" becomes "a 4" and "b 8". A two-word line is already one definition, and a line
    // with an odd count stays whole.
    if (words.size() >= 4 && words.size() % 2 == 0) {
      for (size_t w = 0; w < words.size(); w += 2) definitions.push_back(words[w] + " " + words[w + 1]);
    } else {
      definitions.push_back(line);
    }
  }
  return definitions;
}

// Appends to `out` and totals widths in `sum`, stopping at the first bad definition. Entries
// appended before a failure stay in `out`.
bool parse_field_definitions(interp* i, const char* name, const std::string& fields, std::vector<FieldDef>& out, long& sum) {
  std::vector<std::string> definitions = definition_lines(fields);
  if (definitions.empty()) {
    korvaError(i, "struct", "Failed to parse struct field(s)");
    return false;
  }
  sum = 0;
  for (const auto& raw : definitions) {
    if (raw.find_first_of("{}\"") != std::string::npos) {
      korvaErrorf(i, "struct create '%s': field '%s' contains illegal {, } or \"", name, raw.c_str());
      return false;
    }
    std::string field_text(korva::trimmed(raw, " \t"));
    size_t gap = field_text.find_first_of(" \t");
    if (gap == std::string::npos) {
      korvaErrorf(i, "struct create '%s': field '%s' missing arg", name, field_text.c_str());
      return false;
    }
    // The name is the text before the first space or tab, capped at 256 characters. The width is
    // read by korvaDecimalOf from the rest of the text.
    FieldDef f{std::string(korva::trimmed(std::string_view(field_text).substr(0, std::min<size_t>(gap, 256)), " \t")), static_cast<long>(korvaDecimalOf(field_text.c_str() + gap))};
    // Each width must lie between 1 and kMaxStructSize.
    if (f.name.empty() || f.width < 1 || f.width > kMaxStructSize) {
      korvaErrorf(i, "struct create: Syntax error in struct '%s' field => '%s'", name, field_text.c_str());
      return false;
    }
    sum += f.width;
    // The running total is checked after every field, so it never passes 67108864 bytes. With each
    // width also capped, the addition stays far inside the range of long.
    if (sum > kMaxStructSize) {
      korvaErrorf(i, "struct create '%s': Invalid struct size '%li'", name, sum);
      return false;
    }
    out.push_back(std::move(f));
  }
  return true;
}

// Takes a half-built struct away again (its root, the fields made so far and
// its block); answers 0, the address of no struct.
uintptr_t undo_struct(interp* i, const char* name) {
  // Unsets the root by name with complaints off and answers 0, so create_struct can `return
  // undo_struct(...)` with its own failure value.
  UnsetOptions quiet;
  quiet.nocomplain = true;
  korvaUnsetVariable(i, name, quiet);
  return 0;
}

// Makes the root and field variables over a new block; the block address, or 0.
uintptr_t create_struct(interp* i, const char* name, long size, const std::vector<FieldDef>& fields,
                        const char* init) {
  // The root variable's value is the block address in decimal. If the root cannot be made, the
  // block is freed here because nothing else refers to it yet.
  uintptr_t block = korvaBlockAlloc(i, static_cast<size_t>(size));
  if (!block) return 0;
  if (set_var(i, name, std::to_string(block).c_str()) != KORVA_OK) {
    korvaBlockFree(i, block);
    korvaErrorf(i, "struct: Failed to create root struct var '%s'", name);
    return 0;
  }
  Var* root = korvaGetVar(i, name, -1);
  root->type = VT_STRUCT;
  root->length = size;
  // The root owns this list of field variables in layout order, and sub_elements and cmd_new walk
  // it in that order.
  root->own_members = std::make_unique<std::vector<Var*>>();
  korvaMarkStructRoot(root);
  uintptr_t at = block;
  for (const auto& f : fields) {
    // strncpy writes at most the field's width: a shorter init is padded with zeros to the width,
    // and a longer one is cut with no terminator.
    if (init) std::strncpy(reinterpret_cast<char*>(at), init, static_cast<size_t>(f.width));
    std::string field_name = std::string(name) + "." + f.name;
    // A variable already named "root.field" aborts the whole struct. A field name repeated in the
    // definition meets this check on its second use.
    if (korvaGetVar(i, field_name.c_str(), -1)) {
      korvaErrorf(i, "struct create: Member variable '%s' already exists", field_name.c_str());
      return undo_struct(i, name);
    }
    if (set_var(i, field_name.c_str(), std::to_string(at).c_str()) != KORVA_OK) {
      korvaErrorf(i, "struct: Failed to create member variable '%s->%s'", name, f.name.c_str());
      return undo_struct(i, name);
    }
    Var* fv = korvaGetVar(i, field_name.c_str(), -1);
    // Each field variable's value is its own address in decimal, and its length is its width.
    fv->length = f.width;
    fv->pointer = 1;
    fv->type = VT_FIELD;
    root->own_members->push_back(fv);
    // There is no padding between fields: widths 4 and 8 at block B put the second field at B+4.
    // Bytes past the last field when the declared size is larger belong to no field.
    at += static_cast<uintptr_t>(f.width);
  }
  return block;
}

// For `struct create name ...` the first two words are skipped, and for `struct name ...` only the
// first. words[0] is the name, the last word is the field text and words[1] is an optional size.
int define(interp* i, int argc, char** argv, bool create_word) {
  std::vector<std::string> words(argv + (create_word ? 2 : 1), argv + argc);
  const char* init = nullptr;
  std::string init_text;
  // -init is searched for from the third remaining word on, must have a word after it, and is
  // removed with that word so the size and fields are found as without it.
  for (size_t k = 2; k + 1 < words.size(); ++k) {
    if (words[k] == "-init") {
      init_text = words[k + 1];
      init = init_text.c_str();
      words.erase(words.begin() + static_cast<long>(k), words.begin() + static_cast<long>(k) + 2);
      break;
    }
  }
  if (words.size() < 2) return korvaWrongArgs(i, argc, argv);
  const std::string& name = words[0];
  // A size is taken only when three or more words remain. Otherwise it stays 0 and the fields'
  // total is used.
  long declared = words.size() >= 3 ? static_cast<long>(korvaDecimalOf(words[1].c_str())) : 0;
  // Every failure in define leaves the result "0". An existing name is reported only when verbose.
  if (korvaGetVar(i, name.c_str(), -1)) {
    if (korvaOptions.verbose) korvaError(i, "struct", "Variable '%s' already exists", name.c_str());
    return korvaSetResult(i, "0"), KORVA_ERROR;
  }
  std::vector<FieldDef> fields;
  long sum = 0;
  if (!parse_field_definitions(i, name.c_str(), words.back(), fields, sum)) return korvaSetResult(i, "0"), KORVA_ERROR;
  // A declared size below the fields' total fails, and a larger one leaves spare bytes. For fields
  // 4 and 8, a declared 16 gives a 16-byte block and a declared 10 fails. Below 1, the total is
  // used.
  if (declared >= 1 && declared < sum) {
    if (korvaOptions.verbose)
      korvaErrorf(i, "Combined struct fields '%li' exceed struct size '%li'", sum, declared);
    return korvaSetResult(i, "0"), KORVA_ERROR;
  }
  long size = declared >= 1 ? declared : sum;
  // The fields' total is already capped, but a declared size is not until here.
  if (size > kMaxStructSize) {
    korvaErrorf(i, "struct create '%s': Invalid struct size '%li'", name.c_str(), size);
    return korvaSetResult(i, "0"), KORVA_ERROR;
  }
  uintptr_t block = create_struct(i, name.c_str(), size, fields, init);
  if (!block) return korvaSetResult(i, "0"), KORVA_ERROR;
  korvaSetResult(i, std::to_string(block));
  return KORVA_OK;
}

// Builds a struct with the template's layout. Each member name loses everything up to its first
// dot, and widths come from member lengths. The size is the sum of the widths, so a template's
// spare bytes are not carried over, and no init text is applied.
int cmd_new(interp* i, int, char** argv, void*) {
  const char* tname = argv[1];
  const char* name = argv[2];
  if (Var* v = korvaGetVar(i, name, -1)) {
    if (v->constant) return korvaError(i, argv[0], "Constant '%s' already exists", name);
    return korvaError(i, argv[0], "Variable '%s' already exists", name);
  }
  Var* t = korvaGetVar(i, tname, -1);
  if (!t || t->type != VT_STRUCT) return korvaError(i, argv[0], "Source template '%s' not found", tname);
  if (!t->members()) return korvaError(i, argv[0], "%s source struct", "Invalid");
  std::vector<FieldDef> fields;
  long sum = 0;
  for (const Var* m : *t->members()) {
    size_t dot = m->name.find('.');
    fields.push_back({dot == std::string::npos ? m->name : m->name.substr(dot + 1), m->length});
    sum += m->length;
  }
  if (!create_struct(i, name, sum, fields, nullptr)) return KORVA_ERROR;
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// ---- subcommands ----

Var* struct_root(interp* i, const char* name) {
  // Answers the variable only if it is a struct with a value and a positive length; unlike
  // find_field, it does not require a member list.
  Var* v = korvaGetVar(i, name, -1);
  return v && v->type == VT_STRUCT && !v->value.empty() && v->length > 0 ? v : nullptr;
}


// argv[2] is the target struct. argv[3] is either a struct variable or a decimal address, and
// exactly the target's length in bytes is copied.
int sub_copy(interp* i, int argc, char** argv) {
  if (argc < 4) return korvaWrongArgs(i, argc, argv);
  const char* target_name = argv[2];
  const char* source = argv[3];
  Var* tv = korvaGetVar(i, target_name, -1);
  if (!tv) return korvaErrorf(i, "struct copy: Target struct '%s' does not exist", target_name);
  Var* target = struct_root(i, target_name);
  if (!target) return korvaErrorf(i, "struct copy: Invalid target struct '%s'", target_name);
  size_t n = static_cast<size_t>(target->length);
  uintptr_t from = 0;
  // A source naming a variable must be a struct root of the same length as the target.
  if (Var* sv = korvaGetVar(i, source, -1)) {
    Var* src = struct_root(i, source);
    if (!src || sv != src)
      return korvaErrorf(i, "struct copy: Invalid source struct '%s'", source);
    if (src->length != target->length)
      return korvaErrorf(i, "struct copy: Source struct (%li) differs from target (%li)", src->length, target->length);
    from = korvaVarAddress(src);
  } else {
    // A word that names no variable is read as a decimal address; 0 means nothing could be read
    // and is rejected.
    from = static_cast<uintptr_t>(std::strtoull(source, nullptr, 10));
    // A bare number is used only when it names memory of a struct block.
    if (!from || !korvaBlockContains(i, from, n))
      return korvaError(i, "struct copy", "Source address '%s' is not inside a struct block", source);
  }
  uintptr_t to = korvaVarAddress(target);
  if (!korvaBlockContains(i, to, n) || !korvaBlockContains(i, from, n))
    return korvaError(i, "struct copy", "Invalid block address");
  // memmove copies correctly even when source and target ranges overlap. The result is the number
  // of bytes copied.
  std::memmove(reinterpret_cast<void*>(to), reinterpret_cast<const void*>(from), n);
  korvaSetResult(i, std::to_string(n));
  return KORVA_OK;
}

// Zeroes `length` bytes at the variable's address, so a root clears its whole block including
// spare bytes and a field clears only itself. Any failed check is reported as not found.
int sub_clear(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* v = korvaGetVar(i, argv[2], -1);
  uintptr_t at = v ? korvaVarAddress(v) : 0;
  if (!v || !at || v->length <= 0 || !korvaBlockContains(i, at, static_cast<size_t>(v->length)))
    return korvaError(i, "struct clear", "Variable '%s' not found", argv[2]);
  std::memset(reinterpret_cast<void*>(at), 0, static_cast<size_t>(v->length));
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int sub_size(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* v = korvaGetVar(i, argv[2], -1);
  if (!v) return korvaError(i, "struct size", "'%s' not found", argv[2]);
  korvaSetResult(i, std::to_string(static_cast<unsigned long>(korvaVarLength(v))));
  return KORVA_OK;
}

// Answers a flat list, in layout order, of member names without the root prefix. Each name is
// followed by its width under -size and its text under -value: fields a 4 and b 8 with -size give
// "a 4 b 8". Flags may appear in any order, and other words are ignored.
int sub_elements(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* root = korvaGetVar(i, argv[2], -1);
  if (!root || root->type != VT_STRUCT || !root->members()) return korvaError(i, "struct elements", "'%s' not found", argv[2]);
  bool with_size = false, with_value = false;
  for (int k = 3; k < argc; ++k) {
    if (std::strcmp(argv[k], "-size") == 0) with_size = true;
    if (std::strcmp(argv[k], "-value") == 0) with_value = true;
  }
  std::vector<std::string> out;
  for (Var* m : *root->members()) {
    size_t dot = m->name.find('.');
    out.push_back(dot == std::string::npos ? m->name : m->name.substr(dot + 1));
    if (with_size) out.push_back(std::to_string(m->length));
    if (with_value) {
      std::string text;
      korvaFieldText(i, m, text);
      out.push_back(text);
    }
  }
  std::string list;
  for (const auto& e : out) korva::list_append_plain(list, e);
  korvaSetResult(i, list);
  return KORVA_OK;
}

// `struct unset name ...` is `unset name ...`.
int sub_unset(interp* i, int argc, char** argv) { return korvaUnsetWords(i, argc - 1, argv + 1); }

// `struct dump`, `setb`, `ofaddressb`: handed to the commands of those names.
int delegate(interp* i, int argc, char** argv) {
  // The subcommand word is looked up as a command of the same name, and argv shifted by one lets
  // that command see itself as argv[0]: `struct dump x` runs `dump x` with two words.
  Command* c = korvaGetCommand(i, argv[1]);
  if (!c) {
    korvaReportError(i, "eval: Command, proc or sub '%.50s' was not found at level %i in %s (autoexec is OFF)\r\n",
                     argv[1], korvaLevel(i), korvaProcName(i));
    return KORVA_ERROR;
  }
  // The command's own word counts hold here too: its handler relies on them.
  int words = argc - 1;
  if (words < c->min_words || (c->max_words >= 0 && words > c->max_words)) return korvaWrongArgs(i, words, argv + 1);
  korvaCmdFunc handler = c->handler;
  return handler(i, words, argv + 1, c->privdata);
}

int struct_create(interp* i, int argc, char** argv, void*) { return define(i, argc, argv, true); }
int struct_set(interp* i, int argc, char** argv, void*) {
  // `struct set a.x` (three words) reads. `struct set a.x hi ?2?` drops "struct" so that "set"
  // stands as the command word, with argv[1] the field name, argv[2] the value and argv[3] the
  // length.
  return argc == 3 ? struct_read_field(i, "struct item", argv[2]) : struct_write_field(i, argc - 1, argv + 1);
}
// Every row needs at least three words, so argv[2], the field name, is present.
int struct_item(interp* i, int, char** argv, void*) { return struct_read_field(i, "struct item", argv[2]); }
// Adapts a three-argument function to the subcommand handler signature, dropping privdata.
template <int (*F)(interp*, int, char**)>
int whole(interp* i, int argc, char** argv, void*) {
  return F(i, argc, argv);
}

// Counts include both "struct" and the subcommand word because the table passes the whole command,
// so argv[2] always exists. Rows are matched ASCII case-insensitively.
const SubcommandDef kSubcommands[] = {
    {"clear", whole<sub_clear>, 3, -1, nullptr},       {"copy", whole<sub_copy>, 3, -1, nullptr},
    {"create", struct_create, 3, -1, nullptr},         {"dump", whole<delegate>, 3, -1, nullptr},
    {"elements", whole<sub_elements>, 3, -1, nullptr}, {"item", struct_item, 3, -1, nullptr},
    {"ofaddressb", whole<delegate>, 3, -1, nullptr},   {"set", struct_set, 3, -1, nullptr},
    {"setb", whole<delegate>, 3, -1, nullptr},         {"size", whole<sub_size>, 3, -1, nullptr},
    {"unset", whole<sub_unset>, 3, -1, nullptr},
};

// Any other word names the struct to define: `struct name ?size? {fields}`.
int define_named(interp* i, int argc, char** argv) { return define(i, argc, argv, false); }

// A first word matching no row goes to define_named as a struct name. Because matching ignores
// case, a struct cannot be defined this way under a name such as "Copy".
constexpr SubcommandTable kStructTable =
    korvaSubcommandTable(kSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::whole_command, define_named);

int cmd_struct(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kStructTable, argc, argv); }

const CommandDef kStructCommands[] = {
    {"new", cmd_new, 3, 3, "new template name -- make a zero-filled struct with the template's layout"},
    {"struct", cmd_struct, 3, -1,
     "struct name ?size? {field width ...} | struct create|set|item|copy|clear|size|elements|unset ... -- fixed-width "
     "structs"},
};

}  // namespace

// Registers both struct commands and the field commands in the same "Structs" group.
void register_struct_commands(interp* i) {
  korvaRegisterCommands(i, kStructCommands, "Structs");
  register_struct_field_commands(i);
}
