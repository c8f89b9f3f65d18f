// format, printf, scan and binary: cases taken from Tcl 8.6's documented
// behaviour, and what bad formats and oversized requests get instead.
#include <gtest/gtest.h>

#include <string>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Hands the cases to the shared runner. The printf cases add a fourth string, the formatted text,
// beside an empty result.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// Every error result here is the message plus " at level 0 in root" and CR LF, so the cases
// compare whole strings.
std::string at_root(const std::string& message) { return message + " at level 0 in root\r\n"; }

// Worked: %05.2f turns 3.14159 into 3.14, zero-padded to 03.14. %05d of -42 puts the zeros after
// the sign: -0042. %u of -1 shows all 64 bits as 2^64-1. %hd of 65535 is -1 and %hu of 65536 is 0,
// keeping only the low 16 bits. %.3d pads digits to 007. %#.0f keeps the dot: "3.". Infinities and
// NaN print as words.
TEST(Format, Conversions) {
  check({
      {"format \"%05.2f|%-4s|%x\" 3.14159 ab 255", KORVA_OK, "03.14|ab  |ff"},
      {"format {%d %i %u} 42 -7 7", KORVA_OK, "42 -7 7"},
      {"format %5d| 42", KORVA_OK, "   42|"},
      {"format %-5d| 42", KORVA_OK, "42   |"},
      {"format {%+d % d %05d} 5 5 -42", KORVA_OK, "+5  5 -0042"},
      {"format {%x %X %o} 255 255 8", KORVA_OK, "ff FF 10"},
      {"format {%#x %#X %#o %#x} 255 255 8 0", KORVA_OK, "0xff 0XFF 010 0"},
      // Integers are 64-bit words; h truncates to 16 bits.
      {"format {%u %x} -1 -1", KORVA_OK, "18446744073709551615 ffffffffffffffff"},
      {"format {%ld %lld %d} 4294967296 -9223372036854775808 9223372036854775807", KORVA_OK,
       "4294967296 -9223372036854775808 9223372036854775807"},
      {"format {%hd %hu %hx} 65535 65536 -1", KORVA_OK, "-1 0 ffff"},
      {"format {%.3d|%6.3d} 7 7", KORVA_OK, "007|   007"},
      {"format {%b %#b %08b %-6b| %.4b %b} 5 5 5 5 1 0", KORVA_OK, "101 0b101 00000101 101   | 0001 0"},
      {"format %b -1", KORVA_OK, "1111111111111111111111111111111111111111111111111111111111111111"},
      {"format {%c%c %3c} 72 105 65", KORVA_OK, "Hi   A"},
      {"format %c 233", KORVA_OK, "é"},
      {"format {%s|%5s|%-5s|%.2s|%5.2s|%05s} ab ab ab abc abc ab", KORVA_OK, "ab|   ab|ab   |ab|   ab|000ab"},
      {"format {%e %E} 12345.678 12345.678", KORVA_OK, "1.234568e+04 1.234568E+04"},
      {"format {%g %g %g %g %G} 0.0001 0.00001 100000 1000000 1e-10", KORVA_OK, "0.0001 1e-05 100000 1e+06 1E-10"},
      {"format {%#g %.0f %.3g %f %#.0f} 1 2.5 3.14159 1 3", KORVA_OK, "1.00000 2 3.14 1.000000 3."},
      {"format {%f %5.1f %e} Inf -inf NaN", KORVA_OK, "Inf  -Inf NaN"},
      // Number forms of the language, and blanks around a number.
      {"format {%d %d %x %d} 0x10 { 12 } 0b1111 -0x10", KORVA_OK, "16 12 f -16"},
      {"format {%f} 1e3", KORVA_OK, "1000.000000"},
      {"format {%% 100%%}", KORVA_OK, "% 100%"},
      {"format abc 1 2", KORVA_OK, "abc"},
      {"format {}", KORVA_OK, ""},
  });
}

