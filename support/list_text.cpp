// The list builder and the element and word readers.
#include "support/list_text.h"

#include <charconv>
#include <cstring>

namespace korva {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters a reader has to look at; every other one is copied into the
// element as it is, whatever the state, so runs of them are copied in one go.
struct SpecialChars {
  bool element[256] = {};
  bool word[256] = {};
  constexpr SpecialChars() {
    for (unsigned char c : {' ', '\t', '\r', '\n', '"', '{', '}'}) element[c] = word[c] = true;
    word[static_cast<unsigned char>('\\')] = word[static_cast<unsigned char>('[')] = true;
  }
};
constexpr SpecialChars kSpecial;

// The element being read. While it is one stretch of the text it stays a
// view into the text; only an element pieced together from several stretches
// (`{a}b`, a dropped tab) is copied into a buffer.
class Element {
 public:
  explicit Element(std::string_view text) : text_(text) {}
  void keep(size_t from, size_t to) {
    if (pieced_) {
      buf_.append(text_.data() + from, to - from);
    } else if (from_ == to_) {
      from_ = from;
      to_ = to;
    } else if (from == to_) {
      to_ = to;
    } else {
      buf_.assign(text_.data() + from_, to_ - from_);
      buf_.append(text_.data() + from, to - from);
      pieced_ = true;
    }
  }
  bool empty() const { return pieced_ ? buf_.empty() : from_ == to_; }
  std::string_view view() const { return pieced_ ? std::string_view(buf_) : text_.substr(from_, to_ - from_); }
  void reset() {
    from_ = to_ = 0;
    pieced_ = false;
    buf_.clear();
  }

