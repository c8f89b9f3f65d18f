// Structs: definition, fields, new, copy, links from procedures, release.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Every table in this file goes through check_scripts by way of this wrapper.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// Size is the sum of the field widths unless a total comes first, and that total must cover the
// sum. => stores text cut to the field's width, so 26 letters into 20 keep 20, and the text never
// spills into the next field. An optional count keeps that many bytes, and 0 is refused. A field
// name needs a dot and a declared field. =>> runs the field's text as a script with further words
// appended, so set r plus 5 returns 5. <=> swaps two fields, and clear empties them all.
TEST(Structs, FieldsAndLayout) {
  check({
      {"struct p { x 20 y 20 }; struct size p", KORVA_OK, "40"},
      {"struct p { x 20 y 20 }; struct size p.x", KORVA_OK, "20"},
      {"struct p {\n x 20\n y 10\n}; struct size p", KORVA_OK, "30"},
      {"struct p 100 {x 10}; struct size p", KORVA_OK, "100"},
      {"struct p 5 {x 10}", KORVA_ERROR, "0"},
      {"struct p {x}", KORVA_ERROR, nullptr},
      {"struct p {x 0}", KORVA_ERROR, nullptr},
      {"struct p {x \"a\"}", KORVA_ERROR, nullptr},
      {"struct p {x 1}; struct p {x 1}", KORVA_ERROR, nullptr},
      {"struct p {x 20}; => p.x hello; -> p.x", KORVA_OK, "hello"},
      {"struct p {x 20}; => p.x hello; set p.x", KORVA_OK, "hello"},
      {"struct p {x 20}; => p.x hello; set y $p.x", KORVA_OK, "hello"},
      {"struct p {x 20}; => p.x abcdefghijklmnopqrstuvwxyz; -> p.x", KORVA_OK, "abcdefghijklmnopqrst"},
      {"struct p {x 3 y 3}; => p.x abcdef; -> p.y", KORVA_OK, ""},
      {"struct p {x 20}; => p.x hello 2; -> p.x", KORVA_OK, "he"},
      {"struct p {x 20}; => p.x hello 0", KORVA_ERROR, nullptr},
      {"=> px 1", KORVA_ERROR, nullptr},
      {"struct p {x 20}; => p.z 1", KORVA_ERROR, nullptr},
      {"struct create p {x 4} -init ab; -> p.x", KORVA_OK, "ab"},
      {"struct p {x 20}; struct set p.x hi; struct item p.x", KORVA_OK, "hi"},
      {"struct p {x 20}; set p", KORVA_OK, "<struct>"},
      {"struct p {x 20 y 5}; => p.y {a b}; struct elements p -size -value", KORVA_OK, "x 20 {} y 5 {a b}"},
      {"struct p {x 20}; => p.x {puts hi}; =>> p.x", KORVA_OK, ""},
      {"struct p {x 20}; => p.x {set r}; =>> p.x 5", KORVA_OK, "5"},
      {"struct p {x 5 y 5}; => p.x a; => p.y b; <=> p.x p.y; -> p.x", KORVA_OK, "b"},
      {"struct p {x 20}; => p.x hello; struct clear p; -> p.x", KORVA_OK, ""},
      {"struct p {x 20}; unset p.x", KORVA_ERROR, nullptr},
      {"struct p {x 20}; unset p; catch {-> p.x}", KORVA_OK, "1"},
      {"struct p {x 20}; unset p; catch {set p.x}", KORVA_OK, "1"},
      {"alias class struct; class p {x 2}; struct size p", KORVA_OK, "2"},
  });
  // The given total of 5 is less than the field's 10, so the definition is refused with this text.
  EXPECT_EQ(run_script("struct p 5 {x 10}").err, "Combined struct fields '10' exceed struct size '5' at level 0 in root \n");
  EXPECT_EQ(run_script("=> px 1").err, "struct put: Member field 'px' is invalid (Requires .) at level 0 in root \n");
}