// A * takes its width from the next argument. A negative width such as -4 left-justifies, giving
// "3   ". A precision of -1 on %s yields nothing. %n$ picks argument n and may reuse it. A
// million-wide field passes, since it stays under the 67108864-byte default.
TEST(Format, WidthsPrecisionsAndPositions) {
  check({
      {"format {%*d|%-*d|%*d|} 4 1 4 2 -4 3", KORVA_OK, "   1|2   |3   |"},
      {"format {%.*f|%*.*f} 2 3.14159 8 3 3.14159", KORVA_OK, "3.14|   3.142"},
      {"format {%.*s} -1 abc", KORVA_OK, ""},
      {"format {%2$s %1$s} a b", KORVA_OK, "b a"},
      {"format {%1$s-%1$s} x", KORVA_OK, "x-x"},
      {"format {%1$*d} 5 42", KORVA_OK, "   42"},
      {"format {Bought %2$s ($%3$.2f x %1$d)} 123 Corp 19.37", KORVA_OK, "Bought Corp ($19.37 x 123)"},
      {"string length [format %1000000d 1]", KORVA_OK, "1000000"},
  });
}

// Each wrong input has its exact message. Mixing plain and positional specifiers fails in either
// order. Index 0 and an index past the arguments are both out of range. Character code 0 is
// refused. format with no format string ends in KORVA_STOP.
TEST(Format, Errors) {
  check({
      {"format %d", KORVA_ERROR, at_root("format: not enough arguments for all format specifiers").c_str()},
      {"format {%d %d} 1", KORVA_ERROR, at_root("format: not enough arguments for all format specifiers").c_str()},
      {"format %*d 5", KORVA_ERROR, at_root("format: not enough arguments for all format specifiers").c_str()},
      {"format %d abc", KORVA_ERROR, at_root("format: expected integer but got \"abc\"").c_str()},
      {"format %d 3.5", KORVA_ERROR, at_root("format: expected integer but got \"3.5\"").c_str()},
      {"format %d 12abc", KORVA_ERROR, at_root("format: expected integer but got \"12abc\"").c_str()},
      {"format %*d x 1", KORVA_ERROR, at_root("format: expected integer but got \"x\"").c_str()},
      {"format %f abc", KORVA_ERROR, at_root("format: expected floating-point number but got \"abc\"").c_str()},
      {"format %q 1", KORVA_ERROR, at_root("format: bad field specifier \"q\"").c_str()},
      {"format %5 1", KORVA_ERROR, at_root("format: format string ended in middle of field specifier").c_str()},
      {"format {%1$s %s} a b", KORVA_ERROR,
       at_root("format: cannot mix \"%\" and \"%n$\" conversion specifiers").c_str()},
      {"format {%s %1$s} a b", KORVA_ERROR,
       at_root("format: cannot mix \"%\" and \"%n$\" conversion specifiers").c_str()},
      {"format {%3$s} a b", KORVA_ERROR, at_root("format: \"%n$\" argument index out of range").c_str()},
      {"format {%0$s} a", KORVA_ERROR, at_root("format: \"%n$\" argument index out of range").c_str()},
      {"format %c 0", KORVA_ERROR, at_root("format: Invalid character code 0").c_str()},
      {"format", KORVA_STOP, nullptr},
  });
}

// Widths and precisions are numbers a script may compute: a huge one is
// refused before anything is built, and no result passes the value limit.
TEST(Format, HugeRequestsAreRefused) {
  // The default limit is 67108864 bytes. A width or precision above it is refused by itself. Two
  // widths of 60000000 each pass alone but total 120000000, so the whole result is refused. A
  // width too long for any integer must still be an error, though its wording is not pinned.
  check({
      {"format %999999999999d 1", KORVA_ERROR,
       at_root("format: Field width 999999999999 would pass the limit of 67108864 bytes").c_str()},
      {"format %*d 100000000 1", KORVA_ERROR,
       at_root("format: Field width 100000000 would pass the limit of 67108864 bytes").c_str()},
      {"format %.999999999f 1", KORVA_ERROR,
       at_root("format: Precision 999999999 would pass the limit of 67108864 bytes").c_str()},
      {"format %99999999999999999999999s x", KORVA_ERROR, nullptr},
      {"format {%60000000d%60000000d} 1 2", KORVA_ERROR,
       at_root("format: Result would pass the limit of 67108864 bytes").c_str()},
  });
  // With a 100-byte limit: width 200 and precision 300 fail alone, and 50+60 = 110 fails as a
  // total. "%1.99e" fails because "1." plus 99 digits plus "e+00" is 105 bytes. A width of exactly
  // 100 is accepted.
  TestInterp t;
  t.get()->max_value_bytes = 100;
  EXPECT_EQ(t.eval("format %200d 1").result, at_root("format: Field width 200 would pass the limit of 100 bytes"));
  EXPECT_EQ(t.eval("format %.300f 1").result, at_root("format: Precision 300 would pass the limit of 100 bytes"));
  EXPECT_EQ(t.eval("format %50d%60d 1 2").result, at_root("format: Result would pass the limit of 100 bytes"));
  EXPECT_EQ(t.eval("format %1.99e 1").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("string length [format %100d 1]").result, "100");
}

