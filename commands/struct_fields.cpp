// The field commands: => writes a field, -> reads one, =>> runs one as a
// script, <=> exchanges two fields and @> answers a field's address.
#include "commands/struct_fields.h"

#include <cstring>
#include <string>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

// One resolved field: its root struct variable, the field variable, the field's address from
// korvaVarAddress and its width in bytes. find_field fills all four only when it succeeds, and
// text_of and store read and write through address and width.
struct FieldRef {
  Var* root = nullptr;
  Var* field = nullptr;
  uintptr_t address = 0;
  size_t width = 0;
};

// Finds the field `name` ("root.member") names; reports with the wording of
// a read (struct item) or a write (struct put).
bool find_field(interp* i, const char* cmd, const char* name, bool write, FieldRef& ref) {
  // The root is everything before the first dot and the member everything after it, so "pt.x.y"
  // looks up root "pt" and passes member "x.y" to korvaStructMember.
  const char* dot = std::strchr(name, '.');
  if (!dot) {
    korvaErrorf(i, "struct %s: Member field '%s' is invalid (Requires .)", cmd, name);
    return false;
  }
  std::string root_name(name, static_cast<size_t>(dot - name));
  Var* root = korvaGetVar(i, root_name.c_str(), -1);
  if (!root) {
    if (write)
      korvaErrorf(i, "struct put: Struct variable '%s' not found", root_name.c_str());
    else
      korvaErrorf(i, "struct item: struct variable '%s' not found", root_name.c_str());
    return false;
  }
  // The root must be a struct with a non-empty value, a positive length and a member list before
  // any member is looked up.
  if (root->type != VT_STRUCT || root->value.empty() || root->length <= 0 || !root->members()) {
    korvaError(i, cmd, "Unexpected error");
    return false;
  }
  Var* field = korvaStructMember(root, dot + 1, write);
  if (!field) {
    if (write)
      korvaErrorf(i, "struct put: Struct member '%s' not found", dot + 1);
    else
      korvaErrorf(i, "struct item: struct member '%s' not found", dot + 1);
    return false;
  }
  ref.root = root;
  ref.field = field;
  ref.address = korvaVarAddress(field);
  ref.width = field->length > 0 ? static_cast<size_t>(field->length) : 0;
  // The whole range from address to address plus width must lie in a block the interpreter knows,
  // and this is checked before any byte is read or written.
  if (!ref.address || !korvaBlockContains(i, ref.address, ref.width)) {
    korvaErrorf(i, "struct put: Invalid address");
    return false;
  }
  // A non-positive length was mapped to width 0 above, so such a field is rejected here.
  if (ref.width < 1) {
    korvaErrorf(i, "struct put: Field size %li <= 0", field->length);
    return false;
  }
  return true;
}

// Stops at the first zero byte but never reads past the field's width, because a field filled to
// the brim has no terminator: width 4 holding "abcd" gives "abcd", and "ab" followed by two zeros
// gives "ab".
std::string text_of(const FieldRef& ref) {
  const char* p = reinterpret_cast<const char*>(ref.address);
  return std::string(p, strnlen(p, ref.width));
}

// Zero-fills the whole field first, so a shorter value reads back exactly through text_of, and a
// longer one is cut to the width: "hello" into width 4 stores "hell" with no terminator.
void store(const FieldRef& ref, const char* value, size_t n) {
  char* p = reinterpret_cast<char*>(ref.address);
  std::memset(p, 0, ref.width);
  std::memcpy(p, value, n < ref.width ? n : ref.width);
}

int cmd_write(interp* i, int argc, char** argv, void*) { return struct_write_field(i, argc, argv); }

// The table fixes this command at exactly two words, so argv[1] is the field name.
int cmd_read(interp* i, int, char** argv, void*) { return struct_read_field(i, "item", argv[1]); }

int cmd_run(interp* i, int argc, char** argv, void*) {
  FieldRef ref;
  if (!find_field(i, "item", argv[1], false, ref)) return KORVA_ERROR;
  std::string script = text_of(ref);
  // An empty field gives an empty result without evaluating anything.
  if (script.empty()) return korvaSetResult(i, "", 0), KORVA_OK;
  // Each extra argument is appended in braces as one word: field text "puts" with the argument "a
  // b" runs "puts {a b}".
  for (int k = 2; k < argc; ++k) script += " {" + std::string(argv[k]) + "}";
  return korvaEval(i, script);
}

int cmd_swap(interp* i, int, char** argv, void*) {
  FieldRef a, b;
  // Both fields are resolved before either is written, so a bad second name leaves both fields
  // untouched.
  if (!find_field(i, "swap", argv[1], true, a) || !find_field(i, "swap", argv[2], true, b)) return KORVA_ERROR;
  // Both texts are copied out before any store, because storing into a overwrites the text that b
  // must receive. Each text is then cut to the width of the field it lands in.
  std::string ta = text_of(a), tb = text_of(b);
  store(a, tb.data(), tb.size());
  store(b, ta.data(), ta.size());
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_address(interp* i, int, char** argv, void*) {
  FieldRef ref;
  if (!find_field(i, "address", argv[1], true, ref)) return KORVA_ERROR;
  korvaSetResult(i, std::to_string(ref.address));
  return KORVA_OK;
}

// Each row gives the name, handler, fewest and most words counting the command word, and usage.
// The handlers index argv on the strength of these counts.
const CommandDef kFieldCommands[] = {
    {"->", cmd_read, 2, 2, "-> name.member -- the text of a struct field"},
    {"<=>", cmd_swap, 3, 3, "<=> name.member name.member -- exchange the texts of two struct fields"},
    {"=>", cmd_write, 3, 4, "=> name.member value ?length? -- write a struct field (cut to its width)"},
    {"=>>", cmd_run, 2, -1, "=>> name.member ?arg ...? -- run the text of a struct field as a script"},
    {"@>", cmd_address, 2, 2, "@> name.member -- the address of a struct field"},
};

}  // namespace

// `cmd` appears only in error messages; on success the result is the field's text up to its first
// zero byte.
int struct_read_field(interp* i, const char* cmd, const char* name) {
  FieldRef ref;
  if (!find_field(i, cmd, name, false, ref)) return KORVA_ERROR;
  korvaSetResult(i, text_of(ref));
  return KORVA_OK;
}

// argv[1] is the field name, argv[2] the value and argv[3] an optional length.
int struct_write_field(interp* i, int argc, char** argv) {
  const char* name = argv[1];
  const char* value = argv[2];
  size_t n = std::strlen(value);
  if (argc > 3) {
    // The length must be at least 1 and only ever shortens the value; store then cuts it to the
    // field width as well. For example, "abcdef" with length 3 into a width-8 field gives "abc"
    // and five zero bytes. The length is checked before the field is looked up.
    int64_t length = korvaDecimalOf(argv[3]);
    if (length < 1)
      return korvaErrorf(i, "struct %s: Invalid struct member length '%s'", "put", argv[3]);
    if (static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
  }
  FieldRef ref;
  if (!find_field(i, "put", name, true, ref)) return KORVA_ERROR;
  store(ref, value, n);
  // The result is the field's address in decimal.
  korvaSetResult(i, std::to_string(static_cast<int64_t>(ref.address)));
  return KORVA_OK;
}

void register_struct_field_commands(interp* i) { korvaRegisterCommands(i, kFieldCommands, "Structs"); }
