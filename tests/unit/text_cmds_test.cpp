// The stand-alone text commands: searching, editing, conversions, append,
// and the names this build registers without a meaning.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtins.h"
#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Lets each test pass its cases in a braced list using the short Case alias.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// Positions count from 1 everywhere, so instr's answer is where mid starts.
TEST(TextSearch, PositionsAgreeWithMid) {
  // Worked cases: instr abcabc c 4 starts at position 4, so it finds the second c at 6. A start
  // past the end (9) answers 0, but a start of 0 is an error. rinstr searches back from its start,
  // so with 4 it finds bc at 2, and with 1 there is no room for bc. charcount counts every
  // character of the set: banana has three a and two n, so an gives 5.
  check({
      {"instr abcabc c", KORVA_OK, "3"},
      {"instr abcabc c 4", KORVA_OK, "6"},
      {"instr abcabc x", KORVA_OK, "0"},
      {"instr abc {}", KORVA_OK, "0"},
      {"instr abc a 9", KORVA_OK, "0"},
      {"instr abc a 0", KORVA_ERROR, "instr: Invalid argument at level 0 in root\r\n"},
      {"instr abc a x", KORVA_ERROR, "instr: Invalid argument at level 0 in root\r\n"},
      {"rinstr abcabc bc", KORVA_OK, "5"},
      {"rinstr abcabc bc 4", KORVA_OK, "2"},
      {"rinstr abcabc bc 1", KORVA_OK, "0"},
      {"rinstr abc z", KORVA_OK, "0"},
      {"rinstr {} z", KORVA_OK, "0"},
      {"set t key=value; mid $t [instr $t =]", KORVA_OK, "=value"},
      {"mid abcdef 2 3", KORVA_OK, "bcd"},
      {"mid abcdef 5", KORVA_OK, "ef"},
      {"mid abcdef 9", KORVA_OK, ""},
      {"mid abcdef 0", KORVA_ERROR, "mid: Invalid argument at level 0 in root\r\n"},
      {"eq [mid abcdef 3 2] [mids abcdef 3 2]", KORVA_OK, "1"},
      {"len abc", KORVA_OK, "3"},
      {"len {}", KORVA_OK, "0"},
      {"lastchar abc", KORVA_OK, "c"},
      {"lastchar {}", KORVA_OK, ""},
      {"charcount banana a", KORVA_OK, "3"},
      {"charcount banana an", KORVA_OK, "5"},
      {"charcount banana {}", KORVA_OK, "0"},
  });
}

TEST(TextSearch, PiecesAroundAMarker) {
  // strto and strtor keep the text before the first or last marker, and stripto and striptor keep
  // the text after it. /usr/local/bin begins with the marker, so strto gives empty. Markers may be
  // longer than one character, as :: shows.
  check({
      {"strto /usr/local/bin /", KORVA_OK, ""},
      {"strto a.b.c .", KORVA_OK, "a"},
      {"strtor a.b.c .", KORVA_OK, "a.b"},
      {"stripto a.b.c .", KORVA_OK, "b.c"},
      {"striptor a.b.c .", KORVA_OK, "c"},
      {"striptor /usr/local/bin/korva /", KORVA_OK, "korva"},
      {"strtor /usr/local/bin/korva /", KORVA_OK, "/usr/local/bin"},
      // No marker: the whole text, for all four.
      {"strto abc x", KORVA_OK, "abc"},
      {"strtor abc x", KORVA_OK, "abc"},
      {"stripto abc x", KORVA_OK, "abc"},
      {"striptor abc x", KORVA_OK, "abc"},
      {"stripto a::b::c ::", KORVA_OK, "b::c"},
      // The tails strstr and strchr point at: empty when there is none.
      {"strstr hello.world.txt .", KORVA_OK, ".world.txt"},
      {"strstrr hello.world.txt .", KORVA_OK, ".txt"},
      {"strstr abc x", KORVA_OK, ""},
      {"strstr abc {}", KORVA_OK, "abc"},
      {"strchr a=b=c =", KORVA_OK, "=b=c"},
      {"strchr abc x", KORVA_OK, ""},
      {"strchr abc ab", KORVA_ERROR, "strchr: Invalid argument at level 0 in root\r\n"},
  });
}

