// The number rules and the binary and relational operator commands.
#include <gtest/gtest.h>

#include "expr/numbers.h"
#include "korva_test.h"

namespace {

TEST(Numbers, ReadingAndClassifying) {
  // The three readers differ on purpose. `korvaIntOf` takes the leading integer (`12abc` gives 12,
  // `1e5` gives 1). `korvaIsFloat` wants a decimal point. The classifier judges the whole text. A
  // hex literal too wide for 64 bits reads as 0 yet still classifies as integer.
  struct Case {
    const char* text;
    int64_t value;
    bool is_float;
    NumberKind kind;
  };
  const Case cases[] = {
      {"12abc", 12, false, NumberKind::none},
      {"1e5", 1, false, NumberKind::none},
      {"3.9", 3, true, NumberKind::floating},
      {"abc", 0, false, NumberKind::none},
      {"0x1f", 31, false, NumberKind::integer},
      {"0xff", 255, false, NumberKind::none},
      {"&hFF", 255, false, NumberKind::none},
      {"0b101", 5, false, NumberKind::integer},
      {"0b102", 0, false, NumberKind::integer},
      {"0o17", 15, false, NumberKind::integer},
      {"0x12345678901234567", 0, false, NumberKind::integer},
      {"-42", -42, false, NumberKind::integer},
      {".5", 0, true, NumberKind::floating},
      {"5.", 5, true, NumberKind::floating},
      {"1.2.3", 1, false, NumberKind::integer},
      {"  7", 7, false, NumberKind::integer},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvaIntOf(c.text), c.value) << c.text;
    EXPECT_EQ(korvaIsFloat(c.text), c.is_float) << c.text;
    EXPECT_EQ(korvaClassifyNumber(c.text), c.kind) << c.text;
  }
  // Starting from 1 shows that a failed read also overwrites the output with 0.
  int64_t v = 1;
  EXPECT_FALSE(korvaReadInt("&q1", v));
  EXPECT_EQ(v, 0);
  // A value as large as 1e300 is not written out digit by digit; its text stays at 42 characters.
  EXPECT_EQ(korvaFormatFloat(1e300).size(), 42u);
}

TEST(Arithmetic, BinaryAndRelational) {
  struct Case {
    const char* script;
    int code;
    const char* result;
  };
  // Integer results wrap: max × 2 gives -2 and max + 1 gives min. Division truncates toward zero:
  // -7 / 2 is -3 and -7 % 2 is -1. A float operand gives a float with 15 decimals. min / -1 yields
  // min and the remainder 0. A third argument limits the width: 255 << 4 in 8 bits is 0xF0 = 240,
  // and -8 in 8 bits (0xF8) shifted right keeps its top bit, 0xFC = 252. Text that is not a number
  // compares as a string, so `10` < `9x`. With `-unsigned`, -1 is the largest value.
  const Case cases[] = {
      {"+ 0x10 &h10", KORVA_OK, "32"},
      {"- 3 5", KORVA_OK, "-2"},
      {"* 9223372036854775807 2", KORVA_OK, "-2"},
      {"+ 9223372036854775807 1", KORVA_OK, "-9223372036854775808"},
      {"/ 7 2", KORVA_OK, "3"},
      {"/ -7 2", KORVA_OK, "-3"},
      {"/ 7.0 2", KORVA_OK, "3.500000000000000"},
      {"+ 1.5 2", KORVA_OK, "3.500000000000000"},
      {"% -7 2", KORVA_OK, "-1"},
      {"% 7.5 2", KORVA_OK, "1.500000000000000"},
      {"/ -9223372036854775808 -1", KORVA_OK, "-9223372036854775808"},
      {"% -9223372036854775808 -1", KORVA_OK, "0"},
      {"/ 1 0", KORVA_ERROR, "0"},
      {"/ 1.0 0", KORVA_ERROR, "0"},
      {"% 1 0", KORVA_ERROR, nullptr},
      {"** 2 10", KORVA_OK, "1024"},
      {"** 2 0", KORVA_OK, "1"},
      {"** 5 -3", KORVA_OK, "5"},
      {"** 2 63", KORVA_ERROR, nullptr},
      {"** 2.0 0.5", KORVA_OK, "1.414213562373095"},
      {"<< 1 4", KORVA_OK, "16"},
      {"<< 1 -1", KORVA_ERROR, nullptr},
      {"<< 255 4 8", KORVA_OK, "240"},
      {"<< 1 8 8", KORVA_OK, "0"},
      {">> -8 1", KORVA_OK, "-4"},
      {">> -8 1 8", KORVA_OK, "252"},
      {"& 12 10", KORVA_OK, "8"},
      {"| 12 10", KORVA_OK, "14"},
      {"^ 12 10", KORVA_OK, "6"},
      {"&& 2 3", KORVA_OK, "1"},
      {"&& 0 3", KORVA_OK, "0"},
      {"|| 0 0", KORVA_OK, "0"},
      {"|| 0 7", KORVA_OK, "1"},
      {"< 9 10", KORVA_OK, "1"},
      {"< 9 10.5", KORVA_OK, "1"},
      {"< abc abd", KORVA_OK, "1"},
      {"< 10 9x", KORVA_OK, "1"},
      {"== {} {}", KORVA_OK, "1"},
      {"== 1.0 1", KORVA_OK, "1"},
      {"!= a b", KORVA_OK, "1"},
      {"< -1 1 -unsigned", KORVA_OK, "0"},
      {">= 5 5", KORVA_OK, "1"},
      {"+ 1", KORVA_STOP, nullptr},
  };
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
    if (c.result) {
      EXPECT_EQ(r.result, c.result) << c.script;
    }
  }
  // These messages end in a space and `\n`, not the `\r\n` form used by the case lists.
  EXPECT_EQ(run_script("** 2 63").err, "** Math overflow at level 0 in root \n");
  EXPECT_EQ(run_script("/ 1 0").err, "Integer division by zero (1 / 0) at level 0 in root \n");
}

}  // namespace
