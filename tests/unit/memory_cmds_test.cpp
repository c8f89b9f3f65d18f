// Raw memory commands: only blocks the interpreter allocated (malloc blocks
// and struct blocks) are ever read or written; every other address, and every
// range that runs past a block's end, is refused before anything is touched.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

TEST(MemoryCommands, BlocksAreWrittenAndReadBack) {
  check_scripts({
      // A fresh block is zero-filled: its text is empty and its bytes are 0.
      {"set a [malloc 8]; ofaddress $a", KORVA_OK, ""},
      {"set a [malloc 8]; ofaddressb $a 7", KORVA_OK, "0"},
      {"set a [malloc 8]; store $a hello; ofaddress $a", KORVA_OK, "hello"},
      {"set a [malloc 8]; store $a hello; ofaddress $a 2", KORVA_OK, "he"},
      // A text that fills its block to the end is read up to the end, no further.
      {"set a [malloc 4]; store $a abcd; ofaddress $a", KORVA_OK, "abcd"},
      {"set a [malloc 8]; store $a hello 3", KORVA_OK, "3"},
      {"set a [malloc 8]; store $a xxxxxxx; store $a hi 4; ofaddress $a", KORVA_OK, "hi"},
      {"set a [malloc 8]; setb $a 65; setb $a 66 1; ofaddress $a", KORVA_OK, "AB"},
      {"set a [malloc 8]; setb $a -1; ofaddressb $a", KORVA_OK, "255"},
      {"set a [malloc 8]; setc $a Z 2; ofaddressb $a 2", KORVA_OK, "90"},
      {"set a [malloc 8]; setl $a 0x01020304; ofaddressb $a", KORVA_OK, "4"},  // little-endian machine
      {"set a [malloc 8]; setl $a -1; ofaddressb $a 3", KORVA_OK, "255"},
      {"set a [malloc 8]; setr $a 1.5; ofaddressb $a 6", KORVA_OK, "248"},  // 0x3FF8000000000000
      {"set a [malloc 8]; memset $a 120 3; ofaddress $a", KORVA_OK, "xxx"},
      {"set a [malloc 8]; set b [malloc 8]; store $a copy; memcpy $b $a 5; ofaddress $b", KORVA_OK, "copy"},
      // Overlapping ranges inside one block move as memmove does.
      {"set a [malloc 8]; store $a abcdef; memcpy [+ $a 1] $a 5; ofaddress $a", KORVA_OK, "aabcde"},
      {"set a [malloc 12]; sizeof $a", KORVA_OK, "12"},
      {"set a [malloc 12]; sizeof [+ $a 10]", KORVA_OK, "2"},
      {"set a [malloc 8]; free $a", KORVA_OK, ""},
      {"checkheap", KORVA_OK, "1"},
  });
}

TEST(MemoryCommands, StructBlocksAreReachedByNameOrAddress) {
  check_scripts({
      {"struct p {x 4 y 4}; => p.x hi; ofaddress p.x", KORVA_OK, "hi"},
      {"struct p {x 4 y 4}; setb p.y 65; -> p.y", KORVA_OK, "A"},
      {"struct p {x 4 y 4}; setc p.x Q 3; -> p.x", KORVA_OK, ""},  // byte 3 only: byte 0 is still zero
      {"struct p {x 4 y 4}; store [addressof p.y] abc; -> p.y", KORVA_OK, "abc"},
      {"struct p {x 4 y 4}; == [addressof p] [addressof p.x]", KORVA_OK, "1"},
      {"struct p {x 4 y 4}; - [addressof p.y] [addressof p]", KORVA_OK, "4"},
      {"struct p {x 4 y 4}; == [strptr p.y] [addressof p.y]", KORVA_OK, "1"},
      {"struct p {x 4 y 4}; list [sizeof p] [sizeof p.y]", KORVA_OK, "8 4"},
      {"set s hello; sizeof s", KORVA_OK, "5"},
      // The struct command hands these subcommands on.
      {"struct p {x 4 y 4}; struct setb p.x 66; struct ofaddressb p.x", KORVA_OK, "66"},
  });
}

