// korva's interactive command line: commands typed at the terminal are run
// one by one in the same interpreter, the way tclsh and jimsh do it.
#pragma once

struct interp;
namespace platform {
class LineEditor;
}

// The prompts: a new command, and a command that goes on (braces, brackets
// or a double quote still open).
inline constexpr char kKorvaPrompt[] = "% ";
inline constexpr char kKorvaMorePrompt[] = "> ";

// Reads commands from `editor` until `exit` or the end of input: each
// complete command goes through the script pipeline (preprocessor, number
// literals, evaluation), a non-empty result is printed on a line of its own,
// and an error is reported (by the interpreter, as in a script) without
// ending the session. Answers the exit status: `exit N`'s N, else 0.
int korvaInteractiveSession(interp* i, platform::LineEditor& editor);
