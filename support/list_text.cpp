// The list builder and the element and word readers.
#include "support/list_text.h"

#include <charconv>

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

// A blank would split the element, a double quote would open a quoted
// stretch: either way the reader would not give the element back.
bool needs_braces(std::string_view element) {
  return element.find_first_of(" \t\r\n\"") != std::string_view::npos;
}

void append_separated(std::string& list, std::string_view element, bool wrap) {
  if (!list.empty()) list += ' ';
  if (element.empty()) {
    list += "{}";
  } else if (wrap) {
    list += '{';
    list.append(element);
    list += '}';
  } else {
    list.append(element);
  }
}

}  // namespace

void list_append_element(std::string& list, std::string_view element) {
  append_separated(list, element, !element.empty() && element.front() != '{' && needs_braces(element));
}

std::string list_build(const std::vector<std::string>& elements) {
  std::string out;
  for (const auto& e : elements) list_append_element(out, e);
  return out;
}

void list_append_read(std::string& list, std::string_view element) {
  append_separated(list, element, !element.empty() && (element.front() == '{' || needs_braces(element)));
}

std::string list_join_read(const std::vector<std::string>& elements, size_t from, size_t to) {
  std::string out;
  if (to > elements.size()) to = elements.size();
  for (size_t k = from; k < to; ++k) list_append_read(out, elements[k]);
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

bool list_element_at(std::string_view text, size_t index, std::string& out, bool* quote_before_line_end) {
  size_t n = 0;
  bool found = false;
  split(text, false, quote_before_line_end, [&](const std::string& s) {
    if (n++ == index) {
      out = s;
      found = true;
    }
  });
  return found;
}

void list_split_words(std::string_view text, std::vector<std::string>& out) {
  split(text, true, nullptr, [&](const std::string& s) { out.push_back(s); });
}

bool list_is_well_formed(std::string_view text) {
  bool in_quote = false;
  int depth = 0;
  for (char c : text) {
    if (depth == 0 && c == '"') in_quote = !in_quote;
    else if (!in_quote && c == '{') ++depth;
    else if (!in_quote && c == '}' && depth > 0) --depth;
  }
  return depth == 0 && !in_quote;
}

bool list_index(std::string_view word, long count, long& index) {
  while (!word.empty() && is_blank(word.front())) word.remove_prefix(1);
  while (!word.empty() && is_blank(word.back())) word.remove_suffix(1);
  long base = 0, sign = 1;
  if (word.size() >= 3 && (word[0] | 0x20) == 'e' && (word[1] | 0x20) == 'n' && (word[2] | 0x20) == 'd') {
    base = count - 1;
    word.remove_prefix(3);
    if (word.empty()) return index = base, true;
    if (word.front() != '-') return false;
    sign = -1;
    word.remove_prefix(1);
  } else if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    if (word.front() == '-') sign = -1;
    word.remove_prefix(1);
  }
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  long n = 0;
  auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (err != std::errc() || end != word.data() + word.size()) return false;
  // base is at least -1 and n at most LONG_MAX, so base - n cannot overflow.
  index = sign < 0 ? base - n : base + n;
  return true;
}

}  // namespace korva