// Backslash escapes in the format become real characters, but a %s value keeps its backslash-t as
// two characters.
TEST(Printf, WritesTheFormattedText) {
  check({
      {"printf {%s-%03d} a 5", KORVA_OK, "", "a-005"},
      // The format's escapes are resolved (as puts does); the values stay.
      {"printf {%s\\t|\\n} x", KORVA_OK, "", "x\t|\n"},
      {"printf %s {a\\tb}", KORVA_OK, "", "a\\tb"},
      {"printf %d x", KORVA_ERROR, at_root("printf: expected integer but got \"x\"").c_str(), ""},
  });
}

// The result counts successful conversions. %2x reads two hex digits each: 08, D0 and 3F give 8,
// 208 and 63. Empty input gives -1 and a non-matching one 0, and a failed variable keeps "old".
// "5lb" against "%dkg" gives 1, since the scan stops at the literal. %n stores the characters
// consumed so far, 5. %*d converts without assigning, so one variable suffices.
TEST(Scan, WithVariables) {
  check({
      {"scan \"#08D03F\" \"#%2x%2x%2x\" r g b", KORVA_OK, "3"},
      {"scan \"#08D03F\" \"#%2x%2x%2x\" r g b; list $r $g $b", KORVA_OK, "8 208 63"},
      {"scan 08:08 %d:%d h m; list $h $m", KORVA_OK, "8 8"},
      {"scan {  42 rest} {%d %s} a b; list $a $b", KORVA_OK, "42 rest"},
      {"scan {12 34} {%*d %d} v", KORVA_OK, "1"},
      {"scan {a b} {%2$s %1$s} x y; list $x $y", KORVA_OK, "b a"},
      {"scan {} %d x", KORVA_OK, "-1"},
      {"scan abc %d x", KORVA_OK, "0"},
      {"scan 5lb %dkg v", KORVA_OK, "1"},
      {"set v old; scan abc %d v; set v", KORVA_OK, "old"},
      {"scan {hello world} %s%n w n; list $w $n", KORVA_OK, "hello 5"},
  });
}

// Without variables the values come back as a list. A failed conversion leaves an empty element,
// while empty input returns nothing. %c does not skip blanks (" x" gives 32) and returns code
// points such as 233 and 8364. Floats show 15 decimals. A ] right after [ and a trailing - are
// literal set members. %3d splits 12345 into 123 and 45. %o on 19 stops before 9. %d clamps to the
// int64 bounds, %lld keeps the full value, and %u of -1 is 2^64-1.
TEST(Scan, InlineConversions) {
  check({
      {"scan 12 %d", KORVA_OK, "12"},
      {"scan abc %d", KORVA_OK, "{}"},
      {"scan {} %d", KORVA_OK, ""},
      {"scan x %c", KORVA_OK, "120"},
      {"scan { x} %c", KORVA_OK, "32"},
      {"scan é %c", KORVA_OK, "233"},
      {"scan [format %c 8364] %c", KORVA_OK, "8364"},
      {"scan 3.14 %f", KORVA_OK, "3.140000000000000"},
      {"scan 1e3x %g", KORVA_OK, "1000.000000000000000"},
      {"scan -2.5e-1 %e", KORVA_OK, "-0.250000000000000"},
      {"scan abc123 {%[a-z]%d}", KORVA_OK, "abc 123"},
      {"scan abc {%[^b]}", KORVA_OK, "a"},
      {"scan {]x} {%[]]}", KORVA_OK, "]"},
      {"scan a-b {%[a-]}", KORVA_OK, "a-"},
      {"scan 123 {%[a-z]}", KORVA_OK, "{}"},
      {"scan {hello world} {%s %s%n}", KORVA_OK, "hello world 11"},
      {"scan {12 34} {%*d %d}", KORVA_OK, "34"},
      {"scan {a b} {%2$s %1$s}", KORVA_OK, "b a"},
      {"scan 12345 %3d%d", KORVA_OK, "123 45"},
      {"scan abcdef %3s%s", KORVA_OK, "abc def"},
      {"scan {10 %} {%d %%}", KORVA_OK, "10"},
      // Bases, prefixes and the limits of a 64-bit word.
      {"scan {1f 0x1f 0x1f 0b101 0o17 17 101 19} {%x %x %i %i %i %o %b %o}", KORVA_OK, "31 31 31 5 15 15 5 1"},
      {"scan 20000000000000000000 %d", KORVA_OK, "9223372036854775807"},
      {"scan -20000000000000000000 %ld", KORVA_OK, "-9223372036854775808"},
      {"scan 20000000000000000000 %lld", KORVA_OK, "20000000000000000000"},
      {"scan -1 %u", KORVA_OK, "18446744073709551615"},
  });
}