// new makes a struct with the same layout and empty fields. copy takes a source struct name or an
// address from @>, and returns the bytes copied (40 here). It refuses a layout of another size, an
// unknown name, a bare number, and an address 4 bytes into an 8-byte struct.
TEST(Structs, NewCopyAndRawAddresses) {
  check({
      {"struct p {x 20 y 20}; => p.x text; new p q; -> q.x", KORVA_OK, ""},
      {"struct p {x 20 y 20}; => p.x text; new p q; struct copy q p", KORVA_OK, "40"},
      {"struct p {x 20 y 20}; => p.x text; new p q; struct copy q p; -> q.x", KORVA_OK, "text"},
      {"struct p {x 20}; struct s {x 30}; struct copy s p", KORVA_ERROR, nullptr},
      {"struct p {x 20}; struct copy nosuch p", KORVA_ERROR, nullptr},
      {"struct p {x 20}; struct copy p 12345", KORVA_ERROR, nullptr},
      {"struct p {x 8}; struct q {x 8}; => q.x abc; struct copy p [@> q.x]; -> p.x", KORVA_OK, "abc"},
      {"struct p {x 8}; struct copy p [+ [@> p.x] 4]", KORVA_ERROR, nullptr},
      {"new nosuch q", KORVA_ERROR, nullptr},
      {"struct p {x 1}; set q 1; new p q", KORVA_ERROR, nullptr},
  });
  EXPECT_EQ(run_script("struct p {x 20}; struct s {x 30}; struct copy s p").err,
            "struct copy: Source struct (20) differs from target (30) at level 0 in root \n");
}

// A block belongs to the interpreter that made it: another interpreter's
// scripts cannot reach it by its address.
TEST(Structs, BlocksBelongToTheirInterpreter) {
  TestInterp a;
  std::string address = a.eval("struct p {x 8}; => p.x abc; @> p.x").result;
  TestInterp b;
  // b has a struct of the right size, so the failure comes from the foreign address alone.
  ScriptRun r = b.eval("struct q {x 8}; struct copy q " + address);
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "struct copy: Source address '" + address + "' is not inside a struct block at level 0 in root \n");
  // The same address still works in the interpreter that made the block.
  EXPECT_EQ(a.eval("struct q {x 8}; struct copy q " + address + "; -> q.x").result, "abc");
}

// After upvar, a proc reads and writes the caller's fields, either by a fixed name or by a name
// passed in and used as ${s}.x. An array element holding a struct name also works as the prefix of
// .x.
TEST(Structs, ProceduresReachTheCallersStructThroughLinks) {
  check({
      {"struct c3 {x 20}; proc f {} {upvar c3; => c3.x 5; return ${c3.x}}; f", KORVA_OK, "5"},
      {"struct c3 {x 20}; proc f {} {upvar c3; => c3.x 5}; f; -> c3.x", KORVA_OK, "5"},
      {"struct c3 {x 20}; proc f {s} {upvar $s; => ${s}.x 7; return ${${s}.x}}; f c3", KORVA_OK, "7"},
      {"struct c3 {x 20}; => c3.x v; set a(1) c3; set y $a(1).x", KORVA_OK, "v"},
      {"proc f {} {struct local {x 4}; => local.x abc; -> local.x}; f", KORVA_OK, "abc"},
  });
  // Structs made in a procedure are released with its frame (the sanitizers see leaks).
  TestInterp t;
  // Twenty calls each make and drop two structs. The test passes unless a sanitizer reports blocks
  // left behind.
  for (int k = 0; k < 20; ++k) t.eval("proc f {} {struct s {x 100}; new s s2}; f");
  SUCCEED();
}

// Removing variables by name must not read the name as script text, and a
// struct that cannot be completed leaves nothing behind.
TEST(Structs, UnsetByNameAndRollback) {
  // The name a} {b holds braces. If it were pasted into script text, it could name a and b, so a
  // and b keeping 1 and 2 shows that only the odd name was touched. In the last case, a plain P.x
  // already exists, so defining P with an x field fails. Neither P nor P.y is left, and the plain
  // P.x keeps 5.
  check({
      {"set a 1; set b 2; set n \"a\\} \\{b\"; array set $n {k 1 j 2}; array unset ${n}(k); array names $n",
       KORVA_OK, "j"},
      {"set a 1; set b 2; set n \"a\\} \\{b\"; array set $n {k 1}; array unset $n; list [is_array $n] $a $b",
       KORVA_OK, "0 1 2"},
      {"set a 1; set b 2; set n \"a\\} \\{b\"; struct $n {x 4}; struct unset $n; list [catch {set $n}] $a $b",
       KORVA_OK, "1 1 2"},
      {"set P.x 5; catch {struct P {x 4 y 4}}; list [catch {set P}] [catch {set P.y}] ${P.x}", KORVA_OK, "1 1 5"},
  });
}

}  // namespace
