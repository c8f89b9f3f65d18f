// The CLIPBOARD selection: reading another client's text, and owning the
// selection with text of our own.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

namespace korva_x11 {

// The selection's text as UTF-8 (asked as UTF8_STRING, else STRING, also
// when the owner sends it in pieces): a KORVA_CLIPBOARD_ answer.
int read_clipboard(Display* d, std::string& text);

// Hands `text` to a background process that owns the selection and serves
// it (TARGETS, UTF8_STRING, TEXT, STRING, TIMESTAMP) until another client
// takes the selection or the X server goes away; it runs in a session of its
// own with its standard streams on /dev/null, so it holds no terminal or
// pipe of ours. Answers once the selection is owned (or that failed): a
// KORVA_CLIPBOARD_ answer. `d` only tells how much one request may carry.
int write_clipboard(Display* d, const char* text, size_t length);

}  // namespace korva_x11
