// List text: a list is a string of elements separated by blanks, grouped with
// braces or double quotes. These are the one builder and the two readers every
// part of the interpreter uses, so `{*}`, `foreach`, procedure parameter lists
// and the list commands all split text the same way.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korva {

// Appends one element to list text being built: "{}" for an empty element, an
// element beginning with "{" as it is (it carries its own grouping), one
// holding a blank or a double quote in braces, anything else as it is;
// elements are separated by one space. Nothing is ever escaped. Answers
// whether the element reader gives this element back from the text exactly
// and a well-formed text stays well formed (not so for "{a}", which reads
// back as "a", nor for an element with a brace it never closes).
bool list_append_element(std::string& list, std::string_view element);
std::string list_build(const std::vector<std::string>& elements);

// The listing format of `array get`/`array names` and `struct elements`:
// braces only around an element holding a space or a TAB, "{}" for an empty
// one (which would otherwise vanish), nothing else quoted; separated by one
// space.
void list_append_plain(std::string& list, std::string_view element);

// Appends an element that was read out of a list, so that reading the result
// gives the element back exactly: like list_append_element, except that an
// element beginning with "{" is wrapped in braces too. Commands that take a
// list apart and put it back together (lrange, lsort, lset ...) use this so
// nested lists keep their nesting. Answers as list_append_element does.
bool list_append_read(std::string& list, std::string_view element);
// Replaces `out` with the list of `count` elements written as
// list_append_read writes each; answers whether every one reads back exactly.
bool list_build_read(std::string& out, const std::string_view* elements, size_t count);
std::string list_join_read(const std::vector<std::string>& elements, size_t from = 0,
                           size_t to = static_cast<size_t>(-1));

// What one pass of the element reader learns beside the elements.
struct ListReading {
  // A closing quote was directly followed by a carriage return or line feed.
  bool quote_before_line_end = false;
  // Every brace and double quote opened was closed (as list_is_well_formed).
  bool well_formed = false;
};

// The element reader: braces and double quotes group, backslashes are plain.
// Each element goes to `fn` as a view that lasts only until `fn` returns.
using ListElementFn = void (*)(void* context, std::string_view element);
ListReading list_read_elements(std::string_view text, ListElementFn fn, void* context);
template <class F>
ListReading list_read_elements(std::string_view text, F&& each) {
  using Fn = std::remove_reference_t<F>;
  return list_read_elements(
      text, [](void* c, std::string_view element) { (*static_cast<Fn*>(c))(element); },
      const_cast<void*>(static_cast<const void*>(&each)));
}
// The same reader into strings. `quote_before_line_end` (may be null) is set
// when a closing quote is directly followed by a carriage return or line feed.
void list_split_elements(std::string_view text, std::vector<std::string>& out,
                         bool* quote_before_line_end = nullptr);
// Counts the elements the element reader would produce.
size_t list_count_elements(std::string_view text);
// The element at `index` (counted from 0) as the element reader gives it;
// false when there is none. Reads the whole text (for the flag) but keeps
// only that element.
bool list_element_at(std::string_view text, size_t index, std::string& out, bool* quote_before_line_end = nullptr);

// The word reader: like the element reader, but a backslash protects the next
// character from acting as a separator or grouping character (both are kept),
// and a bracketed section at the start of an element is kept whole.
void list_split_words(std::string_view text, std::vector<std::string>& out);

// True when every brace and double quote the element reader opens is closed
// again, so that the text reads as the list its writer meant.
bool list_is_well_formed(std::string_view text);

// A list index: a decimal integer (optional sign), "end" (any case) for the
// last of `count` elements, or "end-N" for N before it. Blanks around the word
// are allowed. False for anything else, or a number too large to hold; the
// result may lie outside 0..count-1 and callers decide what that means.
bool list_index(std::string_view word, long count, long& index);

}  // namespace korva