TEST(TextSearch, Compare) {
  // cmp answers -1, 0 or 1. ABC sorts before abc because upper-case codes are lower. -nocase may
  // come before or after the two words, but a third plain word is an error.
  check({
      {"cmp abc abd", KORVA_OK, "-1"},
      {"cmp abd abc", KORVA_OK, "1"},
      {"cmp abc abc", KORVA_OK, "0"},
      {"cmp ab abc", KORVA_OK, "-1"},
      {"cmp ABC abc", KORVA_OK, "-1"},
      {"cmp -nocase ABC abc", KORVA_OK, "0"},
      {"cmp ABC abc -nocase", KORVA_OK, "0"},
      {"cmp a b c", KORVA_ERROR, "cmp: Invalid argument at level 0 in root\r\n"},
      {"cmp a", KORVA_STOP, nullptr},
  });
}

TEST(TextEdit, Trimming) {
  // The default set is space and tab only, so the text framed by \r\n stays as it was until those
  // are named. trimprefix removes one copy, and trimsuffix leaves x alone when the suffix is
  // longer. chomp removes a single line end and counts \r\n as one.
  check({
      // The same as string trim: space and tab by default, any set given.
      {"trim \"\t x y \t\"", KORVA_OK, "x y"},
      {"trim \"\r\nx\n\"", KORVA_OK, "\r\nx\n"},
      {"trim \"\r\nx\n\" \"\r\n\"", KORVA_OK, "x"},
      {"trim xxaxx x", KORVA_OK, "a"},
      {"trim abcba ab", KORVA_OK, "c"},
      {"trim {  } ", KORVA_OK, ""},
      {"trimprefix foobar foo", KORVA_OK, "bar"},
      {"trimprefix foofoobar foo", KORVA_OK, "foobar"},
      {"trimprefix foobar bar", KORVA_OK, "foobar"},
      {"trimsuffix file.txt .txt", KORVA_OK, "file"},
      {"trimsuffix file.txt .doc", KORVA_OK, "file.txt"},
      {"trimsuffix x xyz", KORVA_OK, "x"},
      {"chomp \"line\r\n\"", KORVA_OK, "line"},
      {"chomp \"line\n\n\"", KORVA_OK, "line\n"},
      {"chomp line", KORVA_OK, "line"},
      {"chomp {}", KORVA_OK, ""},
  });
}

TEST(TextEdit, CharactersAndPaths) {
  // toupper changes only ASCII letters and leaves the bytes of é as they are. replacechar maps
  // each character of the second word to the one at the same place in the third: with -_ and two
  // spaces, both marks become spaces. The two sets must have equal, non-zero length.
  check({
      {"toupper {abc 1é}", KORVA_OK, "ABC 1é"},
      {"tolower ABC", KORVA_OK, "abc"},
      {"replacechar a-b_c -_ {  }", KORVA_OK, "a b c"},
      {"replacechar abc abc cab", KORVA_OK, "cab"},
      {"replacechar abc ab x", KORVA_ERROR, "replacechar: Invalid argument at level 0 in root\r\n"},
      {"replacechar abc {} {}", KORVA_ERROR, nullptr},
      {"addslash /tmp", KORVA_OK, "/tmp/"},
      {"addslash /tmp/", KORVA_OK, "/tmp/"},
      {"addslash {}", KORVA_OK, ""},
      {"makestr 5 x", KORVA_OK, "xxxxx"},
      {"makestr 3", KORVA_OK, "   "},
      {"makestr 0 x", KORVA_OK, ""},
      {"makestr 2 xy", KORVA_ERROR, "makestr: Invalid argument at level 0 in root\r\n"},
      {"makestr -1 x", KORVA_ERROR, "makestr: Invalid argument at level 0 in root\r\n"},
      {"makestr 9223372036854775807 x", KORVA_ERROR,
       "makestr: Result would pass the limit of 67108864 bytes at level 0 in root\r\n"},
  });
}

// randomstr draws from the generator srand seeds, so seeding 7 twice repeats the same 20
// characters.
TEST(TextEdit, RandomTextFollowsTheSharedSeed) {
  check({
      {"string length [randomstr 12]", KORVA_OK, "12"},
      {"randomstr 4 a", KORVA_OK, "aaaa"},
      {"randomstr 0", KORVA_OK, ""},
      {"srand 7; set a [randomstr 20]; srand 7; eq $a [randomstr 20]", KORVA_OK, "1"},
      {"randomstr 5 {}", KORVA_ERROR, "randomstr: Invalid argument at level 0 in root\r\n"},
      {"randomstr 99999999999", KORVA_ERROR,
       "randomstr: Result would pass the limit of 67108864 bytes at level 0 in root\r\n"},
  });
  // Only the length and the alphabet are fixed. The last two checks expect both given characters
  // to turn up in 500 draws.
  std::string text = run_script("randomstr 500 xy").result;
  EXPECT_EQ(text.size(), 500u);
  EXPECT_EQ(text.find_first_not_of("xy"), std::string::npos);
  EXPECT_NE(text.find('x'), std::string::npos);
  EXPECT_NE(text.find('y'), std::string::npos);
}

