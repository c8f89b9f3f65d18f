// The edit field's text rules.
#include "platform/x11/edit_line.h"

namespace korva_x11 {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character, and this
// file counts and steps characters by that rule.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the characters in bytes [from, to) by counting the bytes that start one.
size_t count_chars(const std::string& s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t k = from; k < to; ++k) n += !continuation(s[k]);
  return n;
}

// The byte offset after the first `n` characters of s.
size_t offset_of(const std::string& s, size_t n) {
  // n counts down at each starting byte; the byte reached when n is 0 is where that character
  // begins. For n at or past the character count the whole length comes back, so such a limit
  // keeps all of s.
  for (size_t k = 0; k < s.size(); ++k)
    if (!continuation(s[k]) && n-- == 0) return k;
  return s.size();
}

}  // namespace

// caret_ is set from text_ after the cut, which depends on text_ being declared before caret_.
EditLine::EditLine(const std::string& text, size_t max_chars)
    : text_(text.substr(0, offset_of(text, max_chars))), caret_(text_.size()), max_chars_(max_chars) {}

size_t EditLine::chars() const { return count_chars(text_, 0, text_.size()); }

void EditLine::drop_selection() {
  if (selected_) {
    text_.clear();
    caret_ = 0;
    selected_ = false;
  }
}

void EditLine::insert(const std::string& typed) {
  drop_selection();
  // room is how many characters are still allowed, and offset_of keeps only that many whole
  // characters of typed. Example: limit 5, text "abc", typed "déf" gives room 2 and inserts "dé".
  size_t room = max_chars_ > chars() ? max_chars_ - chars() : 0;
  std::string fits = typed.substr(0, offset_of(typed, room));
  text_.insert(caret_, fits);
  caret_ += fits.size();
}

void EditLine::backspace() {
  // With the whole text selected, Backspace and Delete both clear it.
  if (selected_) return drop_selection();
  if (caret_ == 0) return;
  // Steps back from the byte before the caret to the lead byte of that character, so a multi-byte
  // character goes whole.
  size_t from = caret_ - 1;
  while (from > 0 && continuation(text_[from])) --from;
  text_.erase(from, caret_ - from);
  caret_ = from;
}

void EditLine::erase_forward() {
  if (selected_) return drop_selection();
  if (caret_ == text_.size()) return;
  // `to` is moved past the continuation bytes of the character after the caret.
  size_t to = caret_ + 1;
  while (to < text_.size() && continuation(text_[to])) ++to;
  text_.erase(caret_, to - caret_);
}

void EditLine::left() {
  if (selected_) {
    selected_ = false;
    caret_ = 0;
    return;
  }
  // --caret_ runs once, then again while it lands on a continuation byte: for "aé" (bytes 61 C3
  // A9) with caret 3 the caret goes to 2, then stops at 1.
  while (caret_ > 0 && continuation(text_[--caret_])) {
  }
}

void EditLine::right() {
  if (selected_) {
    selected_ = false;
    caret_ = text_.size();
    return;
  }
  while (caret_ < text_.size() && continuation(text_[++caret_])) {
  }
}

void EditLine::home() {
  selected_ = false;
  caret_ = 0;
}

void EditLine::end() {
  selected_ = false;
  caret_ = text_.size();
}

void EditLine::select_all() {
  selected_ = true;
  caret_ = text_.size();
}

// Password mode shows one asterisk per character, not per byte.
std::string EditLine::shown(bool password) const { return password ? std::string(chars(), '*') : text_; }

std::string EditLine::shown_before_caret(bool password) const {
  return password ? std::string(count_chars(text_, 0, caret_), '*') : text_.substr(0, caret_);
}

}  // namespace korva_x11
