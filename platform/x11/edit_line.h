// The text of a one-line edit field: UTF-8 text, a caret between characters
// and a selection that is either the whole text or nothing (the way the
// input box shows its initial text). No window system here.
#pragma once

#include <cstddef>
#include <string>

namespace korva_x11 {

class EditLine {
 public:
  // `text` cut to `max_chars` characters, wholly selected, caret at the end.
  EditLine(const std::string& text, size_t max_chars);

  const std::string& text() const { return text_; }
  size_t caret() const { return caret_; }  // a byte offset on a character boundary
  bool all_selected() const { return selected_ && !text_.empty(); }

  // Typed text replaces the selection; characters past the limit are dropped.
  void insert(const std::string& typed);
  void backspace();
  void erase_forward();
  void left();
  void right();
  void home();
  void end();
  void select_all();
  // What the field shows: the text, or one "*" per character.
  std::string shown(bool password) const;
  // The shown text up to the caret.
  std::string shown_before_caret(bool password) const;

 private:
  void drop_selection();
  size_t chars() const;

  std::string text_;
  size_t caret_ = 0;
  size_t max_chars_;
  bool selected_ = true;
};

}  // namespace korva_x11
