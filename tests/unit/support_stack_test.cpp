/*
 * Checks the Stack container through its public calls. create sets a capacity and a kind: true for
 * owned strings, false for plain values, and a capacity of 0 gives the default of 100, which
 * defaulted() reports. Each push answers the new item's index or a negative code. The tests also
 * fix how a full stack reports through the swappable diagnostic sink, and how clear, destroy and a
 * second create change capacity and count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/diagnostics.h"
#include "support/stack.h"

namespace korva {
namespace {

TEST(Stack, DefaultCapacityHoldsExactlyHundredStrings) {
  Stack s;
  ASSERT_TRUE(s.create(0, true));
  EXPECT_TRUE(s.defaulted());
  EXPECT_EQ(s.capacity(), 100);
  for (long i = 0; i < 100; ++i) ASSERT_EQ(s.pushstr(std::to_string(i).c_str()), i);
  EXPECT_EQ(s.pushstr("one too many"), -1);
  EXPECT_EQ(s.count(), 100);
  EXPECT_STREQ(s.peekstr(), "99");
  EXPECT_STREQ(s.itemstr(0), "0");
  EXPECT_EQ(s.itemstr(100), nullptr);
  EXPECT_EQ(s.itemstr(-1), nullptr);
}

TEST(Stack, OverflowIsReportedOnlyWhenVerbose) {
  Stack s;
  ASSERT_TRUE(s.create(1, true, "calls"));
  EXPECT_FALSE(s.defaulted());
  ASSERT_EQ(s.pushstr("a"), 0);
  // Static, so the lambda can add to it without capturing; the previous sink is put back before
  // the text is compared.
  static std::string reported;
  reported.clear();
  DiagnosticSink before = set_diagnostic_sink([](const std::string& m) { reported += m; });
  // Verbose is still off, so this refused push adds nothing to the sink. Only the push of b after
  // set_verbose appears in the expected text.
  EXPECT_EQ(s.pushstr("quiet"), -1);
  s.set_verbose(true);
  EXPECT_EQ(s.pushstr("b"), -1);
  set_diagnostic_sink(before);
  EXPECT_EQ(reported, "Stack(calls)::pushstr(b) Overflow at 1 (1)\n");
}

TEST(Stack, StringStackIsLifoAndRefusesWhatItCannotOwn) {
  Stack s;
  ASSERT_TRUE(s.create(3, true));
  EXPECT_EQ(s.pushstr(""), -1);
  EXPECT_EQ(s.pushstr(nullptr), -1);
  // A push of the wrong kind answers -2, which keeps it apart from the -1 of a full stack or a
  // refused string.
  EXPECT_EQ(s.push(7), -2);
  s.pushstr("a");
  s.pushstr("b");
  EXPECT_EQ(s.popstr(), "b");
  EXPECT_STREQ(s.peekstr(), "a");
  EXPECT_EQ(s.pop(), 0);  // wrong kind: nothing removed
  EXPECT_EQ(s.count(), 1);
  EXPECT_EQ(s.popstr(), "a");
  EXPECT_EQ(s.popstr(), std::nullopt);
  EXPECT_EQ(s.peekstr(), nullptr);
  EXPECT_TRUE(s.is_empty());
}

TEST(Stack, ValueStack) {
  Stack s;
  ASSERT_TRUE(s.create(2, false));
  EXPECT_EQ(s.pushstr("x"), -1);
  EXPECT_EQ(s.push(10), 0);
  EXPECT_EQ(s.push(20), 1);
  EXPECT_EQ(s.push(30), -1);
  EXPECT_EQ(s.item(0), 10);
  EXPECT_EQ(s.peek(), 20);
  EXPECT_EQ(s.pop(), 20);
  EXPECT_EQ(s.pop(), 10);
  EXPECT_EQ(s.pop(), 0);
  EXPECT_EQ(s.peek(), 0);
  EXPECT_EQ(s.popstr(), std::nullopt);
}

TEST(Stack, CapacityLimitsAndLifecycle) {
  Stack huge;
  EXPECT_FALSE(huge.create(LONG_MAX, true));  // could never be held
  EXPECT_EQ(huge.capacity(), 0);
  EXPECT_EQ(huge.pushstr("x"), -1);

  Stack big;  // a large capacity costs nothing until used
  ASSERT_TRUE(big.create(1000000000L, false));
  for (long i = 0; i < 1000; ++i) ASSERT_EQ(big.push(i), i);

  Stack s;
  ASSERT_TRUE(s.create(2, true));
  s.pushstr("a");
  s.pushstr("b");
  s.clear();
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.capacity(), 2);
  EXPECT_EQ(s.pushstr("c"), 0);
  s.destroy();
  EXPECT_EQ(s.capacity(), 0);
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.pushstr("d"), -1);
  ASSERT_TRUE(s.create(1, true));  // usable again after a fresh create
  EXPECT_EQ(s.pushstr("e"), 0);
}

}  // namespace
}  // namespace korva
