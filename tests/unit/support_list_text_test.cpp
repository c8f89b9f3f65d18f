// The element reader on its own: which elements tricky list texts give, and
// that the single pass which makes a value's list form agrees with the
// separate readers on elements, quote flag and well-formedness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/value.h"
#include "support/list_text.h"

namespace {

struct ReaderCase {
  const char* text;
  std::vector<std::string> elements;
};

const ReaderCase kReaderCases[] = {
    {"", {}},
    {" \t\r\n ", {}},
    {"  a  b\n", {"a", "b"}},
    {"a\tb c", {"ab", "c"}},  // a tab outside groups is dropped, not a separator
    {"{a b} c", {"a b", "c"}},
    {"{a {b {c}}} d", {"a {b {c}}", "d"}},
    {"{a}b c", {"ab", "c"}},
    {"a{b c}d", {"ab cd"}},
    {"\"a b\"c d", {"a bc", "d"}},
    {"\"a {b\" c", {"a {b", "c"}},
    {"{a \"b} c", {"a \"b", "c"}},
    {"{} \"\" x", {"", "", "x"}},
    {"{}{} x", {"", "x"}},
    {"\"a\tb\" {c\td}", {"a\tb", "c\td"}},
    {"a\\ b \\{x}", {"a\\", "b", "\\x"}},  // a backslash protects nothing
    {"a} b", {"a}", "b"}},
    {"{a b", {"a b"}},    // an unclosed group runs to the end
    {"\"a b", {"a b"}},
    {"[a b] c", {"[a", "b]", "c"}},  // brackets are plain here
    {"\t{x}\t", {"x"}},
    {"\"x\"\r\ny", {"x", "y"}},
};

TEST(ListText, TheElementReaderOnTrickyLists) {
  for (const auto& c : kReaderCases) {
    std::vector<std::string> split;
    korva::list_split_elements(c.text, split);
    EXPECT_EQ(split, c.elements) << '[' << c.text << ']';
    EXPECT_EQ(korva::list_count_elements(c.text), c.elements.size()) << '[' << c.text << ']';
    korva::Value v(c.text);
    std::vector<std::string> from_value;
    for (const auto& e : v.list()) from_value.push_back(e.text());
    EXPECT_EQ(from_value, c.elements) << '[' << c.text << ']';
  }
}

TEST(ListText, OnePassGivesTheQuoteFlagAndWellFormedness) {
  struct Case {
    const char* text;
    bool well_formed, quote_before_line_end;
  };
  const Case cases[] = {
      {"a {b c} \"d e\"", true, false}, {"{a b", false, false},  {"a \"b", false, false},
      {"{a \"b}", true, false},         {"\"{a\" b", true, false}, {"a }} b", true, false},
      {"\"x\"\ny", true, true},          {"\"x\"\r", true, true},   {"{\"x\"\n}", true, false},
      {"\"x\" \n", true, false},
  };
  for (const auto& c : cases) {
    int count = 0;
    korva::ListReading r = korva::list_read_elements(c.text, [&](std::string_view) { ++count; });
    EXPECT_EQ(r.well_formed, korva::list_is_well_formed(c.text)) << '[' << c.text << ']';
    EXPECT_EQ(r.well_formed, c.well_formed) << '[' << c.text << ']';
    EXPECT_EQ(r.quote_before_line_end, c.quote_before_line_end) << '[' << c.text << ']';
    EXPECT_EQ(korva::Value(c.text).list_quote_before_line_end(), c.quote_before_line_end) << '[' << c.text << ']';
  }
}

// The builder that sizes the whole text first must write what appending one
// element at a time writes, and give the same answer about reading back.
TEST(ListText, BuildingAtOnceMatchesAppendingOneByOne) {
  const std::string_view elements[] = {"a",  "",    "a b", "{a", "{a}", "a}",  "}{",  "x\"y",
                                       "\t", "[z]", "\\", "{b {c}} d", "a{b", "0123456789abcdefghij {}"};
  const size_t n = std::size(elements);
  for (size_t from = 0; from < n; ++from) {
    for (size_t count : {size_t{1}, size_t{2}, n - from}) {
      if (from + count > n) continue;
      std::string one_by_one;
      bool exact = true;
      for (size_t k = from; k < from + count; ++k) exact &= korva::list_append_read(one_by_one, elements[k]);
      std::string at_once = "old text";
      EXPECT_EQ(korva::list_build_read(at_once, elements + from, count), exact) << from << '+' << count;
      EXPECT_EQ(at_once, one_by_one) << from << '+' << count;
    }
  }
}

}  // namespace
