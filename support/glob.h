// Glob patterns: "*" any run, "?" any one character, "[abc]" / "[a-z]" one of
// a set, "\x" the character x.
#pragma once

namespace korva {

bool glob_match(const char* pattern, const char* text, bool nocase = false);

}  // namespace korva