// Each bad format or variable mismatch has its exact message: %c with a width, %llu, a variable
// named by two %n$ specifiers, and a variable no specifier assigns. "scan a" without a format ends
// in KORVA_STOP.
TEST(Scan, Errors) {
  check({
      {"scan a %2c", KORVA_ERROR, at_root("scan: field width may not be specified in %c conversion").c_str()},
      {"scan a %q", KORVA_ERROR, at_root("scan: bad scan conversion character \"q\"").c_str()},
      {"scan a %", KORVA_ERROR, at_root("scan: bad scan conversion character \"\"").c_str()},
      {"scan a {%[a}", KORVA_ERROR, at_root("scan: unmatched [ in format string").c_str()},
      {"scan {1 2} {%d %d} a", KORVA_ERROR,
       at_root("scan: different numbers of variable names and field specifiers").c_str()},
      {"scan 1 %llu", KORVA_ERROR, at_root("scan: unsigned bignum scans are invalid").c_str()},
      {"scan 1 {%1$d %d}", KORVA_ERROR, at_root("scan: cannot mix \"%\" and \"%n$\" conversion specifiers").c_str()},
      {"scan 1 {%2$d} a", KORVA_ERROR, at_root("scan: \"%n$\" argument index out of range").c_str()},
      {"scan {1 2} {%1$d %1$d}", KORVA_ERROR,
       at_root("scan: variable is assigned by multiple \"%n$\" conversion specifiers").c_str()},
      {"scan 1 {%2$d} a b", KORVA_ERROR,
       at_root("scan: variable is not assigned by any conversion specifiers").c_str()},
      // A bad format fails even when the text is empty.
      {"scan {} %q", KORVA_ERROR, nullptr},
      {"scan a", KORVA_STOP, nullptr},
  });
}

// The format is read as the scan goes, not kept step by step; its values are
// bounded by the interpreter's element limit.
TEST(Scan, LongFormats) {
  // A 200000-character format matches its literal text and still returns "x". A thousand %d fields
  // give a thousand values.
  check({
      {"scan [string repeat ab 100000]x [string repeat ab 100000]%s", KORVA_OK, "x"},
      {"llength [scan [string repeat {1 } 1000] [string repeat {%d } 1000]]", KORVA_OK, "1000"},
  });
  TestInterp t;
  // With max_elements at 10, ten conversions pass but eleven fail, even on empty text where no
  // value would be produced.
  t.get()->max_elements = 10;
  EXPECT_EQ(t.eval("scan {} [string repeat %d 10]").code, KORVA_OK);
  EXPECT_EQ(t.eval("scan {} [string repeat %d 11]").result, at_root("scan: Too many conversions in the format"));
}

