// escape, unescape, the string command and the stand-alone text commands.
#include <gtest/gtest.h>

#include <string>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Every table in this file goes through check_scripts by way of this wrapper.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

TEST(Escape, RoundTripsAndEscapes) {
  check({
      {"escape {C:\\Users\\x}", KORVA_OK, "C:\\\\Users\\\\x"},
      {"unescape [escape {C:\\Users\\x}]", KORVA_OK, "C:\\Users\\x"},
      {"escape {a$b}", KORVA_OK, "a\\$b"},
      {"escape {[x] {y}}", KORVA_OK, "\\[x\\] \\{y\\}"},
      {"escape {}", KORVA_OK, ""},
      {"unescape {a\\tb\\r\\n\\q}", KORVA_OK, "a\tb\r\nq"},
      {"unescape [string range {end\\\\} 0 3]", KORVA_OK, "end\\"},
      {"unescape {}", KORVA_OK, ""},
      {"escape a b", KORVA_STOP, nullptr},
      {"unescape", KORVA_STOP, nullptr},
  });
}

// totitle lowers everything after the first character. initcaps raises the first letter after each
// space or tab, keeps runs of blanks, and leaves a letter after an apostrophe lower, as in It's.
// trim with no set removes spaces and tabs. With a set, trim removes any of those characters from
// the ends. is_alpha of empty text is 1, and equal is case-sensitive. -var given as the only
// operand is plain text, hence -VAR.
TEST(String, CaseTrimAndTests) {
  check({
      {"string toupper abc", KORVA_OK, "ABC"},
      {"string TOLOWER {AbC 1}", KORVA_OK, "abc 1"},
      {"string toupper -var", KORVA_OK, "-VAR"},
      {"string totitle {hELLO wORLD}", KORVA_OK, "Hello world"},
      {"string initcaps {it's a  fine\tday}", KORVA_OK, "It's A  Fine\tDay"},
      {"string length {a b}", KORVA_OK, "3"},
      {"string length {}", KORVA_OK, "0"},
      {"string isempty {}", KORVA_OK, "1"},
      {"string isempty { }", KORVA_OK, "0"},
      {"string trim \"\t x \t\"", KORVA_OK, "x"},
      {"string trimleft {  x  }", KORVA_OK, "x  "},
      {"string trimright {  x  }", KORVA_OK, "  x"},
      {"string trim xxaxx x", KORVA_OK, "a"},
      {"string trimright {a.,;} {.,;}", KORVA_OK, "a"},
      {"string is_alpha abcXYZ", KORVA_OK, "1"},
      {"string is_alpha abc1", KORVA_OK, "0"},
      {"string is_alnum abc1", KORVA_OK, "1"},
      {"string is_alnum {a b}", KORVA_OK, "0"},
      {"string is_alpha {}", KORVA_OK, "1"},
      {"string reverse abc", KORVA_OK, "cba"},
      {"string equal abc abc", KORVA_OK, "1"},
      {"string equal abc ABC", KORVA_OK, "0"},
  });
}

// With -var, the operand names a variable and the subcommand works on its value, whether the flag
// comes before or after the name.
TEST(String, VarConvention) {
  TestInterp t;
  ScriptRun r = t.eval("set s {Mixed Case}; string toupper -var s");
  EXPECT_EQ(r.result, "MIXED CASE");
  // A changing subcommand both returns the new text and stores it back into s.
  EXPECT_EQ(t.eval("set s").result, "MIXED CASE");
  check({
      {"set s {  x  }; string trim s -var; set s", KORVA_OK, "x"},
      {"set s abc; string reverse s -var; set s", KORVA_OK, "cba"},
      // Query subcommands read the variable and leave it alone.
      {"set s abcd; string length s -var", KORVA_OK, "4"},
      {"set s abcd; string length s -var; set s", KORVA_OK, "abcd"},
      {"set s abc; string equal s abc -var", KORVA_OK, "1"},
      {"set s abc; string index s 2 -var", KORVA_OK, "c"},
      // No such variable, or not a scalar: the name is the text.
      {"string length nosuch -var", KORVA_OK, "6"},
      {"string toupper -var nosuch; catch {set nosuch}", KORVA_OK, "1"},
      {"string toupper -var nosuch", KORVA_OK, "NOSUCH"},
      {"set a(1) x; string length a -var", KORVA_OK, "1"},
      // An array element is a scalar; a link reaches its target.
      {"set a(k) low; string toupper -var a(k); set a(k)", KORVA_OK, "LOW"},
      {"set g up; proc f {} {upvar g; string toupper -var g}; f; set g", KORVA_OK, "UP"},
      // "-var" with nothing after the minimum is the text itself.
      {"string length -var", KORVA_OK, "4"},
      {"const c abc; string toupper -var c", KORVA_ERROR,
       "string toupper: Can't assign to const 'c' at level 0 in root\r\n"},
      {"const c abc; string length c -var", KORVA_OK, "3"},
      {"string length a b -var", KORVA_STOP, nullptr},
  });
}

