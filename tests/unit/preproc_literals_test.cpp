// The number-literal pass and the date formatter behind #__DATE__/#__TIME__.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "preproc/preprocess.h"
#include "support/date_format.h"

namespace {

// Each case runs the pass in place on a copy of its input and compares the whole result. Between
// them the cases cover the 0x, 0o, 0b and & prefixes in either letter case, quoted text left
// alone, and a value past 64 bits coming out as 0.
TEST(NumberLiteral, Conversions) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"set x 0x10", "set x 16"},
      {"puts \"0x10\"", "puts \"0x10\""},
      {"set y {0b101}", "set y {5}"},
      {"&hFF &HfF &b11 0o17 0X1A 0B1", "255 255 3 15 26 1"},
      // Reading stops at the first digit outside the base; the token's rest goes.
      {"0x1fg 0o78 abc0x10", "31 7 abc16"},
      {"0xFFFFFFFFFFFFFFFF 0x10000000000000000", "18446744073709551615 0"},
      {"0b102 0b1.1", "0 0"},
      {"0xg 0h12 &x1 &o7 0o", "0xg 0h12 &x1 &o7 0o"},
      {"puts \"a\\\"0x10\" 0x10", "puts \"a\\\"0x10\" 16"},
      {"puts \\\\\"0x10\" 0x10", "puts \\\\\"0x10\" 16"},
  };
  for (const auto& c : cases) {
    std::string text = c.input;
    korvaConvertNumberLiterals(text);
    EXPECT_EQ(text, c.output) << c.input;
  }
}

TEST(PreprocDateFormat, Patterns) {
  // Only the fields the patterns read are set. tm_wday is given by hand as 3 to match the expected
  // Wed and Wednesday, since nothing here works it out from the date.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 31;
  t.tm_hour = 21;
  t.tm_min = 5;
  t.tm_sec = 7;
  t.tm_wday = 3;
  EXPECT_EQ(korva::format_date("Ymd", t), "20240131");
  EXPECT_EQ(korva::format_date("H:i:s", t), "21:05:07");
  // A backslash makes the next letter literal, so \\Y prints Y, and g gives the unpadded 12-hour
  // hour, so 21 becomes 9 with PM.
  EXPECT_EQ(korva::format_date("y-n-j g:i A D l M F \\Y", t), "24-1-31 9:05 PM Wed Wednesday Jan January Y");
}

}  // namespace