TEST(TextEdit, Layout) {
  // The default tab stop is 8: a fills column 0, so the tab adds 7 spaces. With stops of 4,
  // ab\tc\t gives ab, two spaces, c, then three spaces to column 8. wrap breaks once the next word
  // would pass the width (the quick is 9, adding brown makes 15). A longer word keeps a line of
  // its own, and runs of spaces shrink to one. unwrap joins single line ends, keeps blank-line
  // breaks and tidies the spaces around them.
  check({
      {"expand \"a\tb\"", KORVA_OK, "a       b"},
      {"expand \"ab\tc\t\" 4", KORVA_OK, "ab  c   "},
      {"expand \"\tx\n\ty\" 2", KORVA_OK, "  x\n  y"},
      {"expand \"a\tb\" 0", KORVA_ERROR, "expand: Invalid argument at level 0 in root\r\n"},
      {"wrap {the quick brown fox} 10", KORVA_OK, "the quick\nbrown fox"},
      {"wrap {a  b   c} 80", KORVA_OK, "a b c"},
      {"wrap {tiny enormousword x} 5", KORVA_OK, "tiny\nenormousword\nx"},
      {"wrap \"one two\nthree\" 7", KORVA_OK, "one two\nthree"},
      {"wrap {} 5", KORVA_OK, ""},
      {"wrap abc 0", KORVA_ERROR, "wrap: Invalid argument at level 0 in root\r\n"},
      {"unwrap \"the quick\nbrown fox\n\nnext  \n  one\"", KORVA_OK, "the quick brown fox\n\nnext one"},
      {"unwrap \"a\r\nb\"", KORVA_OK, "a b"},
      {"unwrap [wrap {a b c d e f g h} 3]", KORVA_OK, "a b c d e f g h"},
  });
}

TEST(TextEdit, IntoLists) {
  // strsplit cuts on the whole separator, so a::b::::c gives an empty element between b and c, and
  // an empty separator splits into characters. strtok treats each character of its set as a
  // delimiter (white space by default) and drops empty pieces, so ,,, gives an empty list.
  check({
      {"strsplit a::b::::c ::", KORVA_OK, "a b {} c"},
      {"strsplit {a b::c} ::", KORVA_OK, "{a b} c"},
      {"strsplit abc {}", KORVA_OK, "a b c"},
      {"strsplit {} ::", KORVA_OK, ""},
      {"eq [strsplit x--y -- ] [split x--y -- -literal]", KORVA_OK, "1"},
      {"strtok {  a  b\tc\n}", KORVA_OK, "a b c"},
      {"strtok {a,,b;c} {,;}", KORVA_OK, "a b c"},
      {"strtok ,,, ,", KORVA_OK, ""},
  });
}

// 60 commas make 61 empty elements, each written {}, with spaces between: 61×2+60 = 182 bytes,
// over 100. 20 commas make 21×2+20 = 62 bytes, which fits.
TEST(TextEdit, ListsStayWithinTheValueLimit) {
  TestInterp t;
  t.get()->max_value_bytes = 100;
  EXPECT_EQ(t.eval("strsplit [string repeat , 60] ,").result,
            "strsplit: Result would pass the limit of 100 bytes at level 0 in root\r\n");
  EXPECT_EQ(t.eval("llength [strsplit [string repeat , 20] ,]").result, "21");
}

