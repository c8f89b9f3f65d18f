// Substitution helpers of the evaluator: indirect names ("${...}", "$$name")
// and array elements read through a subscript.
#include <cstring>

#include "interp/internal/eval_internal.h"
#include "interp/internal/token_cache.h"
#include "support/trim.h"

namespace {

// Beyond this many nested groups an indirect name is refused, not recursed into.
constexpr int kMaxNameDepth = 256;

// Appends the value of the variable `name` to `out`.
bool append_value_of(interp* i, const std::string& name, std::string& out) {
  if (korvaAccessVarValue(i, name.c_str(), nullptr, 0) != KORVA_OK) return false;
  out += i->result.view();
  return true;
}

// Index one past the brace that closes the group opening at s[k], or npos.
size_t close_brace(std::string_view s, size_t k) {
  int depth = 0;
  for (size_t j = k; j < s.size(); ++j) {
    if (s[j] == '{') ++depth;
    else if (s[j] == '}' && --depth == 0) return j + 1;
  }
  return std::string_view::npos;
}

bool is_ref_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == ':' || c == '&' || c == ' ' || c == '\t' || c == '{' || c == '}';
}

bool expand(interp* i, std::string_view s, std::string& out, int depth);

// A "$..." reference starting at s[k] (the "$"): appends its value, moves k past it.
bool expand_reference(interp* i, std::string_view s, size_t& k, std::string& out, int depth) {
  size_t j = k + 1;
  if (j < s.size() && s[j] == '{') {
    size_t end = close_brace(s, j);
    if (end == std::string_view::npos) return false;
    std::string name;
    if (!expand(i, s.substr(j + 1, end - j - 2), name, depth + 1)) return false;
    if (!append_value_of(i, name, out)) return false;
    k = end;
    return true;
  }
  if (j < s.size() && s[j] == '$') {
    std::string name;
    size_t inner = j;
    if (!expand_reference(i, s, inner, name, depth + 1)) return false;
    if (!append_value_of(i, name, out)) return false;
    k = inner;
    return true;
  }
  size_t end = j;
  while (end < s.size() && is_ref_name_char(s[end])) ++end;
  std::string name(s.substr(j, end - j));
  if (end < s.size() && s[end] == '(') {
    int level = 0;
    size_t close = end;
    for (; close < s.size(); ++close) {
      if (s[close] == '(') ++level;
      else if (s[close] == ')' && --level == 0) break;
    }
    if (close == s.size()) return false;
    std::string sub;
    if (!expand(i, s.substr(end + 1, close - end - 1), sub, depth + 1)) return false;
    name += '(';
    name += sub;
    name += ')';
    end = close + 1;
  }
  if (name.empty()) {
    out += '$';
    k = j;
    return true;
  }
  if (!append_value_of(i, name, out)) return false;
  k = end;
  return true;
}

bool expand(interp* i, std::string_view s, std::string& out, int depth) {
  if (depth > kMaxNameDepth) return false;
  size_t k = 0;
  while (k < s.size()) {
    char c = s[k];
    if (c == '{') {
      size_t end = close_brace(s, k);
      if (end == std::string_view::npos) {
        out += c;
        ++k;
        continue;
      }
      if (!expand(i, s.substr(k + 1, end - k - 2), out, depth + 1)) return false;
      k = end;
    } else if (c == '$') {
      if (!expand_reference(i, s, k, out, depth)) return false;
    } else {
      out += c;
      ++k;
    }
  }
  return true;
}

// The text with the backslash of every backslash-blank pair dropped (an escaped
// blank in a name or subscript stands for the blank).
std::string without_escaped_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\\' && k + 1 < text.size() && text[k + 1] == ' ') continue;
    out += text[k];
  }
  return out;
}

}  // namespace

bool korvaExpandName(interp* i, std::string_view text, std::string& value) {
  std::string name;
  if (!expand(i, text, name, 0) || name.empty()) return false;
  std::string ref = "$" + without_escaped_spaces(name);
  value.clear();
  return expand(i, ref, value, 0);
}

bool korvaExpandNamePieces(interp* i, const std::vector<korvaNamePiece>& pieces, korva::Value& value) {
  std::string name;
  for (const korvaNamePiece& piece : pieces) {
    if (!piece.variable) {
      name += piece.text;
      continue;
    }
    Var* v = korvaGetVarCached(i, piece.text.c_str(), piece.cache);
    if (!v || v->type != VT_AUTO || v->pointer) return false;
    name += v->value.view();
  }
  // The name is then read as "$name" is: whole, when nothing in it starts a
  // group, a subscript or another reference.
  if (name.empty()) return false;
  for (char c : name)
    if (!is_ref_name_char(c) || c == '{' || c == '}') return false;
  if (korvaAccessVarValue(i, name.c_str(), nullptr, 0) != KORVA_OK) return false;
  value = i->result;
  return true;
}