TEST(Binary, Format) {
  check({
      {"binary format a3 abcdef", KORVA_OK, "abc"},
      {"binary format A6A*A alpha bravo charlie", KORVA_OK, "alpha bravoc"},
      {"binary format H* 414243", KORVA_OK, "ABC"},
      {"binary format H3 4142", KORVA_OK, "A@"},
      {"binary format h* 1424", KORVA_OK, "AB"},
      {"binary format B8 01000001", KORVA_OK, "A"},
      {"binary format b8 10000010", KORVA_OK, "A"},
      {"binary format B* 0100000101000010", KORVA_OK, "AB"},
      {"binary format c3 {65 66 67 68}", KORVA_OK, "ABC"},
      {"binary format {c c*} 321 {72 105}", KORVA_OK, "AHi"},
      {"binary format S 0x4142", KORVA_OK, "AB"},
      {"binary format s 0x4142", KORVA_OK, "BA"},
      {"binary format I 0x41424344", KORVA_OK, "ABCD"},
      {"binary format i 0x41424344", KORVA_OK, "DCBA"},
      {"binary format w 7810179016327718216", KORVA_OK, "HelloTcl"},
      {"binary format Wc 4785469626960341345 110", KORVA_OK, "BigEndian"},
      {"binary format a3X*a3X2a3 abc def ghi", KORVA_OK, "dghi"},
      {"binary format a5@2a1@*a3 abcde f ghi", KORVA_OK, "abfdeghi"},
  });
}

TEST(Binary, FormatErrors) {
  // Formats that must emit a zero byte are refused: a5 pads "ab" with nulls, x writes a null, and
  // i 1 is 01 00 00 00.
  const std::string zero = at_root("binary format: The result holds a zero byte, which a value cannot carry");
  // Without a count, c takes one integer, so a two-element list fails. s3 needs exactly three
  // elements. a999999999999 passes the 67108864-byte limit.
  check({
      {"binary format a5 ab", KORVA_ERROR, zero.c_str()},
      {"binary format x", KORVA_ERROR, zero.c_str()},
      {"binary format i 1", KORVA_ERROR, zero.c_str()},
      {"binary format x*", KORVA_ERROR, at_root("binary format: cannot use \"*\" in format string with \"x\"").c_str()},
      {"binary format @", KORVA_ERROR, at_root("binary format: missing count for \"@\" field specifier").c_str()},
      {"binary format z 1", KORVA_ERROR, at_root("binary format: bad field specifier \"z\"").c_str()},
      {"binary format a", KORVA_ERROR,
       at_root("binary format: not enough arguments for all format specifiers").c_str()},
      {"binary format a a b", KORVA_ERROR,
       at_root("binary format: too many arguments for all format specifiers").c_str()},
      {"binary format c {2 5}", KORVA_ERROR, at_root("binary format: expected integer but got \"2 5\"").c_str()},
      {"binary format s3 {1 2}", KORVA_ERROR,
       at_root("binary format: number of elements in list does not match count").c_str()},
      {"binary format B8 0102", KORVA_ERROR,
       at_root("binary format: expected binary string but got \"0102\" instead").c_str()},
      {"binary format H2 zz", KORVA_ERROR,
       at_root("binary format: expected hexadecimal string but got \"zz\" instead").c_str()},
      {"binary format a999999999999 x", KORVA_ERROR,
       at_root("binary format: Result would pass the limit of 67108864 bytes").c_str()},
      {"binary format @99999999999", KORVA_ERROR, nullptr},
  });
}