TEST(TextEdit, AppendIsTcls) {
  // append creates a missing variable or element and answers the new value. It also works through
  // upvar, and 1000 rounds of xy give 2000 characters. It refuses a whole array and a constant,
  // and the failed append leaves the constant at 1.
  check({
      {"append x a b c", KORVA_OK, "abc"},
      {"append x a b c; set x", KORVA_OK, "abc"},
      {"set x 1; append x 2 3", KORVA_OK, "123"},
      {"append x; set x", KORVA_OK, ""},
      {"set x {a b}; append x { c}", KORVA_OK, "a b c"},
      {"set a(1) x; append a(1) y; set a(1)", KORVA_OK, "xy"},
      {"append a(k) v; set a(k)", KORVA_OK, "v"},
      {"set g a; proc f {} {upvar g h; append h b}; f; set g", KORVA_OK, "ab"},
      {"set s {}; for {set k 0} {< $k 1000} {incr k} {append s xy}; string length $s", KORVA_OK, "2000"},
      {"set a(1) x; append a y", KORVA_ERROR,
       "append: Variable 'a' does not hold a plain value at level 0 in root\r\n"},
      {"const c 1; append c 2", KORVA_ERROR, "append: Can't change the constant 'c' at level 0 in root\r\n"},
      {"const c 1; catch {append c 2}; set c", KORVA_OK, "1"},
      {"append", KORVA_STOP, nullptr},
  });
}

TEST(TextEdit, AppendStaysWithinTheValueLimit) {
  TestInterp t;
  // With a limit of 10, 123456789 (9 bytes) fits, but adding ab would make 11 bytes. That is
  // refused, and the variable keeps its old value.
  t.get()->max_value_bytes = 10;
  EXPECT_EQ(t.eval("set s 12345678; append s 9").result, "123456789");
  ScriptRun r = t.eval("append s ab");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result, "append: Value for 's' longer than 10 bytes at level 0 in root\r\n");
  EXPECT_EQ(t.eval("set s").result, "123456789");
}

TEST(TextConvert, CharacterCodes) {
  // asc answers the first byte only, so abc gives 97 and é gives 195, the lead byte of its UTF-8
  // form. chr takes several codes, accepts 0x hex and refuses 0, 256 and text with trailing junk.
  check({
      {"asc A", KORVA_OK, "65"},
      {"asc abc", KORVA_OK, "97"},
      {"asc é", KORVA_OK, "195"},
      {"asc {}", KORVA_ERROR, "asc: Invalid argument at level 0 in root\r\n"},
      {"chr 72 105", KORVA_OK, "Hi"},
      {"chr 0x41", KORVA_OK, "A"},
      {"chr [asc z]", KORVA_OK, "z"},
      {"chr 0", KORVA_ERROR, "chr: Invalid argument at level 0 in root\r\n"},
      {"chr 256", KORVA_ERROR, "chr: Invalid argument at level 0 in root\r\n"},
      {"chr 6x", KORVA_ERROR, "chr: Invalid argument at level 0 in root\r\n"},
  });
}

TEST(TextConvert, UrlAndBase64) {
  // urlencode keeps ~ and encodes each UTF-8 byte of é on its own. urldecode turns + into a space,
  // accepts lower-case hex and keeps broken % sequences as written. Base64 decoding skips line
  // ends and accepts missing padding. Five characters (SGVsb) cannot end on a whole byte, text
  // after the padding is refused, and AAAA decodes to zero bytes, which a value cannot carry.
  check({
      {"urlencode {a b&c=d/é~}", KORVA_OK, "a%20b%26c%3Dd%2F%C3%A9~"},
      {"urldecode a%20b+c%3d%C3%A9", KORVA_OK, "a b c=é"},
      {"urldecode [urlencode {x?y=1&z=%}]", KORVA_OK, "x?y=1&z=%"},
      {"urldecode 100%+%zz%4", KORVA_OK, "100% %zz%4"},
      {"urldecode a%00b", KORVA_ERROR,
       "urldecode: The decoded text holds a zero byte, which a value cannot carry at level 0 in root\r\n"},
      {"base64 Hello", KORVA_OK, "SGVsbG8="},
      {"base64 -encode Hi", KORVA_OK, "SGk="},
      {"base64 {}", KORVA_OK, ""},
      {"base64 -decode SGVsbG8=", KORVA_OK, "Hello"},
      {"base64 -decode \"SGVs\nbG8=\"", KORVA_OK, "Hello"},
      {"base64 -decode [base64 {any text, 123}]", KORVA_OK, "any text, 123"},
      {"base64 -decode SGVsbG8", KORVA_OK, "Hello"},
      {"base64 -decode SGVsb", KORVA_ERROR, "base64: Invalid base64 text at level 0 in root\r\n"},
      {"base64 -decode SGVsbG8=x", KORVA_ERROR, nullptr},
      {"base64 -decode S=Vs", KORVA_ERROR, nullptr},
      {"base64 -decode AAAA", KORVA_ERROR,
       "base64: The decoded text holds a zero byte, which a value cannot carry at level 0 in root\r\n"},
      {"base64 -frob x", KORVA_ERROR, "base64: Invalid argument at level 0 in root\r\n"},
  });
}

