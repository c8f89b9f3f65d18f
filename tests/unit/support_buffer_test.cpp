/*
 * Checks Buffer, which gathers text in a fixed-size block and appends the block to its accumulated
 * text whenever it fills. The free functions block_add_text and block_flush do the same with a
 * caller's block, text and fill count. detach flushes what is left and hands the whole text over,
 * keeping nothing. After destroy the buffer has length 0: detach yields nothing, and any add ends
 * the program through the diagnostic sink. A size of 0, below 0 or too large to allocate falls
 * back to 8192.
 */
#include <gtest/gtest.h>


#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/buffer.h"
#include "support/diagnostics.h"

namespace korva {
namespace {

TEST(Buffer, FlushesEachTimeTheBlockFills) {
  Buffer b(4);
  EXPECT_EQ(b.buflen(), 4);
  b.addstr("abcdefghij");
  EXPECT_EQ(b.flushes(), 2);  // after "abcd" and after "efgh"
  EXPECT_EQ(b.fill(), 2);
  EXPECT_STREQ(b.block(), "ij");
  b.addchar('k');
  b.addchar('l');             // fills the block again
  EXPECT_EQ(b.flushes(), 3);
  EXPECT_STREQ(b.block(), "");  // zero-filled after the flush
  b.addstr("");
  // adds counts every add call, the empty string included: one addstr, two addchar and one empty
  // addstr make 4.
  EXPECT_EQ(b.adds(), 4);
  EXPECT_EQ(b.detach(), "abcdefghijkl");
  // detach counts as a flush even though the block was already empty once kl had filled it.
  EXPECT_EQ(b.flushes(), 4);
  EXPECT_EQ(b.detach(), "");  // the text was handed over, not kept
}

TEST(Buffer, SizesAndFallback) {
  struct Case {
    long asked;
    long buflen;
  } cases[] = {{0, 8192}, {-3, 8192}, {1, 1}, {LONG_MAX, 8192}};  // LONG_MAX cannot be had
  for (const auto& c : cases) {
    Buffer b(c.asked);
    EXPECT_EQ(b.buflen(), c.buflen) << c.asked;
    b.addstr("xy");
    EXPECT_EQ(b.detach(), "xy");
  }
  EXPECT_EQ(Buffer().buflen(), 8192);
}

TEST(Buffer, DestroyedBufferDetachesNothing) {
  Buffer b(8);
  b.addstr("abc");
  b.destroy();
  EXPECT_EQ(b.buflen(), 0);
  EXPECT_EQ(b.fill(), 0);
  EXPECT_EQ(b.adds(), 0);
  EXPECT_EQ(b.detach(), "");
  EXPECT_STREQ(b.block(), "");
}

TEST(BufferDeathTest, MisuseStopsTheProgram) {
  // The message goes to the installed diagnostic sink; here, standard error.
  set_diagnostic_sink([](const std::string& m) { std::fputs(m.c_str(), stderr); });
  // EXPECT_EXIT runs each block in a child process, so the exit with code 1 does not end the test
  // run.
  EXPECT_EXIT(
      {
        Buffer b(8);
        b.addstr(nullptr);
      },
      testing::ExitedWithCode(1), "FATAL: Buffer::addstr\\(\\) s:\\(null\\) buflen:8");
  EXPECT_EXIT(
      {
        Buffer b(8);
        b.destroy();
        b.addstr("hi");
      },
      testing::ExitedWithCode(1), "FATAL: Buffer::addstr\\(\\) s:hi buflen:0");
  EXPECT_EXIT(
      {
        Buffer b(8);
        b.destroy();
        b.addchar('x');
      },
      testing::ExitedWithCode(1), "FATAL: Buffer::addchar\\(\\)");
}

TEST(Buffer, FreeStandingBlock) {
  std::string acc;
  char block[4 + 1];
  std::memset(block, 0, sizeof block);
  long fill = 0;
  block_add_text(acc, "abcdefghij", block, fill, 4);
  EXPECT_EQ(acc, "abcdefgh");
  EXPECT_EQ(fill, 2);
  EXPECT_STREQ(block, "ij");
  block_add_text(acc, nullptr, block, fill, 4);
  block_flush(acc, block, fill);
  EXPECT_EQ(acc, "abcdefghij");
  EXPECT_EQ(fill, 0);
  // block_flush zeroes all five bytes, the terminator included.
  EXPECT_EQ(std::string(block, sizeof block), std::string(sizeof block, '\0'));

  fill = -1;  // an empty (or corrupt) fill only resets
  block_flush(acc, block, fill);
  EXPECT_EQ(fill, 0);
  EXPECT_EQ(acc, "abcdefghij");

  block_add_text(acc, "zz", nullptr, fill, 0);  // no block: straight through
  EXPECT_EQ(acc, "abcdefghijzz");
}

}  // namespace
}  // namespace korva