TEST(Binary, Scan) {
  // Worked: s3 reads little-endian shorts "ab" = 0x6261 = 25185, then 25699 and 26213. Only "g" is
  // left, so the last s fails: the result is 1 and second stays unset, so catch returns 1. f0 ff
  // as s is 0xfff0 = -16, or 65520 with u. x9 past the end converts nothing, giving 0. r returns
  // 1.6 rounded to single precision, and d reads back what q wrote on this host.
  check({
      {"binary scan abcdefg s3s first second", KORVA_OK, "1"},
      {"binary scan abcdefg s3s first second; set first", KORVA_OK, "25185 25699 26213"},
      {"binary scan abcdefg s3s first second; catch {set second}", KORVA_OK, "1"},
      {"binary scan ABCD H* v; set v", KORVA_OK, "41424344"},
      {"binary scan ABCD h* v; set v", KORVA_OK, "14243444"},
      {"binary scan AB H3 v; set v", KORVA_OK, "414"},
      {"binary scan A B8 v; set v", KORVA_OK, "01000001"},
      {"binary scan A b* v; set v", KORVA_OK, "10000010"},
      {"binary scan {abc efghi  } A* v; set v", KORVA_OK, "abc efghi"},
      {"binary scan abc a2a2 x y", KORVA_OK, "1"},
      {"set w {}; binary scan ABCD {I i} v w; list $v $w", KORVA_OK, "1094861636 {}"},
      {"binary scan ABCD I v; set v", KORVA_OK, "1094861636"},
      {"binary scan ABCD i v; set v", KORVA_OK, "1145258561"},
      {"binary scan ABCD s2 v; set v", KORVA_OK, "16961 17475"},
      {"binary scan ABCDEFGH W v; set v", KORVA_OK, "4702394921427289928"},
      {"binary scan ABC c* v; set v", KORVA_OK, "65 66 67"},
      {"binary scan [binary format H* f0ff] {s} v; set v", KORVA_OK, "-16"},
      {"binary scan [binary format H* f0ff] su v; set v", KORVA_OK, "65520"},
      {"binary scan [binary format H* ff] {c} v; set v", KORVA_OK, "-1"},
      {"binary scan [binary format H* ff] cu v; set v", KORVA_OK, "255"},
      {"binary scan abcdef x2a2 v; set v", KORVA_OK, "cd"},
      {"binary scan abcdef @4a* v; set v", KORVA_OK, "ef"},
      {"binary scan abcdef a4X2a* x y; set y", KORVA_OK, "cdef"},
      {"binary scan abc x9a v", KORVA_OK, "0"},
      {"binary scan [binary format r 1.6] r v; set v", KORVA_OK, "1.600000023841858"},
      {"binary scan [binary format R 1.6] R v; set v", KORVA_OK, "1.600000023841858"},
      {"binary scan [binary format Q 1.1] Q v; set v", KORVA_OK, "1.100000000000000"},
      {"binary scan [binary format q 1.1] d v; set v", KORVA_OK, "1.100000000000000"},
      {"binary scan abc z v", KORVA_ERROR, at_root("binary scan: bad field specifier \"z\"").c_str()},
      {"binary scan abc a", KORVA_ERROR,
       at_root("binary scan: not enough arguments for all format specifiers").c_str()},
      {"binary scan abc @ v", KORVA_ERROR, at_root("binary scan: missing count for \"@\" field specifier").c_str()},
  });
}

// Scanned values grow from the data (eight digits a byte for b*): each stays
// within the value limit.
TEST(Binary, ScannedValuesStayWithinTheLimit) {
  // b* gives eight digits per byte: 20 bytes make 160 > 100 and fail, while 12 bytes make 96 and
  // pass. c* on 60 bytes makes "65" sixty times with spaces, 179 bytes, and fails.
  TestInterp t;
  t.get()->max_value_bytes = 100;
  EXPECT_EQ(t.eval("binary scan [string repeat A 20] b* v").result,
            at_root("binary scan: Result would pass the limit of 100 bytes"));
  EXPECT_EQ(t.eval("binary scan [string repeat A 60] c* v").result,
            at_root("binary scan: Result would pass the limit of 100 bytes"));
  EXPECT_EQ(t.eval("binary scan [string repeat A 12] b* v").result, "1");
}

TEST(Binary, EncodeAndDecode) {
  // hex decode skips blanks and takes lower-case digits ("41 42 4a" gives ABJ). An odd digit
  // count, a non-hex digit and a decoded zero byte are each errors. Only base64 and hex are known
  // encodings, and bare "binary" ends in KORVA_STOP.
  check({
      {"binary encode hex ABC", KORVA_OK, "414243"},
      {"binary decode hex {41 42 4a}", KORVA_OK, "ABJ"},
      {"binary encode base64 Hello", KORVA_OK, "SGVsbG8="},
      {"binary decode base64 SGVsbG8=", KORVA_OK, "Hello"},
      {"binary decode hex 414", KORVA_ERROR, at_root("binary decode: an odd number of hexadecimal digits").c_str()},
      {"binary decode hex 4g", KORVA_ERROR, at_root("binary decode: invalid hexadecimal digit \"g\"").c_str()},
      {"binary decode hex 0041", KORVA_ERROR,
       at_root("binary decode: The decoded text holds a zero byte, which a value cannot carry").c_str()},
      {"binary encode rot13 x", KORVA_ERROR,
       at_root("binary encode: bad encoding \"rot13\": must be base64 or hex").c_str()},
      {"binary frob x", KORVA_ERROR,
       at_root("binary: unknown or ambiguous subcommand \"frob\": must be decode, encode, format, or scan").c_str()},
      {"binary", KORVA_STOP, nullptr},
  });
}

}  // namespace
