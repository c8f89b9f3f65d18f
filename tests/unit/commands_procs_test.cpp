// Procedures, return, gosub, subst and the links between frames.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Same wrapper as in the list tests: each case is a script, its expected code and its expected
// text.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

TEST(Procs, ParametersAndReturn) {
  // Extra arguments are ignored: f 1 2 still gives 5. A parameter with no default and no argument
  // becomes empty, giving " 7". A default may be a bracketed command, run at call time, so {c [+ 1
  // 1]} gives 2. return -code error, ERROR and 1 all end the script as KORVA_ERROR. A proc name
  // can't be defined twice until undef removes it. A malformed default fails and defines nothing.
  // goto at top level ends with KORVA_GOTO and the label as result.
  check({
      {"proc f {} {return 5}; f", KORVA_OK, "5"},
      {"proc f {} {return 5}; f 1 2", KORVA_OK, "5"},
      {"proc f {a {b 7}} {return \"$a $b\"}; f 1", KORVA_OK, "1 7"},
      {"proc f {a {b 7}} {return \"$a $b\"}; f", KORVA_OK, " 7"},
      {"proc f {a {b 7}} {return \"$a $b\"}; f 1 2 3", KORVA_OK, "1 2"},
      {"proc f {a args} {set args}; f 1 2 {x y} 3", KORVA_OK, "2 {x y} 3"},
      {"proc f {a args} {set args}; f 1 {x y}", KORVA_OK, "x y"},
      {"proc f {a args} {set args}; f 1 2 {} 3", KORVA_OK, "2 {} 3"},
      {"proc f {{c [+ 1 1]}} {set c}; f", KORVA_OK, "2"},
      {"proc f {{c {}}} {set c}; f", KORVA_OK, ""},
      {"proc f {} {return -code error msg}; catch f v; set v", KORVA_OK, "msg"},
      {"proc f {} {return -code ERROR x}; f", KORVA_ERROR, "x"},
      {"proc f {} {return -code 1 msg}; f", KORVA_ERROR, "msg"},
      {"proc f {} {set x 1; return; set x 2}; f", KORVA_OK, ""},
      {"proc f {} {level}; f", KORVA_OK, "1"},
      {"sub s {set x 1}; s; catch {set x}", KORVA_OK, "1"},
      {"sub s {return 9}; gosub s", KORVA_OK, "9"},
      {"gosub set", KORVA_ERROR, nullptr},
      {"proc f {} {}; proc f {} {}", KORVA_ERROR, nullptr},
      {"proc f {} {}; undef f; proc f {} {return ok}; f", KORVA_OK, "ok"},
      {"proc f {a {b c d}} {}", KORVA_ERROR, nullptr},
      {"catch {proc f {a {b c d}} {}}; is_command f", KORVA_OK, "0"},
      {"sub {} {}", KORVA_ERROR, nullptr},
      {"return 3", KORVA_OK, "3"},
      {"goto L", KORVA_GOTO, "L"},
      {"set x 5; subst {a $x [+ 1 2] \\t}", KORVA_OK, "a 5 3 \t"},
      {"set x 5; subst -novariables -nobackslashes {$x [+ 1 2]}", KORVA_OK, "$x 3"},
      {"subst -nocommands {[x]}", KORVA_OK, "[x]"},
  });
  // Reports on the err channel end with a space and "\n". Results in the check cases end with
  // "\r\n" instead.
  EXPECT_EQ(run_script("proc f {} {}; proc f {} {}").err, "proc: 'f' is already defined at level 0 in root \n");
  EXPECT_EQ(run_script("proc f {a {b c d}} {}").err, "proc: Invalid argument 'b c d' at level 0 in root \n");
  EXPECT_EQ(run_script("gosub set").err, "gosub: 'set' is not a valid proc or sub at level 0 in root \n");
}