TEST(TextConvert, Numbers) {
  // ftoa gives 15 decimals by default and accepts a precision from 0 up to below 101. comma groups
  // the whole part by threes, keeps the sign and the fraction, takes another separator, and
  // refuses a bare trailing point. sbool reads words in any case and any non-zero number as true.
  check({
      {"ftoa 1.5", KORVA_OK, "1.500000000000000"},
      {"ftoa 2", KORVA_OK, "2.000000000000000"},
      {"ftoa 3.14159 2", KORVA_OK, "3.14"},
      {"ftoa 1e3 0", KORVA_OK, "1000"},
      {"ftoa abc", KORVA_ERROR, "ftoa: Invalid argument at level 0 in root\r\n"},
      {"ftoa 1.5 101", KORVA_ERROR, "ftoa: Invalid argument at level 0 in root\r\n"},
      {"comma 1234567", KORVA_OK, "1,234,567"},
      {"comma -1234567.891", KORVA_OK, "-1,234,567.891"},
      {"comma 123", KORVA_OK, "123"},
      {"comma 1000 .", KORVA_OK, "1.000"},
      {"comma 12a", KORVA_ERROR, "comma: Invalid argument at level 0 in root\r\n"},
      {"comma 1.", KORVA_ERROR, nullptr},
      {"comma {}", KORVA_ERROR, nullptr},
      {"sbool 1", KORVA_OK, "true"},
      {"sbool 0", KORVA_OK, "false"},
      {"sbool -2.5", KORVA_OK, "true"},
      {"sbool YES", KORVA_OK, "true"},
      {"sbool off", KORVA_OK, "false"},
      {"sbool maybe", KORVA_ERROR, "sbool: Expected a truth value but got 'maybe' at level 0 in root\r\n"},
  });
}

TEST(TextConvert, Digests) {
  check({
      {"md5 abc", KORVA_OK, "900150983cd24fb0d6963f7d28e17f72"},
      {"md5 {}", KORVA_OK, "d41d8cd98f00b204e9800998ecf8427e"},
      {"md5_file /nonexistent/korva-md5", KORVA_ERROR,
       "md5_file: Can't read '/nonexistent/korva-md5': No such file or directory at level 0 in root\r\n"},
  });
  // Writes 300000 bytes to a real file and compares md5_file with md5 of the same text built in
  // memory. On failure r.err is printed.
  std::string path = testing::TempDir() + "korva_md5_file_test.txt";
  std::string script = "set h [open {" + path + "} w]; puts -nonewline $h [string repeat abc 100000]; close $h; " +
                       "eq [md5_file {" + path + "}] [md5 [string repeat abc 100000]]";
  ScriptRun r = run_script(script);
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  EXPECT_EQ(r.result, "1");
}

// The names this build leaves without a meaning fail plainly, never reaching
// the shell; md5_file reads a file, so a sandbox never gets it.
TEST(TextNames, UnavailableAndSandboxed) {
  // Each name fails at once with the same fixed message, whatever its argument.
  for (const char* name : {"sc", "cvn", "mkn", "extract", "chartok", "wchar_length", "wchar_to_string"}) {
    ScriptRun r = run_script(std::string(name) + " x");
    EXPECT_EQ(r.code, KORVA_ERROR) << name;
    EXPECT_EQ(r.result, std::string(name) + ": not available in this build at level 0 in root\r\n");
  }
  // Only md5_file leaves the sandbox, because it reads files. md5 and printf stay registered.
  interp i;
  korvaInitInterp(&i);
  korvaRegisterBuiltins(&i, KORVA_BUILTINS_SANDBOX);
  EXPECT_EQ(korvaGetCommand(&i, "md5_file"), nullptr);
  EXPECT_NE(korvaGetCommand(&i, "md5"), nullptr);
  EXPECT_NE(korvaGetCommand(&i, "printf"), nullptr);
  korvaFreeInterp(&i);
  // Resets the shared korvaOptions to a default-constructed set before the next test.
  korvaOptions = korvaOptionSet{};
}

}  // namespace
