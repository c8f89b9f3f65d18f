#include <gtest/gtest.h>

#include <string>

#include "support/dynstr.h"

namespace korva {
namespace {

TEST(DynStr, AppendHonoursCountNulAndNull) {
  struct Case {
    const char* text;
    long n;
    std::string want;
  } cases[] = {
      {"xyz12", 3, "abxyz"},   // at most n bytes
      {"xyz", 0, "abxyz"},     // n <= 0: all of it
      {"xyz", -4, "abxyz"},
      {"xyz", 10, "abxyz"},    // n past the end stops at the NUL
      {"x\0yz", 4, "abx"},     // and so does an embedded NUL
      {nullptr, 0, "ab"},      // null text: nothing
      {"", 0, "ab"},
  };
  for (const auto& c : cases) {
    std::string s = "ab";
    EXPECT_EQ(&dyn_append(s, c.text, c.n), &s);
    EXPECT_EQ(s, c.want) << (c.text ? c.text : "(null)") << " n=" << c.n;
  }
  std::string s = "ab";
  dyn_append_char(dyn_append_char(s, 'c'), '\0');
  EXPECT_EQ(s, std::string("abc\0", 4));
}

TEST(DynStr, ReplaceAllIsLeftToRightWithoutRescanning) {
  struct Case {
    const char* in;
    const char* from;
    const char* to;
    const char* want;
  } cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"abcabc", "b", "XYZ", "aXYZcaXYZc"},
      {"aaaa", "a", "aa", "aaaaaaaa"},  // the replacement is not searched again
      {"abab", "ab", "", ""},
      {"abcab", "ab", "X", "XcX"},
      {"xyz", "q", "r", "xyz"},
      {"abc", "", "x", "abc"},
      {"abc", nullptr, "x", "abc"},
      {"abc", "b", nullptr, "abc"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    replaces_all_dynamic(s, c.from, c.to);
    EXPECT_EQ(s, c.want) << c.in << " / " << (c.from ? c.from : "(null)") << " / " << (c.to ? c.to : "(null)");
  }
}

}  // namespace
}  // namespace korva