TEST(Procs, RecursionStopsAtLevel1000AndReleasesEveryFrame) {
  TestInterp t;
  // Every level of the recursion keeps a local variable, so every frame holds data that must be
  // released when the error unwinds.
  ScriptRun r = t.eval("proc f {n} {set local $n; f [+ $n 1]}; f 0");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_NE(r.err.find("Stack overflow in proc 'f' at level 1000 (check recursion) in f"), std::string::npos) << r.err;
  // After the overflow, level reads 0 and only one frame is left, so no frame survived the
  // unwinding.
  EXPECT_EQ(t.eval("level").result, "0");
  EXPECT_EQ(t.get()->frames.size(), 1u);
  // Recursion through eval and brackets is bounded the same way.
  r = t.eval("proc g {} {eval {g}}; g");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(t.get()->frames.size(), 1u);
}

TEST(Procs, RemovingARunningProcedureIsSafe) {
  // c may remove a (not its parent); a's body must still finish intact.
  ScriptRun r = run_script("proc a {} {b; return done}; proc b {} {c}; proc c {} {undef a}; a");
  // c removes a while a is still waiting on b; a's remaining "return done" must still run.
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.result, "done");
  // A proc that removes itself ends in an error rather than finishing.
  EXPECT_EQ(run_script("proc f {} {undef f}; f").code, KORVA_ERROR);
}

TEST(Links, UpvarGlobalStaticUplevel) {
  // upvar without a level links the same name one frame up. Unsetting through the link removes
  // only the link, so the caller's n still reads 1. @N names an absolute frame, and a bare number
  // counts frames upward. Without a level, uplevel's script set y where the top level could then
  // read it. static keeps its value between calls and shows as c::count, which plain unset refuses
  // but static -unset removes. global -value creates the global with that value.
  check({
      {"proc f {} {upvar v; set v 5}; f; set v", KORVA_OK, "5"},
      {"proc f {} {upvar v; upvar v}; f", KORVA_ERROR, nullptr},
      {"set n 1; proc f {} {upvar n; set n 5; set ::seen $n}; f; set n", KORVA_OK, "5"},
      {"set n 1; proc f {} {upvar n; unset n}; f; set n", KORVA_OK, "1"},
      {"set g 3; proc f {} {upvar @0 g; set g}; f", KORVA_OK, "3"},
      {"set x 9; proc a {} {b}; proc b {} {upvar 2 x y; set y}; a", KORVA_OK, "9"},
      {"proc a {} {b}; proc b {} {upvar 1 ::x y}; a", KORVA_ERROR, nullptr},
      {"proc f {} {upvar nosuch -nocomplain}; f", KORVA_OK, nullptr},
      {"set a(k) 1; proc f {} {upvar a(k) e; set e 7}; f; set a(k)", KORVA_OK, "7"},
      {"proc f {} {upvar arr; set arr(k) v}; f; set arr(k)", KORVA_OK, "v"},
      {"set g 4; proc f {} {global g; set g}; f", KORVA_OK, "4"},
      {"proc f {} {global h -value 6; set h}; f; set h", KORVA_OK, "6"},
      {"set g 1; global g", KORVA_OK, "1"},
      {"proc c {} {static count 0; ++ count}; c; c; c", KORVA_OK, "3"},
      {"proc c {} {static count 0; ++ count}; c; set c::count", KORVA_OK, "1"},
      {"proc c {} {static count 0; ++ count}; c; unset c::count", KORVA_ERROR, nullptr},
      {"proc c {} {static count 0; ++ count}; c; static c::count -unset; catch {set c::count}", KORVA_OK, "1"},
      {"static nosuch -unset -nocomplain", KORVA_OK, nullptr},
      {"proc a {} {b}; proc b {} {c}; proc c {} {uplevel {set y 1}}; a; set y", KORVA_OK, "1"},
      {"proc a {} {set v 1; b; set v}; proc b {} {uplevel 1 {set v 2}}; a", KORVA_OK, "2"},
      {"proc a {} {b}; proc b {} {uplevel @7 {set v 2}}; a", KORVA_ERROR, nullptr},
  });
  // A numeric level together with a :: name is a conflict; the report names both and the frame it
  // came from.
  EXPECT_EQ(run_script("proc a {} {b}; proc b {} {upvar 1 ::x y}; a").err,
            "upvar: Conflict between requested level 1 and global var prefix '::x' at level 2 in b \n");
  EXPECT_EQ(run_script("proc f {} {upvar v; upvar v}; f").err, "upvar: 'v' already exists at level 1 in f \n");
  EXPECT_EQ(run_script("proc a {} {b}; proc b {} {uplevel @7 {set v 2}}; a").err,
            "uplevel: Callframe 7 not found at level 2 in b \n");
}

