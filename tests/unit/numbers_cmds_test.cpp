// The number commands: other bases and forms, the commands named after
// expression functions, inrange, precision, random draws and averages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "korva_test.h"

namespace {

// Short names keep the rows narrow; KORVA_STOP is the code of the wrong-arguments report.
constexpr int OK = KORVA_OK;
constexpr int ERR = KORVA_ERROR;
constexpr int WRONG = KORVA_STOP;  // the wrong-arguments report

// -full pads to all 64 bits (16 hex, 64 binary or 22 octal digits), and negative numbers show
// their two's complement bits. An unknown option gives the wrong-arguments report.
TEST(NumbersConvert, IntegersToOtherBases) {
  check_scripts({
      {"tohex 255", OK, "0xff"},
      {"tohex 255 -noprefix", OK, "ff"},
      {"tohex -1 -full", OK, "0xffffffffffffffff"},
      {"tohex 0x10 -full -noprefix", OK, "0000000000000010"},
      // tohex is inttohex under another name: the two never disagree.
      {"eq [tohex -1 -full] [inttohex -1 -full]", OK, "1"},
      {"eq [tohex 4096] [inttohex 4096]", OK, "1"},
      {"inttobin 5", OK, "0b101"},
      {"inttobin 0", OK, "0b0"},
      {"inttobin -1 -noprefix", OK, std::string(64, '1').c_str()},
      {"inttooct 8", OK, "0o10"},
      {"inttooct 8 -full -noprefix", OK, "0000000000000000000010"},
      {"inttooct -1", OK, "0o1777777777777777777777"},
      // The prefixes are the integer reading rule's: results read back.
      {"+ [inttobin 37] 0", OK, "37"},
      {"+ [inttooct 64] 0", OK, "64"},
      {"inttobin 5 -wide", WRONG, nullptr},
  });
}

// The readers take the digits as a 64-bit two's complement value, so sixteen f's give -1, and so
// does the 22-digit octal text starting with 1. More digits than 64 bits hold are errors, and the
// hex reader also takes 0x, &h and a minus sign.
TEST(NumbersConvert, TextToIntegers) {
  check_scripts({
      {"hextoint ff", OK, "255"},
      {"hextoint 0xFF", OK, "255"},
      {"hextoint &hff", OK, "255"},
      {"hextoint -10", OK, "-16"},
      {"fromhex ffffffffffffffff", OK, "-1"},
      {"fromhex [tohex 123456789]", OK, "123456789"},
      {"hextoint xyz", ERR, "hextoint: Invalid hexadecimal number 'xyz' at level 0 in root\r\n"},
      {"hextoint 11111111111111111", ERR, nullptr},  // 17 digits: more than 64 bits
      {"hextoint {}", ERR, nullptr},
      {"hextoint 0x", ERR, nullptr},
      {"bintoint 101", OK, "5"},
      {"bintoint 0b11", OK, "3"},
      {"bintoint [inttobin -5]", OK, "-5"},
      {"bintoint 102", ERR, "bintoint: Invalid binary number '102' at level 0 in root\r\n"},
      {("bintoint " + std::string(65, '1')).c_str(), ERR, nullptr},
      {"octtoint 17", OK, "15"},
      {"octtoint 0o777", OK, "511"},
      {"octtoint 1777777777777777777777", OK, "-1"},
      {"octtoint 2000000000000000000000", ERR, nullptr},  // 2^64
      {"octtoint 8", ERR, "octtoint: Invalid octal number '8' at level 0 in root\r\n"},
  });
}

// Digits are read without regard to case, so Zz in base 36 is 35*36 + 35 = 1295. The magnitude
// must fit in 64 unsigned bits, a sign is kept, and -0 prints as 0.
TEST(NumbersConvert, Baseconv) {
  check_scripts({
      {"baseconv ff 16 10", OK, "255"},
      {"baseconv 255 10 2", OK, "11111111"},
      {"baseconv Zz 36 10", OK, "1295"},
      {"baseconv -255 10 16", OK, "-ff"},
      {"baseconv +7 10 2", OK, "111"},
      {"baseconv 0 10 2", OK, "0"},
      {"baseconv -0 10 2", OK, "0"},
      {"convbase 777 8 10", OK, "511"},
      {"baseconv 18446744073709551615 10 16", OK, "ffffffffffffffff"},
      {"baseconv 18446744073709551616 10 16", ERR,
       "baseconv: '18446744073709551616' does not fit in 64 bits at level 0 in root\r\n"},
      {"baseconv 12 2 10", ERR, "baseconv: digit '2' is not valid in base 2 at level 0 in root\r\n"},
      {"baseconv 1 1 10", ERR, "baseconv: base '1' is not 2 to 36 at level 0 in root\r\n"},
      {"baseconv 1 10 37", ERR, nullptr},
      {"baseconv {} 10 2", ERR, nullptr},
      {"baseconv 1 10", WRONG, nullptr},
  });
}

TEST(NumbersConvert, Ipv4Addresses) {
  check_scripts({
      {"ip_to_long 192.168.1.1", OK, "3232235777"},
      {"ip_to_long 0.0.0.0", OK, "0"},
      {"ip_to_long 255.255.255.255", OK, "4294967295"},
      {"long_to_ip 3232235777", OK, "192.168.1.1"},
      {"long_to_ip 0x7f000001", OK, "127.0.0.1"},
      {"long_to_ip [ip_to_long 10.0.200.7]", OK, "10.0.200.7"},
      {"ip_to_long 256.1.1.1", ERR, "ip_to_long: Invalid IPv4 address '256.1.1.1' at level 0 in root\r\n"},
      {"ip_to_long 1.2.3", ERR, nullptr},
      {"ip_to_long 1.2.3.4.5", ERR, nullptr},
      {"ip_to_long 1..2.3", ERR, nullptr},
      {"ip_to_long 1.2.3.4x", ERR, nullptr},
      {"ip_to_long 1111.2.3.4", ERR, nullptr},
      {"long_to_ip 4294967296", ERR,
       "long_to_ip: '4294967296' is not an IPv4 address number (0 to 4294967295) at level 0 in root\r\n"},
      {"long_to_ip -1", ERR, nullptr},
      {"long_to_ip abc", ERR, nullptr},
  });
}

// atof reads the leading number of its text and gives 0 when there is none or on underflow, but
// fails on overflow. bit with three words writes a bit: 7 with bit 1 cleared is 5, and setting bit
// 63 of 0 gives the smallest integer.
TEST(NumbersConvert, AtofAndBits) {
  check_scripts({
      {"atof 3.25", OK, "3.250000000000000"},
      {"atof { -1.5e2xyz}", OK, "-150.000000000000000"},
      {"atof abc", OK, "0.000000000000000"},
      {"atof 1e", OK, "1.000000000000000"},
      {"atof .5", OK, "0.500000000000000"},
      {"atof -", OK, "0.000000000000000"},
      {"atof 1e-999", OK, "0.000000000000000"},
      {"atof 1e999", ERR, "atof: '1e999' is out of the range of a float at level 0 in root\r\n"},
      {"bit 5 0", OK, "1"},
      {"bit 5 1", OK, "0"},
      {"bit -1 63", OK, "1"},
      {"bit 0 63 1", OK, "-9223372036854775808"},
      {"bit 7 1 0", OK, "5"},
      {"bit 0x10 4", OK, "1"},
      {"bit 5 64", ERR, "bit: bit number '64' is not 0 to 63 at level 0 in root\r\n"},
      {"bit 5 -1", ERR, nullptr},
      {"bit 5 0 2", ERR, "bit: bit value '2' is not 0 or 1 at level 0 in root\r\n"},
      {"bit &q 0", ERR, "bit: Unknown type &q at level 0 in root\r\n"},
  });
}

// These answer as the expression functions do. round takes an optional digit count, negative to
// the left of the point, so 1234 -2 gives 1200. fib 90 still fits in 64 bits, trunc answers an
// integer where ceil answers a float, and bool gives 0 for text such as abc.
TEST(NumbersMath, NamesOfExpressionFunctionsAnswerAsTheFunctions) {
  check_scripts({
      {"ceil 1.2", OK, "2.000000000000000"},
      {"ceil -1.2", OK, "-1.000000000000000"},
      {"eq [ceil 1.2] [expr ceil(1.2)]", OK, "1"},
      {"round 2.5", OK, "3.000000000000000"},
      {"round 3.14159 2", OK, "3.140000000000000"},
      {"round 1234 -2", OK, "1200.000000000000000"},
      {"eq [round 2.675 1] [funct round 2.675 1]", OK, "1"},
      {"trunc -2.7", OK, "-2"},
      {"trunc 2.7", OK, "2"},
      {"fmod 7.5 2", OK, "1.500000000000000"},
      {"fmod 1 0", ERR, "Error: Improper argument for function fmod(1,0) at level 0 in root\r\n"},
      {"fraction -2.75", OK, "-0.750000000000000"},
      {"fpart 2.25", OK, "0.250000000000000"},
      {"integral -2.75", OK, "-2.000000000000000"},
      {"fib 10", OK, "55"},
      {"fib 0", OK, "0"},
      {"fib 90", OK, "2880067194370816120"},
      {"bool 5", OK, "1"},
      {"bool 0", OK, "0"},
      {"bool TRUE", OK, "1"},
      {"bool abc", OK, "0"},
      {"ceil", WRONG, nullptr},
      {"fmod 1", WRONG, nullptr},
  });
}

// true and false take no words and work inside brackets as conditions.
TEST(NumbersMath, TrueAndFalseAreCommands) {
  check_scripts({
      {"true", OK, "1"},
      {"false", OK, "0"},
      {"if {[false]} {set r yes} else {set r no}", OK, "no"},
      {"set n 0; while {[true]} {if {[== [incr n] 3]} break}; set n", OK, "3"},
      {"true x", WRONG, nullptr},
  });
}

// Bounds are inclusive and may come in either order. The last two integer rows differ by 1 near
// 2^63, where a double could not tell them apart, so these compare as integers.
TEST(NumbersMath, Inrange) {
  check_scripts({
      {"inrange 5 1 10", OK, "1"},
      {"inrange 1 1 10", OK, "1"},
      {"inrange 10 10 1", OK, "1"},  // bounds in either order, as rnd takes them
      {"inrange 11 1 10", OK, "0"},
      {"inrange 1.5 1 2", OK, "1"},
      {"inrange -0.5 0 1", OK, "0"},
      {"inrange 0x10 0 16", OK, "1"},
      {"inrange 9223372036854775807 9223372036854775806 9223372036854775807", OK, "1"},
      {"inrange 9223372036854775806 9223372036854775807 9223372036854775807", OK, "0"},
      {"inrange abc 1 2", ERR, "inrange: expected a number but got \"abc\" at level 0 in root\r\n"},
      {"inrange 1 2", WRONG, nullptr},
  });
}

// A fresh interpreter answers 2, and a value set from anywhere writes tcl_precision for the whole
// interpreter. The range is 0 to 17, errors name the procedure's level, and tcl_precision itself
// still refuses a plain set.
TEST(NumbersMath, PrecisionIsTheStartUpConstant) {
  check_scripts({
      {"precision", OK, "2"},
      {"precision 10", OK, "10"},
      {"precision 12; set tcl_precision", OK, "12"},
      // Set from a procedure, the setting is still the interpreter's.
      {"proc p {} {precision 5}; p; set tcl_precision", OK, "5"},
      {"precision 18", ERR, "precision: precision '18' is not 0 to 17 at level 0 in root\r\n"},
      {"precision x", ERR, nullptr},
      {"proc p {} {precision 99}; p", ERR, "precision: precision '99' is not 0 to 17 at level 1 in p\r\n"},
      {"precision 4; set tcl_precision 9", ERR, nullptr},  // still a constant
  });
}

// The same srand seed gives the same draws, and rnd64 takes its bounds in either order. rndseq N
// gives each of N consecutive integers once, from 1 or from a given start. It refuses a negative
// count, a huge one, or a run past the largest integer.
TEST(NumbersMath, RandomDraws) {
  check_scripts({
      // The generator is the one srand seeds.
      {"srand 7; set a [rnd64 1 1000000]; srand 7; eq $a [rnd64 1 1000000]", OK, "1"},
      {"srand 7; set a [rnd64]; srand 7; eq $a [rnd64]", OK, "1"},
      {"rnd64 5 5", OK, "5"},
      {"inrange [rnd64 3 -3] -3 3", OK, "1"},
      {"rnd64 1", WRONG, nullptr},
      {"rnd64 &q 1", ERR, "rnd64: Unknown type &q at level 0 in root\r\n"},
      {"rndseq 0", OK, ""},
      {"lsort -integer [rndseq 6]", OK, "1 2 3 4 5 6"},
      {"lsort -integer [rndseq 3 -1]", OK, "-1 0 1"},
      {"rndseq -1", ERR, "rndseq: count '-1' is not a whole number at level 0 in root\r\n"},
      {"rndseq 100000000000", ERR, nullptr},
      {"rndseq 2 9223372036854775807", ERR,
       "rndseq: the sequence would pass the largest integer at level 0 in root\r\n"},
  });
  // A shuffle, not the identity: some seed moves something.
  TestInterp t;
  // One interpreter is reseeded five times; if rndseq kept the order, every result would be the
  // same.
  std::set<std::string> orders;
  for (int seed = 1; seed <= 5; ++seed) orders.insert(t.eval("srand " + std::to_string(seed) + "; rndseq 8").result);
  EXPECT_GT(orders.size(), 1u);
}

// Separate numbers and lists of numbers may be mixed. median averages the middle pair of an even
// count, so 4 1 3 2 gives (2 + 3) / 2 = 2.5, and mode returns its value as written.
TEST(NumbersStats, MeanMedianMode) {
  check_scripts({
      {"mean 1 2 3 4", OK, "2.500000000000000"},
      {"mean {1 2 3 4}", OK, "2.500000000000000"},
      {"set l {1 2}; mean $l 6", OK, "3.000000000000000"},
      {"mean 0x10 1e1", OK, "13.000000000000000"},
      {"mean -1.5", OK, "-1.500000000000000"},
      {"is_numeric [mean 1e308 1e308 -1e308]", OK, "1"},  // no overflow on the way to 3.3e307
      {"median 3 1 2", OK, "2.000000000000000"},
      {"median {4 1 3 2}", OK, "2.500000000000000"},
      {"median 5", OK, "5.000000000000000"},
      {"mode 1 2 2 3", OK, "2"},
      {"mode {3 1 3 1}", OK, "1"},    // a tie goes to the smallest
      {"mode 2.0 5 2", OK, "2.0"},    // as first written
      {"mode a", ERR, "mode: expected a number but got \"a\" at level 0 in root\r\n"},
      {"mean {}", ERR, "mean: no numbers given at level 0 in root\r\n"},
      {"median 1 {2 x}", ERR, nullptr},
      {"mean", WRONG, nullptr},
  });
}

// In this build vfract only answers with an error.
TEST(NumbersMath, NotAvailable) {
  check_scripts({
      {"vfract 0.75", ERR, "vfract: not available in this build at level 0 in root\r\n"},
  });
}

}  // namespace
