// Shared by the string command files: the operand-level handlers behind the
// `string` subcommands and the stand-alone text commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/korva.h"

// The operands of one call, after the command (and subcommand) words: the
// caller's words themselves, not copies. Indexing gives an operand's text; a
// handler that can answer with an operand unchanged takes its value (shared).
class Operands {
 public:
  Operands(const korva::Value* words, size_t count) : words_(words), count_(count) {}

  size_t size() const { return count_; }
  const korva::Value& value(size_t k) const { return k == 0 && bound_ ? first_ : words_[k]; }
  const std::string& operator[](size_t k) const { return value(k).text(); }
  const std::string& back() const { return (*this)[count_ - 1]; }

  // `-var` handling: a word taken off either end, and a variable's value put
  // in place of the first operand (its name).
  void drop_first() {
    ++words_;
    --count_;
  }
  void drop_last() { --count_; }
  void bind_first(korva::Value value) {
    first_ = std::move(value);
    bound_ = true;
  }

  class iterator {
   public:
    iterator(const Operands* ops, size_t k) : ops_(ops), k_(k) {}
    const std::string& operator*() const { return (*ops_)[k_]; }
    iterator& operator++() {
      ++k_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return k_ != o.k_; }

   private:
    const Operands* ops_;
    size_t k_;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, count_}; }

 private:
  const korva::Value* words_;
  size_t count_;
  korva::Value first_;
  bool bound_ = false;
};
// Works on the operands and leaves the answer as the interpreter result.
// `label` is the name messages carry: "string trim", or "left" when the
// stand-alone command runs.
using TextHandler = int (*)(interp* i, const std::string& label, const Operands& ops);

// A text handler as a command of its own: the operands are the words after
// the command word, and messages carry the command word.
template <TextHandler F>
int text_command(interp* i, int argc, const korva::Value* objv, void*) {
  return F(i, objv[0].text(), Operands(objv + 1, static_cast<size_t>(argc - 1)));
}
template <TextHandler F>
constexpr CommandDef text_command_row(const char* name, int min_words, int max_words, const char* usage) {
  return korvaValueCommand<text_command<F>>(name, min_words, max_words, usage);
}
// The answer of a handler that hands back text it built.
inline int text_result(interp* i, std::string&& text) {
  korvaSetResult(i, korva::Value(std::move(text)));
  return KORVA_OK;
}

// No text a command builds may grow past this: a script asking for more gets
// a message, not an exhausted process.
constexpr size_t kMaxTextResult = size_t{64} << 20;

// An integer operand read by the integer reading rule; false when the text is
// not an integer at all (the rule alone would read such text as 0).
bool text_int_operand(const std::string& text, int64_t& value);
// The "Invalid argument" report every text command gives for a bad operand.
int text_invalid_argument(interp* i, const std::string& label);
// The report for a result that would pass text_limit.
int text_too_large(interp* i, const std::string& label);
// The longest text a command may build in this interpreter: kMaxTextResult,
// or less where the interpreter holds values smaller.
size_t text_limit(interp* i);

// strings_text.cpp: the subcommands that belong to `string` alone.
int text_tolower(interp* i, const std::string& label, const Operands& ops);
int text_toupper(interp* i, const std::string& label, const Operands& ops);
int text_length(interp* i, const std::string& label, const Operands& ops);
int text_isempty(interp* i, const std::string& label, const Operands& ops);
int text_trim(interp* i, const std::string& label, const Operands& ops);
int text_trimleft(interp* i, const std::string& label, const Operands& ops);
int text_trimright(interp* i, const std::string& label, const Operands& ops);
int text_totitle(interp* i, const std::string& label, const Operands& ops);
int text_initcaps(interp* i, const std::string& label, const Operands& ops);
int text_is_alpha(interp* i, const std::string& label, const Operands& ops);
int text_is_alnum(interp* i, const std::string& label, const Operands& ops);
int text_repeat(interp* i, const std::string& label, const Operands& ops);
int text_reverse(interp* i, const std::string& label, const Operands& ops);
int text_equal(interp* i, const std::string& label, const Operands& ops);
int text_index(interp* i, const std::string& label, const Operands& ops);
int text_range(interp* i, const std::string& label, const Operands& ops);
int text_toarray(interp* i, const std::string& label, const Operands& ops);
int text_replace(interp* i, const std::string& label, const Operands& ops);

// strings_slices.cpp: the subcommands that are also commands of their own.
int text_left(interp* i, const std::string& label, const Operands& ops);
int text_right(interp* i, const std::string& label, const Operands& ops);
int text_mids(interp* i, const std::string& label, const Operands& ops);
int text_slice(interp* i, const std::string& label, const Operands& ops);
int text_match(interp* i, const std::string& label, const Operands& ops);
int text_map(interp* i, const std::string& label, const Operands& ops);
int text_to_wchar(interp* i, const std::string& label, const Operands& ops);

void register_text_slice_commands(interp* i);