namespace {

// The key a compiled subscript stands for: its one word, made of literal
// tokens and plain variables; false for anything else.
bool compiled_key(interp* i, std::string_view text, const korvaTokenStream& s, std::string& key) {
  if (!s.compiled || s.commands.size() != 1 || s.commands[0].words != 1) return false;
  const korvaCompiledWord& word = s.words[static_cast<size_t>(s.commands[0].first_word)];
  if (word.kind != korvaCompiledWord::literal && word.kind != korvaCompiledWord::variable &&
      word.kind != korvaCompiledWord::joined)
    return false;
  for (int32_t n = word.token; n <= word.last_token; ++n) {
    const korvaCachedToken& t = s.tokens[static_cast<size_t>(n)];
    korvaTokenExtra& extra = s.extra[static_cast<size_t>(n)];
    std::string_view piece = text.substr(static_cast<size_t>(t.start), static_cast<size_t>(t.end - t.start + 1));
    if (t.type == PT_ESC || t.type == PT_STR) {
      key += piece;
      continue;
    }
    if (t.type != PT_VAR || t.subscript[0] != 0 || piece.empty() || piece[0] == '$' || piece[0] == '{') return false;
    std::string name(piece);
    Var* v = korvaGetVarCached(i, name.c_str(), extra.var);
    if (!v || v->type == VT_FIELD) return false;
    key += v->value.view();
  }
  return true;
}

}  // namespace

bool korvaReadCompiledElement(interp* i, const char* script, const korvaCachedToken& t, korvaTokenExtra& extra,
                              const std::string& name, korva::Value& value) {
  // "$a(i).x" reads a struct member: the text's own reading decides.
  if (t.len > 0 && script[t.next] == '.') return false;
  std::string_view sub = korva::trimmed(
      std::string_view(script + t.subscript[1], static_cast<size_t>(t.subscript[3])), " \t");
  if (sub.find('\\') != std::string_view::npos) return false;
  if (!extra.nested_tried) {
    extra.nested_tried = true;
    extra.nested = korvaRecordTokens(sub);
  }
  std::string key;
  if (!extra.nested || !compiled_key(i, sub, *extra.nested, key) || key.empty()) return false;
  Var* array = korvaGetVarCached(i, name.c_str(), extra.var);
  if (array && array->link && array->link->type == VT_ARRAY) array = array->link;
  std::string text;
  if (!array || array->type != VT_ARRAY || !korvaArrayGet(i, array, key.c_str(), text)) return false;
  value = std::move(text);
  return true;
}

int evalResolveArray(interp* i, korvaParser* p, const char* name, std::string& out) {
  std::string_view sub = korva::trimmed(
      std::string_view(p->text + p->subscript[1], static_cast<size_t>(p->subscript[3])), " \t");
  std::string copy = without_escaped_spaces(sub);
  if (korvaEval(i, copy.c_str(), 1) != KORVA_OK || i->result.empty()) {
    korvaErrorf(i, "eval: Error parsing array subscript '%s'", copy.c_str());
    return 1;
  }
  std::string key = i->result;
  Var* array = korvaGetVar(i, name, -1);
  if (array && array->link && array->link->type == VT_ARRAY) array = array->link;
  if (!array || array->type != VT_ARRAY || !korvaArrayGet(i, array, key.c_str(), out)) {
    const char* shown = (name[0] == ':' && name[1] == ':') ? name + 2 : name;
    korvaErrorf(i, "eval: No array item '%s(%s)'", shown, key.c_str());
    out.clear();
    return 1;
  }
  // "$a(i).x": the element names a struct and x one of its members.
  if (p->len > 0 && *p->p == '.') {
    long n = 1;
    while (n < p->len && !std::strchr(" \r\n\\\"", p->p[n])) ++n;
    std::string member(p->p + 1, static_cast<size_t>(n - 1));
    std::string text;
    if (resolveStructMember(i, out.c_str(), member.c_str(), text)) {
      out = text;
      p->replay = nullptr;  // the member is consumed here: parse on from after it
      p->p += n;
      p->len -= n;
    }
  }
  return 0;
}
