// The substitution routine: replaces bracketed commands, variable references
// and backslash escapes in a text without running it as a script. Procedure
// definitions use it (commands only) for parameter defaults.
#include <cstring>

#include "interp/internal/eval_internal.h"
#include "support/escape.h"

namespace {

// Index one past the "]" that closes the bracket opening at text[k].
size_t close_bracket(const char* text, size_t k) {
  int level = 0;
  for (size_t j = k; text[j]; ++j) {
    if (text[j] == '\\' && text[j + 1]) {
      ++j;
    } else if (text[j] == '[') {
      ++level;
    } else if (text[j] == ']' && --level == 0) {
      return j + 1;
    }
  }
  return std::strlen(text);
}

}  // namespace

int korvaSubst(interp* i, const char* text, int flags, std::string& out) {
  out.clear();
  if (!text) return KORVA_OK;
  size_t n = std::strlen(text);
  for (size_t k = 0; k < n;) {
    char c = text[k];
    if (c == '\\' && k + 1 < n) {
      if (flags & KORVA_SUBST_BACKSLASHES) {
        out += korva::unescape_text(std::string_view(text + k, 2));
      } else {
        out.append(text + k, 2);  // an escaped [ or $ stays as written
      }
      k += 2;
    } else if (c == '[' && (flags & KORVA_SUBST_COMMANDS)) {
      size_t end = close_bracket(text, k);
      size_t inner_end = (end > k + 1 && text[end - 1] == ']') ? end - 1 : end;
      std::string script(text + k + 1, inner_end - k - 1);
      int code = korvaEval(i, script.c_str());
      if (code != KORVA_OK && code != KORVA_RETURN && code != KORVA_BREAK) return code;
      out += i->result.view();
      k = end;
    } else if (c == '$' && (flags & KORVA_SUBST_VARIABLES)) {
      korvaParser p;
      korvaInitParser(&p, text + k, static_cast<long>(n - k));
      p.type = PT_SEP;
      if (korvaGetToken(&p) != 0) return KORVA_ERROR;
      if (p.type != PT_VAR) {
        out += '$';
        ++k;
        continue;
      }
      std::string t(p.start, static_cast<size_t>(p.end - p.start + 1));
      korva::Value value;
      if (korvaSubstituteVariable(i, &p, t, value)) return KORVA_ERROR;
      out += value.view();
      k += static_cast<size_t>(p.p - (text + k));
    } else {
      out += c;
      ++k;
    }
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}
