// List text: a list is a string of elements separated by blanks, grouped with
// braces or double quotes. These are the one builder and the two readers every
// part of the interpreter uses, so `{*}`, `foreach`, procedure parameter lists
// and the list commands all split text the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

// Appends one element to list text being built: "{}" for an empty element, an
// element beginning with "{" as it is, one containing a space or tab in
// braces, anything else as it is; elements are separated by one space.
void list_append_element(std::string& list, std::string_view element);
std::string list_build(const std::vector<std::string>& elements);

// The element reader: braces and double quotes group, backslashes are plain.
// `quote_before_line_end` (may be null) is set when a closing quote is directly
// followed by a carriage return or line feed.
void list_split_elements(std::string_view text, std::vector<std::string>& out,
                         bool* quote_before_line_end = nullptr);
// Counts the elements the element reader would produce.
size_t list_count_elements(std::string_view text);

// The word reader: like the element reader, but a backslash protects the next
// character from acting as a separator or grouping character (both are kept),
// and a bracketed section at the start of an element is kept whole.
void list_split_words(std::string_view text, std::vector<std::string>& out);

}  // namespace korva
