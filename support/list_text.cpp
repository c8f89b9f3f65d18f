// The list builder and the element and word readers.
#include "support/list_text.h"

namespace korva {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One reader for both flavours: `words` switches on the backslash and the
// bracketed-section rules of the word reader.
template <class Emit>
void split(std::string_view text, bool words, bool* quote_before_line_end, Emit emit) {
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  std::string cur;
  bool have = false;   // the current element exists, even if empty ({} or "")
  bool in_quote = false;
  int depth = 0;
  auto finish = [&] {
    if (have || !cur.empty()) emit(cur);
    cur.clear();
    have = false;
  };
  for (size_t k = b; k < e; ++k) {
    char c = text[k];
    if (words && c == '\\' && k + 1 < e) {
      cur += c;
      cur += text[++k];
      have = true;
      continue;
    }
    if (words && c == '[' && depth == 0 && !in_quote && cur.empty() && !have) {
      // A bracketed section at the start of an element stays whole.
      int level = 0;
      size_t j = k;
      for (; j < e; ++j) {
        if (text[j] == '\\' && j + 1 < e) { ++j; continue; }
        if (text[j] == '[') ++level;
        else if (text[j] == ']' && --level == 0) break;
      }
      size_t stop = j < e ? j + 1 : e;
      cur.append(text.substr(k, stop - k));
      have = true;
      k = stop - 1;
      continue;
    }
    if (depth == 0 && c == '"') {
      if (in_quote) {
        in_quote = false;
        if (quote_before_line_end && k + 1 < text.size() && (text[k + 1] == '\r' || text[k + 1] == '\n'))
          *quote_before_line_end = true;
      } else {
        in_quote = true;
      }
      have = true;
      continue;
    }
    if (!in_quote) {
      if (c == '{') {
        if (depth++ > 0) cur += c;
        have = true;
        continue;
      }
      if (c == '}' && depth > 0) {
        if (--depth > 0) cur += c;
        continue;
      }
      if (depth == 0) {
        if (c == '\t') continue;
        if (c == ' ' || c == '\r' || c == '\n') {
          finish();
          continue;
        }
      }
    }
    cur += c;
  }
  finish();
}

}  // namespace

void list_append_element(std::string& list, std::string_view element) {
  if (!list.empty()) list += ' ';
  if (element.empty()) {
    list += "{}";
  } else if (element.front() != '{' && element.find_first_of(" \t") != std::string_view::npos) {
    list += '{';
    list.append(element);
    list += '}';
  } else {
    list.append(element);
  }
}

std::string list_build(const std::vector<std::string>& elements) {
  std::string out;
  for (const auto& e : elements) list_append_element(out, e);
  return out;
}

void list_split_elements(std::string_view text, std::vector<std::string>& out, bool* quote_before_line_end) {
  split(text, false, quote_before_line_end, [&](const std::string& s) { out.push_back(s); });
}

size_t list_count_elements(std::string_view text) {
  size_t n = 0;
  split(text, false, nullptr, [&](const std::string&) { ++n; });
  return n;
}

void list_split_words(std::string_view text, std::vector<std::string>& out) {
  split(text, true, nullptr, [&](const std::string& s) { out.push_back(s); });
}

}  // namespace korva