// index must lie in 0..length-1, so 3 on abc fails, and 0x1 is read as hexadecimal 1, giving b.
// range clamps both ends (-5 99 gives the whole text), gives empty when the start passes the end,
// and accepts end but not end-1. repeat with a zero or negative count gives empty text. The result
// limit is 67108864 bytes.
TEST(String, PositionsAndRepeat) {
  check({
      {"string index abc 0", KORVA_OK, "a"},
      {"string index abc 3", KORVA_ERROR, "string index: Invalid argument at level 0 in root\r\n"},
      {"string index abc -1", KORVA_ERROR, nullptr},
      {"string index abc x", KORVA_ERROR, nullptr},
      {"string index abc 0x1", KORVA_OK, "b"},
      {"string range abcdef 1 3", KORVA_OK, "bcd"},
      {"string range abcdef 2 end", KORVA_OK, "cdef"},
      {"string range abcdef -5 99", KORVA_OK, "abcdef"},
      {"string range abcdef 4 2", KORVA_OK, ""},
      {"string range abcdef 1 end-1", KORVA_ERROR, "string range: Invalid argument 'end-1' at level 0 in root\r\n"},
      {"string repeat ab 3", KORVA_OK, "ababab"},
      {"string repeat ab 0", KORVA_OK, ""},
      {"string repeat ab -4", KORVA_OK, ""},
      {"string repeat ab many", KORVA_ERROR, nullptr},
      {"string repeat x 9223372036854775807", KORVA_ERROR,
       "string repeat: Result would pass the limit of 67108864 bytes at level 0 in root\r\n"},
      {"string repeat abcd 16777217", KORVA_ERROR, nullptr},
  });
  // The quoted single space survives parsing and is repeated forty times, with nothing trimmed.
  EXPECT_EQ(run_script("string repeat \" \" 40").result, std::string(40, ' '));
  // 4 bytes times 16777216 is 67108864, which is 64 << 20 and exactly the limit, so this succeeds
  // where 16777217 repeats fail.
  EXPECT_EQ(run_script("string repeat abcd 16777216").result.size(), size_t{64} << 20);
}

// toarray splits on LF and on CR LF, fills v(0) onward and returns the line count. For a LF b CR
// LF LF c LF, the lines are a, b, an empty one and c: a final newline adds no line, but a blank
// line inside does. An existing v, as an array or as a scalar, is refused.
TEST(String, ToArray) {
  check({
      {"string toarray {a\nb\r\n\nc\n} v", KORVA_OK, "4"},
      {"string toarray {a\nb\r\n\nc\n} v; set r $v(0)|$v(1)|$v(2)|$v(3)", KORVA_OK, "a|b||c"},
      {"string toarray {} v; array size v", KORVA_OK, "0"},
      {"string toarray x v; string toarray y v", KORVA_ERROR,
       "string toarray: Array 'v' exists at level 0 in root\r\n"},
      {"set v 1; string toarray x v", KORVA_ERROR, nullptr},
  });
}