TEST(MemoryCommands, ForeignAddressesAndOverrunsAreRefused) {
  check_scripts({
      {"ofaddress 4096", KORVA_ERROR, "ofaddress: Address 4096 (1 bytes) is not inside a block this interpreter allocated at level 0 in root\r\n"},
      {"setb 12345 1", KORVA_ERROR, nullptr},
      {"memset 0 0 1", KORVA_ERROR, nullptr},
      // Both ends of a block: the last byte is in, one past it is out, one before the start is out.
      {"set a [malloc 4]; setb $a 1 3", KORVA_OK, nullptr},
      {"set a [malloc 4]; setb $a 1 4", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; setb $a 1 -1", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; setl $a 1 1", KORVA_ERROR, nullptr},  // 4 bytes from offset 1 run past the end
      {"set a [malloc 4]; store $a hello", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; ofaddress $a 5", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; set b [malloc 8]; memcpy $b $a 5", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; memset $a 0 5", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; dumpmem $a 5", KORVA_ERROR, nullptr},
      // A freed block is gone for every command.
      {"set a [malloc 4]; free $a; ofaddressb $a", KORVA_ERROR, nullptr},
      {"struct p {x 4}; set a [addressof p]; struct unset p; setb $a 1", KORVA_ERROR, nullptr},
  });
}

TEST(MemoryCommands, FreeTakesOnlyLiveMallocBlocks) {
  check_scripts({
      {"set a [malloc 4]; free $a; free $a", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; free [+ $a 1]", KORVA_ERROR, nullptr},
      {"free 4096", KORVA_ERROR, "free: '4096' is not a block malloc allocated (or it was freed already) at level 0 in root\r\n"},
      // A struct's block belongs to its struct.
      {"struct p {x 4}; free [addressof p]", KORVA_ERROR, nullptr},
      {"struct p {x 4}; catch {free [addressof p]}; => p.x ok; -> p.x", KORVA_OK, "ok"},
  });
}

TEST(MemoryCommands, BadWordsGetClearErrors) {
  check_scripts({
      {"malloc 0", KORVA_ERROR, "malloc: Size must be at least 1 at level 0 in root\r\n"},
      {"malloc -5", KORVA_ERROR, nullptr},
      {"malloc abc", KORVA_ERROR, "malloc: Expected an integer but got 'abc' at level 0 in root\r\n"},
      {"malloc 99999999999999999999999", KORVA_ERROR, nullptr},
      {"malloc 1e9", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; setb $a 256", KORVA_ERROR, "setb: Byte value 256 is outside -128 to 255 at level 0 in root\r\n"},
      {"set a [malloc 4]; setl $a 0x100000000", KORVA_ERROR, nullptr},
      {"set a [malloc 8]; setr $a pi", KORVA_ERROR, nullptr},
      {"set a [malloc 4]; setc $a {}", KORVA_ERROR, nullptr},
      {"setb nosuch 1", KORVA_ERROR, "setb: 'nosuch' is neither an address nor a struct or field at level 0 in root\r\n"},
      {"set s text; addressof s", KORVA_ERROR, "addressof: 's' is not a struct or field: it has no address at level 0 in root\r\n"},
      {"set s text; strptr s", KORVA_ERROR, nullptr},
      {"addressof nosuch", KORVA_ERROR, nullptr},
      {"array set a {k v}; sizeof a", KORVA_ERROR, nullptr},
      {"addressofb x", KORVA_ERROR, "addressofb: not available in this build at level 0 in root\r\n"},
      {"setat x", KORVA_ERROR, nullptr},
  });
}

TEST(MemoryCommands, HeldBytesAreCapped) {
  TestInterp t;
  t.get()->max_value_bytes = 1000;
  EXPECT_EQ(t.eval("malloc 1001").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("set a [malloc 1000]; set b [malloc 1000]; set c [malloc 1000]; set d [malloc 1000]").code, KORVA_OK);
  ScriptRun over = t.eval("malloc 1");
  EXPECT_EQ(over.code, KORVA_ERROR);
  EXPECT_EQ(over.result, "malloc: Allocating 1 bytes would hold more than 4000 bytes at once at level 0 in root\r\n");
  // Freeing gives the room back.
  EXPECT_EQ(t.eval("free $a; malloc 1000").code, KORVA_OK);
}

TEST(MemoryCommands, DumpShowsHexAndText) {
  ScriptRun r = run_script("set a [malloc 20]; store $a {Hi there}; setb $a 10 8; dumpmem $a 20");
  ASSERT_EQ(r.code, KORVA_OK) << r.result;
  // Two lines: 16 bytes, then the last 4 padded to the same columns.
  size_t colon = r.out.find(": ");
  ASSERT_NE(colon, std::string::npos);
  EXPECT_EQ(r.out.substr(colon, 67), ": 48 69 20 74 68 65 72 65 0a 00 00 00 00 00 00 00  Hi there........");
  size_t second = r.out.find(": ", colon + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(r.out.substr(second), ": 00 00 00 00                                      ....\n");
}

}  // namespace