TEST(Links, RemovingALinkedVariableLeavesNoLinkBehind) {
  // After the global is unset through ::, the local name no longer reaches it: set g gives an
  // empty result, and reads of a(1) or s.x fail.
  check({
      {"set a(1) x; proc p {} {global a; unset ::a; catch {set a(1)}}; p", KORVA_OK, "1"},
      {"set g 1; proc p {} {global g; unset ::g; set g}; p", KORVA_OK, ""},
      {"struct s {x 4}; proc p {} {upvar s; unset ::s; catch {-> s.x}}; p", KORVA_OK, "1"},
  });
}

// A link to a link shows the containers of the variable at the end of the
// chain, made before or after the links were.
TEST(Links, ChainsShowTheContainersOfTheirLastTarget) {
  // Each chain runs g to f to a global. Writing x(k) through f's link made the global a hold an
  // array, and g's link y(k) reads it. A stack and a struct are reached through two links the same
  // way.
  check({
      {"set a 1; proc g {} {upvar 1 x y; set y(k)}; proc f {} {upvar a x; set x(k) v; g}; f", KORVA_OK, "v"},
      {"stack create s 3; proc g {} {upvar 1 t u; stack push u x}; proc f {} {upvar s t; g}; f; stack list s",
       KORVA_OK, "x"},
      {"struct p {n 4}; proc g {} {upvar 1 q r; ++ r.n 3; -> r.n}; proc f {} {upvar p q; g}; f", KORVA_OK, "3"},
  });
}

TEST(Links, NestedProceduresSeeEachOthersWritesThroughLinks) {
  // b writes the caller's caller's variable; a's own link must read the new value.
  ScriptRun r = run_script("set x 1; proc a {} {upvar x; b; set x}; proc b {} {upvar 2 x; set x 2}; a");
  // a's own link reads 2 rather than the 1 it held when linked.
  EXPECT_EQ(r.result, "2");
}

}  // namespace

namespace {

// Found by the script fuzzer: a procedure named with the global prefix.
TEST(Procs, GlobalPrefixedNamesNameTheGlobalCommand) {
  // A leading :: is dropped from the defined name, even when the rest is "{a", and a second
  // definition under the bare name then conflicts.
  check_scripts({
      {"proc ::g {} {return 1}; g", KORVA_OK, "1"},
      {"proc ::{a {} {return 2}; ::{a", KORVA_OK, "2"},
      {"alias ::h set; h v 3", KORVA_OK, "3"},
      {"proc ::g {} {}; proc g {} {}", KORVA_ERROR, nullptr},
  });
}

}  // namespace

// static and global make their links through the same code as upvar.
TEST(Procs, LinksMadeByStaticAndGlobal) {
  // A second static for the same name keeps the first value, 5. Under -nocomplain, upvar to a
  // missing frame @9 gives no error. upvar onto an existing local v fails, so catch gives 1.
  check_scripts({
      {"proc counter {} {static n 0; ++ n}\nlist [counter] [counter] [counter] $::counter::n", KORVA_OK, "1 2 3 3"},
      {"proc twice {} {static n 5; static n 9; return $n}\ntwice", KORVA_OK, "5"},
      {"proc g1 {} {global gv -value 7; return $gv}\nlist [g1] $gv", KORVA_OK, "7 7"},
      {"proc upq {} {upvar @9 zz -nocomplain; return ok}\nupq", KORVA_OK, "ok"},
      {"set arr(k) 1\nproc upel {} {upvar arr(k) e; set e 5}\nupel\nset arr(k)", KORVA_OK, "5"},
      {"proc two {} {set v 1; upvar 1 v}\ncatch {two}", KORVA_OK, "1"},
  });
}