// Matches are taken from the left without overlap, so aa in aaa gives ba, and an empty search text
// leaves the input as it is. Without -noescape, the two characters backslash and n in the search
// text are unescaped and match a real newline. With -noescape, they match themselves. In the last
// case 65536 matches times 2048 bytes is 128 MiB, twice the 64 MiB limit.
TEST(String, Replace) {
  check({
      {"string replace {a-b-c} - +", KORVA_OK, "a+b+c"},
      {"string replace {a\nb} {\\n} { }", KORVA_OK, "a b"},
      {"string replace {a\\nb} {\\n} { } -noescape", KORVA_OK, "a b"},
      {"string replace aaa aa b", KORVA_OK, "ba"},
      {"string replace abc {} x", KORVA_OK, "abc"},
      {"string replace abc b x -glob", KORVA_ERROR, "string replace: -glob not implemented\r\n"},
      {"string replace abc b x -frob", KORVA_ERROR, nullptr},
      // Each of 2^16 characters becomes 2 KiB: past the limit, refused.
      {"set s [string repeat a 65536]; string replace $s a [string repeat b 2048]", KORVA_ERROR, nullptr},
  });
}

// An unknown subcommand gives Unhandled command, and one not built on this platform gives its own
// message. A wrong word count gives KORVA_STOP.
TEST(String, DispatchErrors) {
  check({
      {"string frob x", KORVA_ERROR, "string frob: Unhandled command at level 0 in root\r\n"},
      {"string to_wchar x", KORVA_ERROR, "string to_wchar: Not implemented on this platform at level 0 in root\r\n"},
      {"string length", KORVA_STOP, nullptr},
      {"string repeat x", KORVA_STOP, nullptr},
      {"string index abc 1 2", KORVA_STOP, nullptr},
  });
  // /? in place of the operands prints the row's usage to the output and succeeds.
  ScriptRun r = run_script("string repeat /?");
  EXPECT_EQ(r.code, KORVA_OK);
  // rfind at position 0 only tests that the output begins with the usage text.
  EXPECT_EQ(r.out.rfind("string repeat text count -- ", 0), 0u) << r.out;
}

// left and right cap the count at the length. mids counts from 1, so 0 is an error and a start
// past the end gives empty text. slice takes a half-open start and end, with negatives counted
// from the end, and the smallest 64-bit start clamps to 0. At each position map tries its pairs in
// the given order, so with a before ab the longer key never matches. Its output is not scanned
// again, so x to xx on xxx gives six x. An odd-length map list fails. Each command also works as a
// case-blind string subcommand.
TEST(TextCommands, StandAloneAndDelegated) {
  check({
      {"left abcdef 2", KORVA_OK, "ab"},
      {"left abc 10", KORVA_OK, "abc"},
      {"left abc -1", KORVA_ERROR, "left: Invalid argument at level 0 in root\r\n"},
      {"right abcdef 2", KORVA_OK, "ef"},
      {"right abc 10", KORVA_OK, "abc"},
      {"mids abcdef 2 3", KORVA_OK, "bcd"},
      {"mids abcdef 5", KORVA_OK, "ef"},
      {"mids abcdef 9", KORVA_OK, ""},
      {"mids abcdef 0", KORVA_ERROR, nullptr},
      {"slice abcdef 1 3", KORVA_OK, "bc"},
      {"slice abcdef -2", KORVA_OK, "ef"},
      {"slice abcdef 1 -1", KORVA_OK, "bcde"},
      {"slice abcdef 4 2", KORVA_OK, ""},
      {"slice abcdef -9223372036854775808 2", KORVA_OK, "ab"},
      {"match a*c abbc", KORVA_OK, "1"},
      {"match a?c abbc", KORVA_OK, "0"},
      {"match -nocase A*C abbc", KORVA_OK, "1"},
      {"match -exact a a", KORVA_ERROR, nullptr},
      {"map {a 1 ab 2 b 3} abcab", KORVA_OK, "13c13"},
      {"map {ab 2 a 1} abcab", KORVA_OK, "2c2"},
      {"map {x xx} xxx", KORVA_OK, "xxxxxx"},
      {"map -nocase {A 1} aA", KORVA_OK, "11"},
      {"map {a} abc", KORVA_ERROR, "map: Invalid argument at level 0 in root\r\n"},
      {"string left abcdef 2", KORVA_OK, "ab"},
      {"string Right abcdef 2", KORVA_OK, "ef"},
      {"string mids abcdef 2 3", KORVA_OK, "bcd"},
      {"string slice abcdef -2", KORVA_OK, "ef"},
      {"string match a* abc", KORVA_OK, "1"},
      {"string map {a b} aaa", KORVA_OK, "bbb"},
      {"string left abc x", KORVA_ERROR, "string left: Invalid argument at level 0 in root\r\n"},
  });
}

}  // namespace
