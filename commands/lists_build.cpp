// Building lists and taking text apart: list, concat, split, join, and the
// questions about list text (llength, lcount, is_list).
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/lists_common.h"
#include "interp/korva.h"
#include "support/list_text.h"

// Adjacent separators give an empty part between them, and a separator at either end gives an
// empty part there: a,,b split on a comma gives a, an empty part, and b.
std::vector<std::string> lists::split_parts(std::string_view text, std::string_view separators, bool literal) {
  std::vector<std::string> parts;
  // Empty text gives no parts at all, not one empty part.
  if (text.empty()) return parts;
  // Without separators each character is a part of its own.
  if (separators.empty()) {
    for (char c : text) parts.emplace_back(1, c);
    return parts;
  }
  size_t from = 0;
  for (;;) {
    // literal looks for the whole separator string; otherwise any one of its characters ends a
    // part.
    size_t at = literal ? text.find(separators, from) : text.find_first_of(separators, from);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(from, at - from));
    from = at + (literal ? separators.size() : 1);
  }
  parts.emplace_back(text.substr(from));
  return parts;
}

namespace {

// The text only: sharing the arguments as a list form would cost every list
// whose elements are never read again, and keep variables' values shared, so
// that changing them in place copies them.
int cmd_list(interp* i, int argc, const korva::Value* objv, void*) {
  std::string out;
  // Each argument becomes exactly one element, whatever spaces or braces it holds.
  for (int k = 1; k < argc; ++k) korva::list_append_element(out, objv[k].view());
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

int cmd_llength(interp* i, int, const korva::Value* argv, void*) {
  // The count comes from reading the argument as a list.
  korvaSetResult(i, korva::Value::of_int(static_cast<int64_t>(argv[1].list().size())));
  return KORVA_OK;
}

int cmd_lcount(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  // With a value only words equal to it count: lcount {a b a} a gives 2.
  korva::list_split_words(argv[1], words);
  size_t n = words.size();
  if (argc == 3) {
    n = 0;
    for (const auto& w : words) n += w == argv[2];
  }
  korvaSetResult(i, std::to_string(n));
  return KORVA_OK;
}

int cmd_is_list(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korva::list_is_well_formed(argv[1]) ? "1" : "0");
  return KORVA_OK;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int cmd_concat(interp* i, int argc, const korva::Value* objv, void*) {
  std::string out;
  for (int k = 1; k < argc; ++k) {
    std::string_view part = objv[k].view();
    while (!part.empty() && is_blank(part.front())) part.remove_prefix(1);
    while (!part.empty() && is_blank(part.back())) part.remove_suffix(1);
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out.append(part);
  }
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

// The word reader's elements come from the list form where it reads the same.
int cmd_join(interp* i, int argc, const korva::Value* objv, void*) {
  // With no third word the elements are joined by one space.
  std::string_view separator = argc == 3 ? objv[2].view() : std::string_view(" ");
  std::vector<std::string> words;
  std::vector<std::string_view> views;
  if (lists::words_are_elements(objv[1])) {
    for (const korva::Value& e : objv[1].list()) views.push_back(e.view());
  } else {
    korva::list_split_words(objv[1].view(), words);
    views.assign(words.begin(), words.end());
  }
  std::vector<std::string> nested;
  std::string out;
  bool first = true;
  // Every piece after the first is preceded by the separator.
  auto put = [&](std::string_view piece) {
    if (!first) out.append(separator);
    first = false;
    // An empty element (written {} or "") stands as a blank between its
    // separators, so that it stays visible in the joined text.
    out.append(piece.empty() ? std::string_view(" ") : piece);
  };
  for (std::string_view w : views) {
    // An element that still begins with a brace is a list of its own: its
    // parts are joined in its place.
    if (w.empty() || w.front() != '{') {
      put(w);
      continue;
    }
    nested.clear();
    // The nested parts go in one by one through put, so the same separator falls between them.
    korva::list_split_words(w, nested);
    for (const std::string& piece : nested) put(piece);
  }
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

// Writes the parts to name(0), name(1) and so on: the text a b c split on a space gives three
// elements.
int split_into_array(interp* i, const char* cmd, const char* name, const std::vector<std::string>& parts) {
  Var* v = korvaGetVar(i, name, -1);
  // A name that is an array, or links to one, is refused rather than added to.
  if (v && (v->type == VT_ARRAY || (v->link && v->link->type == VT_ARRAY)))
    return korvaError(i, cmd, "Array variable '%s' exists", name);
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string key = std::to_string(k);
    if (korvaArrayElementSet(i, name, key.c_str(), parts[k].c_str(), false, false) != KORVA_OK)
      return korvaError(i, cmd, "Failed to set array %s(%s)=%s", name, key.c_str(), parts[k].c_str());
  }
  // The result is the number of parts, one more than the last key written.
  korvaSetResult(i, std::to_string(parts.size()));
  return KORVA_OK;
}

int cmd_split(interp* i, int argc, char** argv, void*) {
  // Space and tab split by default, each on its own.
  const char* separators = " \t";
  bool have_separators = false, literal = false;
  const char* array = nullptr;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "-literal") == 0) {
      literal = true;
    } else if (std::strcmp(argv[k], "-array") == 0) {
      if (k + 1 >= argc || !*argv[k + 1]) return korvaError(i, argv[0], "-array needs a variable name");
      array = argv[++k];
    } else if (!have_separators) {
      separators = argv[k];
      have_separators = true;
    } else {
      return korvaError(i, argv[0], "Unexpected argument '%s'", argv[k]);
    }
  }
  std::vector<std::string> parts = lists::split_parts(argv[1], separators, literal);
  if (array) return split_into_array(i, argv[0], array, parts);
  // Without -array the parts come back as a list.
  korvaSetResult(i, korva::list_build(parts));
  return KORVA_OK;
}

const CommandDef kListBuildCommands[] = {
    korvaValueCommand<cmd_concat>("concat", 1, -1,
                                  "concat ?text ...? -- the texts trimmed and joined with single spaces"),
    {"is_list", cmd_is_list, 2, 2, "is_list text -- 1 when every brace and double quote in the text is closed"},
    korvaValueCommand<cmd_join>("join", 2, 3,
                                "join list ?separator? -- the elements joined with the separator (default a space)"),
    {"lcount", cmd_lcount, 2, 3,
     "lcount list ?value? -- the number of elements (backslashes protect), or of those equal to value"},
    korvaValueCommand<cmd_list>("list", 1, -1, "list ?element ...? -- a list of the arguments"),
    korvaValueCommand<cmd_llength>("llength", 2, 2, "llength list -- the number of elements"),
    {"split", cmd_split, 2, 6,
     "split text ?separators? ?-literal? ?-array name? -- the parts between separator characters (default space "
     "and tab; -literal: one separator string; -array: into name(0), name(1) ..., giving the count)"},
};

}  // namespace

namespace lists {
void register_list_build_commands(interp* i) { korvaRegisterCommands(i, kListBuildCommands, "Lists"); }
}  // namespace lists