 private:
  std::string_view text_;
  size_t from_ = 0, to_ = 0;
  bool pieced_ = false;
  std::string buf_;
};

// One reader for both flavours: `words` switches on the backslash and the
// bracketed-section rules of the word reader. Each element goes to `emit` as
// a view that lasts until `emit` returns.
template <class Emit>
ListReading split(std::string_view text, bool words, Emit emit) {
  ListReading reading;
  const bool* special = words ? kSpecial.word : kSpecial.element;
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  Element cur(text);
  bool have = false;  // the current element exists, even if empty ({} or "")
  bool in_quote = false;
  int depth = 0;
  auto finish = [&] {
    if (have || !cur.empty()) emit(cur.view());
    cur.reset();
    have = false;
  };
  for (size_t k = b; k < e; ++k) {
    size_t run = k;
    while (run < e && !special[static_cast<unsigned char>(text[run])]) ++run;
    if (run > k) {
      cur.keep(k, run);
      k = run;
      if (k == e) break;
    }
    char c = text[k];
    if (words && c == '\\' && k + 1 < e) {
      cur.keep(k, k + 2);
      ++k;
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
      cur.keep(k, stop);
      have = true;
      k = stop - 1;
      continue;
    }
    if (depth == 0 && c == '"') {
      if (in_quote) {
        in_quote = false;
        if (k + 1 < text.size() && (text[k + 1] == '\r' || text[k + 1] == '\n')) reading.quote_before_line_end = true;
      } else {
        in_quote = true;
      }
      have = true;
      continue;
    }
    if (!in_quote) {
      if (c == '{') {
        if (depth++ > 0) cur.keep(k, k + 1);
        have = true;
        continue;
      }
      if (c == '}' && depth > 0) {
        if (--depth > 0) cur.keep(k, k + 1);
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
    cur.keep(k, k + 1);
  }
  finish();
  // Blanks change neither the depth nor the quote, so the trimmed ends do not
  // matter here. (Meant for the element reader: in the word reader a
  // backslash may have protected a brace or quote.)
  reading.well_formed = depth == 0 && !in_quote;
  return reading;
}

// What the builder needs to know about an element, from one look at it.
struct Shape {
  // A blank would split the element, a double quote would open a quoted
  // stretch: either way the reader would not give the element back unbraced.
  bool needs_braces = false;
  bool opens = false;    // holds a "{"
  bool balanced = true;  // its braces never close more than they opened, and close all
};

// Per character: 1 a blank or double quote, 2 a brace.
struct ShapeChars {
  unsigned char kind[256] = {};
  constexpr ShapeChars() {
    for (unsigned char c : {' ', '\t', '\r', '\n', '"'}) kind[c] = 1;
    kind[static_cast<unsigned char>('{')] = kind[static_cast<unsigned char>('}')] = 2;
  }
};
constexpr ShapeChars kShapeChars;

Shape shape_of(std::string_view element) {
  Shape s;
  unsigned kinds = 0;
  for (char c : element) kinds |= kShapeChars.kind[static_cast<unsigned char>(c)];
  s.needs_braces = kinds & 1;
  if (!(kinds & 2)) return s;
  long depth = 0;
  for (char c : element) {
    if (c == '{') {
      s.opens = true;
      ++depth;
    } else if (c == '}' && --depth < 0) {
      s.balanced = false;
    }
  }
  if (depth != 0) s.balanced = false;
  return s;
}

// Appends the element, braced when `wrap`; answers whether the element reader
// gives it back exactly. Unbraced, a "{" would open a group. Inside added
// braces the reader only counts braces, so a balanced element comes back whole.
bool append_separated(std::string& list, std::string_view element, bool wrap, const Shape& s) {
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
  return wrap ? s.balanced : !s.opens;
}

}  // namespace

void list_append_plain(std::string& list, std::string_view element) {
  if (!list.empty()) list += ' ';
  if (element.empty()) {
    list += "{}";
  } else if (element.find_first_of(" \t") != std::string_view::npos) {
    list += '{';
    list += element;
    list += '}';
  } else {
    list += element;
  }
}

bool list_append_element(std::string& list, std::string_view element) {
  Shape s = shape_of(element);
  return append_separated(list, element, !element.empty() && element.front() != '{' && s.needs_braces, s);
}

std::string list_build(const std::vector<std::string>& elements) {
  std::string out;
  for (const auto& e : elements) list_append_element(out, e);
  return out;
}

bool list_append_read(std::string& list, std::string_view element) {
  Shape s = shape_of(element);
  return append_separated(list, element, !element.empty() && (element.front() == '{' || s.needs_braces), s);
}

bool list_build_read(std::string& out, const std::string_view* elements, size_t count) {
  // The whole text is sized first and written once: a list built from many
  // short elements pays no growth and no per-piece append.
  std::vector<unsigned char> wrap(count);
  size_t total = count ? count - 1 : 0;
  bool exact = true;
  for (size_t k = 0; k < count; ++k) {
    std::string_view e = elements[k];
    if (e.empty()) {
      total += 2;
      continue;
    }
    Shape s = shape_of(e);
    wrap[k] = e.front() == '{' || s.needs_braces;
    exact &= wrap[k] ? s.balanced : !s.opens;
    total += e.size() + (wrap[k] ? 2 : 0);
  }
  out.assign(total, ' ');
  char* p = out.data();
  for (size_t k = 0; k < count; ++k) {
    std::string_view e = elements[k];
    if (k) ++p;  // the blank is there already
    if (e.empty()) {
      *p++ = '{';
      *p++ = '}';
      continue;
    }
    if (wrap[k]) *p++ = '{';
    if (e.size() <= 16) {
      for (char c : e) *p++ = c;
    } else {
      std::memcpy(p, e.data(), e.size());
      p += e.size();
    }
    if (wrap[k]) *p++ = '}';
  }
  return exact;
}

std::string list_join_read(const std::vector<std::string>& elements, size_t from, size_t to) {
  std::string out;
  if (to > elements.size()) to = elements.size();
  for (size_t k = from; k < to; ++k) list_append_read(out, elements[k]);
  return out;
}

ListReading list_read_elements(std::string_view text, ListElementFn fn, void* context) {
  return split(text, false, [&](std::string_view element) { fn(context, element); });
}

void list_split_elements(std::string_view text, std::vector<std::string>& out, bool* quote_before_line_end) {
  ListReading r = split(text, false, [&](std::string_view s) { out.emplace_back(s); });
  if (quote_before_line_end && r.quote_before_line_end) *quote_before_line_end = true;
}

size_t list_count_elements(std::string_view text) {
  size_t n = 0;
  split(text, false, [&](std::string_view) { ++n; });
  return n;
}

bool list_element_at(std::string_view text, size_t index, std::string& out, bool* quote_before_line_end) {
  size_t n = 0;
  bool found = false;
  ListReading r = split(text, false, [&](std::string_view s) {
    if (n++ == index) {
      out.assign(s);
      found = true;
    }
  });
  if (quote_before_line_end && r.quote_before_line_end) *quote_before_line_end = true;
  return found;
}

void list_split_words(std::string_view text, std::vector<std::string>& out) {
  split(text, true, [&](std::string_view s) { out.emplace_back(s); });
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
