// Questions about script text that are asked before it runs.
#pragma once

#include <string_view>

// Whether the text is one or more complete commands: every brace, bracket
// and double quote it opens is closed again, and it does not end in a
// backslash that continues the line (what `info complete` answers, and what
// an interactive command line asks before it runs what was typed).
bool korvaScriptComplete(std::string_view text);
