// Comparison, assignment, increment, conversion and random commands.
#include <gtest/gtest.h>

#include "korva_test.h"
#include "support/mt19937.h"

namespace {

using Case = ScriptCase;

// Hands a brace list of cases to the shared runner, so each test below only lists scripts with the
// code and result it expects.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// Only the plain forms take -nocase. "eqi" with -nocase, "eqn" without a count and "eq" with a
// stray third operand all end in KORVA_STOP. For "eqn abcdef abcxyz 3" the first three characters
// match, so the result is 1; with a count of 4 they differ, so the result is 0.
TEST(StringCompare, Forms) {
  check({
      {"eq {} \"\"", KORVA_OK, "1"},
      {"eq abc abc", KORVA_OK, "1"},
      {"eq abc ABC", KORVA_OK, "0"},
      {"eq abc ABC -nocase", KORVA_OK, "1"},
      {"eqi ABC abc", KORVA_OK, "1"},
      {"lt abc abd", KORVA_OK, "1"},
      {"gei b a", KORVA_OK, "1"},
      {"eqn abcdef abcxyz 3", KORVA_OK, "1"},
      {"eqn abcdef abcxyz 4", KORVA_OK, "0"},
      {"nen abcdef abcxyz 4", KORVA_OK, "1"},
      {"eqn /c:1234 /C 2 -nocase", KORVA_OK, "1"},
      {"eqn abc abc", KORVA_STOP, nullptr},
      {"eq abc abc 2", KORVA_STOP, nullptr},
      {"eqi a A -nocase", KORVA_STOP, nullptr},
  });
}

// Worked values: 7 /= 2 gives 3, so integer division truncates. "+= 40 2" works on a literal with
// no variable. -1 read with -unsigned is 2^64-1. "set i 1; ++ i; ++ i 5" is 1+1+5 = 7. Fields 12
// &= 10 is 0b1100 & 0b1010 = 8. An empty value counts as zero, so += 2 gives 2.
TEST(Assignment, CombinedAndIncrements) {
  check({
      {"set x 5; += x 3; set x", KORVA_OK, "8"},
      {"set x 5; -= x 0x10", KORVA_OK, "5"},
      {"set x {}; += x 2", KORVA_OK, "2"},
      {"set x 7; /= x 2", KORVA_OK, "3"},
      {"set x 7; /= x 0", KORVA_ERROR, nullptr},
      {"set x 1.5; *= x 2", KORVA_OK, "3.000000000000000"},
      {"set x 12; &= x 10", KORVA_OK, "8"},
      {"+= 40 2", KORVA_OK, "42"},
      {"set x -1; += x 0 -unsigned", KORVA_OK, "18446744073709551615"},
      {"set i 1; ++ i; ++ i 5; set i", KORVA_OK, "7"},
      {"set i 0x10; incr i", KORVA_OK, "17"},
      {"set i 3; -- i; decr i 2", KORVA_OK, "0"},
      {"++ 5", KORVA_OK, "6"},
      {"++ nosuch", KORVA_ERROR, nullptr},
      {"set a(1) 4; ++ a(1); set a(1)", KORVA_OK, "5"},
      {"set a(1) x; ++ a(1)", KORVA_ERROR, nullptr},
      {"set i &q; ++ i", KORVA_ERROR, nullptr},
      {"const K 1; ++ K", KORVA_ERROR, nullptr},
      {"set i 9; +++ i; set i", KORVA_OK, "10"},
      {"+++ 41", KORVA_OK, "42"},
  });
  // The message for a name that is neither a variable nor a number ends in a space and a bare
  // "\n", and the whole string is compared.
  EXPECT_EQ(run_script("++ nosuch").err, "++: 'nosuch' is neither scalar or number at level 0 in root \n");
}

// A struct field is read as its text and written through the struct
// assignment, in its own frame and through a link made by upvar.
TEST(Assignment, StructFieldsInPlaceAndThroughUpvar) {
  // Inside f, upvar links p to the caller's struct, so a command evaluated there must write back
  // through the link. The returned field text is then the only result.
  const std::string in_proc = "proc f {cmd} {upvar p p; eval $cmd; -> p.n}; ";
  // One command paired with the single number that serves both as its result and as the field text
  // afterwards.
  struct Step {
    const char* cmd;
    const char* answer;  // the command's result, and the field's text afterwards
  };
  // Every step starts from n = 5. Examples: "incr p.n 4" is 9, "-= p.n 7" is -2, "/= p.n 2"
  // truncates to 2, "&= p.n 4" is 0b101 & 0b100 = 4, "|= p.n 2" is 7 and "^= p.n 1" is 4.
  const Step steps[] = {
      {"incr p.n", "6"},    {"incr p.n 4", "9"},  {"++ p.n", "6"},       {"-- p.n", "4"},   {"decr p.n 2", "3"},
      {"+++ p.n", "6"},     {"+= p.n 10", "15"},  {"-= p.n 7", "-2"},    {"*= p.n 3", "15"},
      {"/= p.n 2", "2"},    {"&= p.n 4", "4"},    {"|= p.n 2", "7"},     {"^= p.n 1", "4"},
      {"+= p.n 0.5", "5.500000000000000"},
  };
  for (const Step& s : steps) {
    // The setup is rebuilt each round, so no step sees an earlier step's result. Field n has width
    // 20 and m has width 4, so "keep" fits m exactly.
    const std::string setup = std::string("struct p {n 20 m 4}; => p.n 5; => p.m keep; ");
    // One string carries the command's answer, n afterwards and m. A single comparison thus proves
    // the answer, the stored value, and that the neighbouring field was left untouched.
    ScriptRun r = run_script(setup + "set r [" + s.cmd + "]; set r \"$r [-> p.n] [-> p.m]\"");
    EXPECT_EQ(r.code, KORVA_OK) << s.cmd << ": " << r.err;
    EXPECT_EQ(r.result, std::string(s.answer) + " " + s.answer + " keep") << s.cmd;
    // The same step is repeated through the upvar link in a procedure frame.
    r = run_script(setup + in_proc + "f {" + s.cmd + "}");
    EXPECT_EQ(r.code, KORVA_OK) << "in a procedure: " << s.cmd << ": " << r.err;
    EXPECT_EQ(r.result, s.answer) << "in a procedure: " << s.cmd;
  }
  // With width 2, 99+1 returns 100 but stores only "10". incr on a field never assigned with =>
  // gives 1. An unknown field is an error. A link under another name (q) works as well.
  check({
      // The field's width cuts the stored text; the answer is the whole value.
      {"struct p {n 2}; => p.n 99; set r [incr p.n]; set r \"$r [-> p.n]\"", KORVA_OK, "100 10"},
      {"struct p {n 4}; incr p.n", KORVA_OK, "1"},
      {"struct p {n 4}; incr p.zz", KORVA_ERROR, nullptr},
      {"struct p {n 4}; proc f {} {upvar p q; ++ q.n 3; -> q.n}; f", KORVA_OK, "3"},
  });
}

// "! {}" gives 1, so an empty value reads as zero. "~ 0x0f" is -16 in two's complement. -unsigned
// prints the same 64-bit pattern as an unsigned number.
TEST(Unary, NotAndComplement) {
  check({
      {"! 0", KORVA_OK, "1"},
      {"! 5", KORVA_OK, "0"},
      {"! {}", KORVA_OK, "1"},
      {"~ 0", KORVA_OK, "-1"},
      {"~ 0 -unsigned", KORVA_OK, "18446744073709551615"},
      {"~ 0x0f", KORVA_OK, "-16"},
      {"! abc", KORVA_ERROR, nullptr},
      {"! 1 2", KORVA_STOP, nullptr},
  });
}

// Widths shown by wrap-around: char 200 is 200-256 = -56, short 40000 is -25536, and long
// 4294967295 is -1, so long is 32 bits. uint -1 is 2^64-1, so uint is 64 bits. int truncates
// toward zero (-2.5 gives -2). Floats print with 15 decimals.
TEST(Conversions, WidthsAndFloats) {
  check({
      {"int 3.7", KORVA_OK, "3"},
      {"int -2.5", KORVA_OK, "-2"},
      {"char 200", KORVA_OK, "-56"},
      {"uchar -1", KORVA_OK, "255"},
      {"short 40000", KORVA_OK, "-25536"},
      {"ushort -1", KORVA_OK, "65535"},
      {"long 4294967295", KORVA_OK, "-1"},
      {"ulong -1", KORVA_OK, "4294967295"},
      {"uint -1", KORVA_OK, "18446744073709551615"},
      {"double 2", KORVA_OK, "2.000000000000000"},
      {"float 2.25", KORVA_OK, "2.250000000000000"},
      {"float 0x10", KORVA_OK, "16.000000000000000"},
      {"int &zz", KORVA_ERROR, nullptr},
      {"min 5 2 9", KORVA_OK, "2"},
      {"max 5 2 9 0x20", KORVA_OK, "32"},
      {"max 1.9 1", KORVA_OK, "1"},
      {"inttohex 255", KORVA_OK, "0xff"},
      {"inttohex 255 -noprefix", KORVA_OK, "ff"},
      {"inttohex 255 -full", KORVA_OK, "0x00000000000000ff"},
      {"inttohex -1 -noprefix", KORVA_OK, "ffffffffffffffff"},
  });
}

TEST(Random, RndStaysInRangeAndSrandRepeats) {
  // One interpreter serves every eval, so a seed set by srand carries to the rnd in the same
  // script.
  TestInterp t;
  // Two hundred draws, since one in-range value proves little about a random command.
  for (int k = 0; k < 200; ++k) {
    int v = std::stoi(t.eval("rnd 5 1").result);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 5);
  }
  EXPECT_EQ(t.eval("rnd 3 3").result, "3");
  EXPECT_EQ(t.eval("rnd -7 -7").result, "7");
  // The same seed twice in one interpreter must give the same draw.
  std::string first = t.eval("srand 42; rnd 1 1000000").result;
  EXPECT_EQ(t.eval("srand 42; rnd 1 1000000").result, first);
  // Worked: the first 32-bit output of a generator seeded with 42, taken mod 1000000 and plus 1,
  // must equal rnd's answer for 1..1000000.
  korva::Mt19937 reference(42);
  EXPECT_EQ(first, std::to_string(1 + reference.next_u32() % 1000000));
}

}  // namespace
