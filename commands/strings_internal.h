// Shared by the string command files: the operand-level handlers behind the
// `string` subcommands and the stand-alone text commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/korva.h"

// The operands of one call, after the command (and subcommand) words.
using Operands = std::vector<std::string>;
// Works on the operands and leaves the answer as the interpreter result.
// `label` is the name messages carry: "string trim", or "left" when the
// stand-alone command runs.
using TextHandler = int (*)(interp* i, const std::string& label, const Operands& ops);

// A text handler as a command of its own: the operands are the words after
// the command word, and messages carry the command word.
template <TextHandler F>
int text_command(interp* i, int argc, char** argv, void*) {
  return F(i, argv[0], Operands(argv + 1, argv + argc));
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
