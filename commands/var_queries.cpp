// Looking at one variable: its type (`type`), its record (`inspect`), its
// bytes (`dump`, also behind `struct dump`) and a struct member's text
// (`item`, the same as `->`).
#include <cstdlib>
#include <cstdio>
#include <string>

#include "commands/families.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

constexpr int kLinkChainLimit = 1000;

// What a record stands for: the end of its chain of links.
const Var* behind(const Var* v) {
  for (int k = 0; v->link && k < kLinkChainLimit; ++k) v = v->link;
  return v;
}

// The variable, or (reported) null. An array element has no record of its own.
Var* find_var(interp* i, const char* cmd, const char* name) {
  Var* v = korvaGetVar(i, name, -1);
  if (!v) korvaError(i, cmd, "Variable '%s' not found", name);
  return v;
}

bool element_exists(interp* i, const char* name, std::string& value) {
  if (!korvaIsElementName(name)) return false;
  std::string saved = i->result;
  bool found = korvaAccessVar(i, name, nullptr, 0) == KORVA_OK;
  value = i->result;
  korvaSetResult(i, saved);
  return found;
}

int cmd_type(interp* i, int, char** argv, void*) {
  std::string value;
  if (element_exists(i, argv[1], value)) return korvaSetResult(i, korvaVarTypeName(VT_AUTO)), KORVA_OK;
  Var* v = find_var(i, argv[0], argv[1]);
  if (!v) return KORVA_ERROR;
  korvaSetResult(i, korvaVarTypeName(behind(v)->type));
  return KORVA_OK;
}

// The text a variable reads as (what `set name` answers).
bool text_of(interp* i, const char* name, std::string& out) {
  std::string saved = i->result;
  bool ok = korvaAccessVar(i, name, nullptr, 0) == KORVA_OK;
  out = i->result;
  korvaSetResult(i, saved);
  return ok;
}

int cmd_inspect(interp* i, int, char** argv, void*) {
  Var* v = find_var(i, argv[0], argv[1]);
  if (!v) return KORVA_ERROR;
  const Var* t = behind(v);
  std::string value;
  text_of(i, argv[1], value);
  std::string out;
  auto field = [&out](const char* key, const std::string& text) {
    korva::list_append_element(out, key);
    korva::list_append_element(out, text);
  };
  field("name", v->name);
  field("type", korvaVarTypeName(t->type));
  field("level", std::to_string(v->level));
  field("const", v->constant ? "1" : "0");
  field("static", v->is_static ? "1" : "0");
  field("pointer", v->pointer ? "1" : "0");
  field("link", v->link ? v->link->name : "");
  field("length", std::to_string(t->type == VT_STRUCT || t->type == VT_FIELD ? t->length : value.size()));
  field("value", value);
  korvaSetResult(i, out);
  return KORVA_OK;
}

// Sixteen bytes a line: offset, the bytes in hex, the printable ones as text.
std::string hex_lines(const unsigned char* bytes, size_t size, size_t max_text) {
  std::string out;
  char buf[24];
  for (size_t at = 0; at < size; at += 16) {
    if (out.size() + 80 > max_text) {
      out += "...\n";
      break;
    }
    std::snprintf(buf, sizeof buf, "%04zx ", at);
    out += buf;
    std::string text;
    for (size_t k = at; k < at + 16; ++k) {
      if (k < size) {
        std::snprintf(buf, sizeof buf, " %02x", bytes[k]);
        out += buf;
        text += (bytes[k] >= 32 && bytes[k] < 127) ? static_cast<char>(bytes[k]) : '.';
      } else {
        out += "   ";
      }
    }
    out += "  " + text + "\n";
  }
  return out;
}

// A struct's block (only an address the interpreter allocated is read), or
// the bytes of any other variable's text.
int cmd_dump(interp* i, int, char** argv, void*) {
  Var* v = find_var(i, argv[0], argv[1]);
  if (!v) return KORVA_ERROR;
  const Var* t = behind(v);
  if (t->type == VT_STRUCT) {
    uintptr_t address = korvaVarAddress(t);
    size_t size = t->length > 0 ? static_cast<size_t>(t->length) : 0;
    if (!size || !korvaBlockContains(i, address, size))
      return korvaError(i, argv[0], "Struct '%s' has no block of its own", argv[1]);
    korvaSetResult(i, hex_lines(reinterpret_cast<const unsigned char*>(address), size, i->max_value_bytes));
    return KORVA_OK;
  }
  std::string text;
  text_of(i, argv[1], text);
  korvaSetResult(i, hex_lines(reinterpret_cast<const unsigned char*>(text.data()), text.size(), i->max_value_bytes));
  return KORVA_OK;
}

// `item S.f` is the struct member read `->`: the evaluator itself reads a
// field variable by running `->` with the words `item` and the name.
int cmd_item(interp* i, int argc, char** argv, void*) {
  Command* c = korvaGetCommand(i, "->");
  if (!c) return korvaError(i, argv[0], "No struct member read command");
  korvaCmdFunc handler = c->handler;
  return handler(i, argc, argv, c->privdata);
}

const CommandDef kVarQueryCommands[] = {
    {"dump", cmd_dump, 2, -1,
     "dump name -- the bytes of a struct's block (or of a variable's text) in hex, sixteen a line"},
    {"inspect", cmd_inspect, 2, 2,
     "inspect name -- a variable's record as a list: name type level const static pointer link length value"},
    {"item", cmd_item, 2, 2, "item struct.member -- a struct member's text (the same as ->)"},
    {"type", cmd_type, 2, 2, "type name -- the type of a variable (auto, array, struct, field, dictionary, stack ...)"},
};

}  // namespace

void register_var_query_commands(interp* i) {
  korvaRegisterCommands(i, kVarQueryCommands, "Queries");
}
