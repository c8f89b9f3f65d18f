// The value type: shared text that copies on change, and the forms it keeps
// beside the text (integer, list, attached forms) staying in step with it.
#include <gtest/gtest.h>

#include "interp/value.h"

using korva::Value;

TEST(Value, SharedTextCopiesOnChange) {
  Value a("abc");
  Value b = a;
  EXPECT_TRUE(a.same(b));
  b += "d";
  EXPECT_EQ(a.text(), "abc");
  EXPECT_EQ(b.text(), "abcd");
  Value c = b;
  c = std::string_view(c.text()).substr(1);  // a piece of its own text
  EXPECT_EQ(c.text(), "bcd");
  EXPECT_EQ(b.text(), "abcd");
  Value e;
  EXPECT_TRUE(e.empty());
  EXPECT_STREQ(e.c_str(), "");
}

TEST(Value, IntegerFormOnlyForCanonicalText) {
  struct Row {
    const char* text;
    bool is_int;
    int64_t v;
  } rows[] = {
      {"0", true, 0},           {"42", true, 42},     {"-7", true, -7},
      {"9223372036854775807", true, INT64_MAX},       {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},              {"007", false, 0},
      {"-0", false, 0},         {"+1", false, 0},     {" 1", false, 0},
      {"1 ", false, 0},         {"1.0", false, 0},    {"0x10", false, 0},
      {"", false, 0},           {"12abc", false, 0},  {"-", false, 0},
  };
  for (const Row& r : rows) {
    int64_t v = -1;
    Value x(r.text);
    EXPECT_EQ(x.int_form(v), r.is_int) << r.text;
    if (r.is_int) {
      EXPECT_EQ(v, r.v) << r.text;
    }
  }
}

TEST(Value, IntegerValueWritesItsTextOnDemandAndForgetsOnChange) {
  Value v = Value::of_int(-12345);
  EXPECT_FALSE(v.empty());
  EXPECT_EQ(v.text(), "-12345");
  int64_t n = 0;
  EXPECT_TRUE(v.int_form(n));
  EXPECT_EQ(n, -12345);
  v += "6";
  EXPECT_TRUE(v.int_form(n));
  EXPECT_EQ(n, -123456);
  v += ".5";
  EXPECT_FALSE(v.int_form(n));
}

TEST(Value, ListFormFollowsAppendsAndDropsOnOtherChanges) {
  Value l("a {b c}");
  ASSERT_EQ(l.list().size(), 2u);
  EXPECT_EQ(l.list()[1].text(), "b c");
  l.list_append(Value("d e"));
  l.list_append(Value(""));
  l.list_append(Value("{x"));  // not kept in step: read again from the text
  EXPECT_EQ(l.text(), "a {b c} {d e} {} {x");
  // Whatever path produced the form, it is what the reader makes of the text.
  Value fresh(l.text());
  ASSERT_EQ(l.list().size(), fresh.list().size());
  for (size_t k = 0; k < fresh.list().size(); ++k) EXPECT_EQ(l.list()[k].text(), fresh.list()[k].text());
  Value shared = l;
  shared.list_append(Value("z"));
  EXPECT_EQ(l.text(), "a {b c} {d e} {} {x");
  l.edit() = "p q r";
  EXPECT_EQ(l.list().size(), 3u);
  Value unclosed("a {b");
  unclosed.list();
  unclosed.list_append(Value("c"));
  EXPECT_EQ(unclosed.list().size(), Value(unclosed.text()).list().size());
}

TEST(Value, AttachedFormIsDroppedByAChange) {
  struct Mark : korva::ValueForm {
    int n = 3;
  };
  Value v("text");
  v.set_form(std::make_shared<Mark>());
  ASSERT_NE(v.form<Mark>(), nullptr);
  Value w = v;
  EXPECT_EQ(w.form<Mark>()->n, 3);  // shared with the value
  w += "!";
  EXPECT_EQ(w.form<Mark>(), nullptr);
  EXPECT_NE(v.form<Mark>(), nullptr);
  v = "other";
  EXPECT_EQ(v.form<Mark>(), nullptr);
}
