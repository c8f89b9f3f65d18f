// info and its neighbours (is_proc, is_set, defined, args, arity, functions,
// type, inspect, dump, item), and dict with dictionary variables.
#include <gtest/gtest.h>

#include "commands/script_text.h"
#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Forwards the braced list of script cases to check_scripts, so each test below is a table whose
// rows give the script, the completion code expected and the result text expected.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// Tcl 8.6's documented behaviour of the dict subcommands on values.
TEST(Dict, ValuesAsInTcl) {
  // Examples of the rules: in "dict create a 1 a 2 b 3" the second a replaces the first value,
  // giving "a 2 b 3". In "dict get {b 2 a 1 b 3}" the key b keeps its first place but takes its
  // last value, giving "b 3 a 1". Keys differ by case, so a and A are both kept. A pattern given
  // to keys or values filters the entries and keeps their order.
  check({
      {"dict create a 1 b 2", KORVA_OK, "a 1 b 2"},
      {"dict create a 1 a 2 b 3", KORVA_OK, "a 2 b 3"},
      {"dict create a 1 A 2", KORVA_OK, "a 1 A 2"},
      {"dict create k {x y}", KORVA_OK, "k {x y}"},
      {"dict create", KORVA_OK, ""},
      {"dict get {a 1 b 2} b", KORVA_OK, "2"},
      {"dict get {a {x 1 y 2}} a y", KORVA_OK, "2"},
      {"dict get {b 2 a 1 b 3}", KORVA_OK, "b 3 a 1"},
      {"dict exists {a {b 1}} a b", KORVA_OK, "1"},
      {"dict exists {a 1} b", KORVA_OK, "0"},
      {"dict exists {a 1} a b", KORVA_OK, "0"},
      {"dict keys {apple 1 banana 2 avocado 3}", KORVA_OK, "apple banana avocado"},
      {"dict keys {apple 1 banana 2 avocado 3} a*", KORVA_OK, "apple avocado"},
      {"dict values {a 1 b 2 c 1} 1", KORVA_OK, "1 1"},
      {"dict size {a 1 b 2}", KORVA_OK, "2"},
      {"dict size {}", KORVA_OK, "0"},
      {"dict merge {a 1 b 2} {b 3 c 4}", KORVA_OK, "a 1 b 3 c 4"},
      {"dict merge", KORVA_OK, ""},
      {"dict remove {a 1 b 2 c 3} b x", KORVA_OK, "a 1 c 3"},
      {"dict replace {a 1 b 2} b 3 d 4", KORVA_OK, "a 1 b 3 d 4"},
      {"dict filter {a 1 b 2 ab 3} key a*", KORVA_OK, "a 1 ab 3"},
      {"dict filter {a 1 b 2 c 3} key a c", KORVA_OK, "a 1 c 3"},
      {"dict filter {a 1 b 2} value 2", KORVA_OK, "b 2"},
      {"dict filter {a 1 b 2 c 3} script {k v} {> $v 1}", KORVA_OK, "b 2 c 3"},
      {"dict map {k v} {a 1 b 2} {+ $v 10}", KORVA_OK, "a 11 b 12"},
      {"set s {}; dict for {k v} {a 1 b 2 c 3} {if {eq $k b} {continue}; set s $s$k$v}; set s", KORVA_OK, "a1c3"},
      {"set s {}; dict for {k v} {a 1 b 2} {set s $k; break}; set s", KORVA_OK, "a"},
  });
}

// Tests the subcommands that change a variable. They create the variable when it is unset, and
// they work through array elements and upvar links too.
TEST(Dict, VariablesAsInTcl) {
  // Points to watch: a dict set with several keys builds nested dictionaries ("a {x 1 y 2}"). dict
  // unset of a key that is not there changes nothing. In update and with, unsetting a mapped
  // variable removes its key, and a variable the body creates (c) is not added. Both return the
  // body's result, as the 7 and 2 rows show.
  check({
      {"dict set d a 1; dict set d b 2", KORVA_OK, "a 1 b 2"},
      {"dict set d a x 1; dict set d a y 2; set d", KORVA_OK, "a {x 1 y 2}"},
      {"set d {a 1 b 2}; dict unset d a; set d", KORVA_OK, "b 2"},
      {"set d {a 1}; dict unset d zz; set d", KORVA_OK, "a 1"},
      {"set d {a {x 1 y 2}}; dict unset d a x; set d", KORVA_OK, "a {y 2}"},
      {"dict incr d n; dict incr d n 5; set d", KORVA_OK, "n 6"},
      {"set d {n -3}; dict incr d n; dict get $d n", KORVA_OK, "-2"},
      {"dict append d a x y; dict append d a z", KORVA_OK, "a xyz"},
      {"dict lappend d a x {y z}", KORVA_OK, "a {x {y z}}"},
      {"set d {a 1 b 2}; dict update d a x b y {set x 5; unset y}; set d", KORVA_OK, "a 5"},
      {"set d {a 1}; dict update d a x {set x 7}", KORVA_OK, "7"},
      {"set a(k) {p 1}; dict set a(k) q 2; set a(k)", KORVA_OK, "p 1 q 2"},
      {"set d {a 1 b 2}; dict with d {set a 5; unset b; set c 9}; set d", KORVA_OK, "a 5"},
      {"set d {x {a 1 b 2}}; dict with d x {set a [+ $a $b]}; set d", KORVA_OK, "x {a 3 b 2}"},
      {"set d {a 1}; dict with d {+ $a 1}", KORVA_OK, "2"},
      {"set d {a 1}; dict with d q {}", KORVA_ERROR, "dict: key \"q\" not known in dictionary at level 0 in root\r\n"},
      {"proc f {} {upvar d d; dict set d k v}; f; set d", KORVA_OK, "k v"},
  });
}

// `set` keeps the dictionary kind of a dictionary result; an empty one reads
// "<dict>" and the dict commands read that text back as empty.
TEST(Dict, DictionaryVariables) {
  // dict create and dict merge give a "dictionary" type. A nested value from dict get, a list, or
  // a plain reassignment give "auto". So does a dict set on a variable that did not exist, which
  // shows that only set of a command's result keeps the kind.
  check({
      {"set d [dict create a 1 b 2]; type d", KORVA_OK, "dictionary"},
      {"set d [dict create a 1 b 2]", KORVA_OK, "a 1 b 2"},
      {"set d [dict create a 1 b 2]; set d", KORVA_OK, "a 1 b 2"},
      {"set d [dict create a 1 b 2]; set x $d", KORVA_OK, "a 1 b 2"},
      {"set d [dict create a 1]; dict set d b 2; list [type d] $d", KORVA_OK, "dictionary {a 1 b 2}"},
      {"set e [dict create]; set e", KORVA_OK, "<dict>"},
      {"set e [dict create]; dict size $e", KORVA_OK, "0"},
      {"set e [dict create]; dict set e k v; set e", KORVA_OK, "k v"},
      {"set e [dict create a 1]; dict unset e a; set e", KORVA_OK, "<dict>"},
      {"set d [dict create a 1]; set d plain; type d", KORVA_OK, "auto"},
      {"set d [dict merge {a 1} {b 2}]; type d", KORVA_OK, "dictionary"},
      {"set d [dict get {a {x 1}} a]; type d", KORVA_OK, "auto"},
      {"set d [list a 1]; type d", KORVA_OK, "auto"},
      // Only the dictionary the last command answered: `set x text` after a
      // dict command assigns text.
      {"dict set d a 1; set x hello; list [type x] $x", KORVA_OK, "auto hello"},
      {"dict set d a 1; type d", KORVA_OK, "auto"},
      {"set d [dict create a 1]; unset d; info exists d", KORVA_OK, "0"},
      {"proc f {} {set d [dict create a 1]; return $d}; f", KORVA_OK, "a 1"},
  });
}

// Tests that a failing dict command reports the fault in the form "dict: <what> at level 0 in
// root\r\n".
TEST(Dict, ErrorsNameTheFault) {
  // "dict get {a 1} a b" fails as a missing value: the value "1" under a is read as a dictionary
  // with one word and no value. "dict get" with no words ends with KORVA_STOP, not KORVA_ERROR.
  check({
      {"dict size {a 1 b}", KORVA_ERROR, "dict: missing value to go with key at level 0 in root\r\n"},
      {"dict get {a 1 b}", KORVA_ERROR, "dict: missing value to go with key at level 0 in root\r\n"},
      {"dict get {a 1} c", KORVA_ERROR, "dict: key \"c\" not known in dictionary at level 0 in root\r\n"},
      {"dict get {a 1} a b", KORVA_ERROR, "dict: missing value to go with key at level 0 in root\r\n"},
      {"dict create a", KORVA_ERROR, "dict: wrong # args: should be \"dict create ?key value ...?\" at level 0 in root\r\n"},
      {"set d {a x}; dict incr d a", KORVA_ERROR, "dict: expected integer but got \"x\" at level 0 in root\r\n"},
      {"dict incr d a 1.5", KORVA_ERROR, "dict: expected integer but got \"1.5\" at level 0 in root\r\n"},
      {"set d {a 1}; dict unset d q r", KORVA_ERROR, "dict: key \"q\" not known in dictionary at level 0 in root\r\n"},
      {"dict for {k} {a 1} {}", KORVA_ERROR, "dict: must have exactly two variable names at level 0 in root\r\n"},
      {"dict filter {a 1} nokind x", KORVA_ERROR, nullptr},
      {"dict nosuch x", KORVA_ERROR, "dict: Invalid command 'nosuch' at level 0 in root\r\n"},
      {"set d {a 1 b}; dict set d c 1", KORVA_ERROR, nullptr},
      {"set a(1) x; dict set a k v", KORVA_ERROR, "dict: Variable 'a' does not hold a dictionary at level 0 in root\r\n"},
      {"const c {a 1}; dict set c b 2", KORVA_ERROR, "dict: Can't change the constant 'c' at level 0 in root\r\n"},
      {"dict get", KORVA_STOP, nullptr},
  });
  ScriptRun r = run_script("set d {a 1 b}; catch {dict set d c 1}; set d");
  EXPECT_EQ(r.result, "a 1 b");  // a failed change leaves the variable as it was
  // Builds "dict set d k k ... k v" with 5000 keys. The message reports that count and the limit
  // of 1000.
  std::string deep = "dict set d";
  for (int k = 0; k < 5000; ++k) deep += " k";
  r = run_script(deep + " v");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result, "dict: Too many nested keys (5000, at most 1000) at level 0 in root\r\n");
  // Three nested keys are well within the limit: each missing level is created as it goes, and
  // dict get follows the same path back to v.
  r = run_script("dict set d a b c v; dict get $d a b c");
  EXPECT_EQ(r.result, "v");
}

// Tests info on procedures, variables and call levels.
TEST(Info, ProceduresAndVariables) {
  // From inside f called by g, "info level 1" and "info level -1" both give g, and "info level 0"
  // gives f. The same query at the top level is a bad level. info locals leaves out gg, which the
  // global command links in. info default sets v to {} and returns 0 when the argument has no
  // default.
  check({
      {"info exists x", KORVA_OK, "0"},
      {"set x 1; info exists x", KORVA_OK, "1"},
      {"set a(k) 1; list [info exists a(k)] [info exists a(j)]", KORVA_OK, "1 0"},
      {"proc f {a {b 2} args} {return x}; info args f", KORVA_OK, "a b args"},
      {"proc f {a {b 2} args} {return x}; info body f", KORVA_OK, "return x"},
      {"proc f {a {b 2}} {}; list [info default f b v] $v", KORVA_OK, "1 2"},
      {"proc f {a {b 2}} {}; set v q; list [info default f a v] $v", KORVA_OK, "0 {}"},
      {"proc f {a} {}; info default f z v", KORVA_ERROR,
       "info: procedure \"f\" doesn't have an argument \"z\" at level 0 in root\r\n"},
      {"info body set", KORVA_ERROR, "info: \"set\" isn't a procedure at level 0 in root\r\n"},
      {"proc fa {} {}; proc fb {} {}; proc g {} {}; info procs f*", KORVA_OK, "fa fb"},
      {"info commands dic*", KORVA_OK, "dict"},
      {"info level", KORVA_OK, "0"},
      {"proc f {} {info level}; f", KORVA_OK, "1"},
      {"proc g {} {f}; proc f {} {list [info level 1] [info level 0] [info level -1]}; g", KORVA_OK, "g f g"},
      {"info level 1", KORVA_ERROR, "info: bad level \"1\" at level 0 in root\r\n"},
      {"proc f {} {info level 2}; f", KORVA_ERROR, nullptr},
      {"proc f {a} {set loc 1; global gg; info locals}; f 1", KORVA_OK, "a loc"},
      {"proc f {a} {set loc 1; info vars l*}; f 1", KORVA_OK, "loc"},
      {"set ::g1 1; set ::g2 2; info globals g?", KORVA_OK, "g1 g2"},
      {"info locals", KORVA_OK, ""},
      {"list [info complete {set x {a b}}] [info complete {set x [foo}] [info complete {set x \"ab}]", KORVA_OK,
       "1 0 0"},
      {"info complete {puts \"a[b]\"}", KORVA_OK, "1"},
      {"expr {[info tclversion] eq $tcl_version}", KORVA_OK, "1"},
      {"set n [info cmdcount]; expr {[info cmdcount] > $n}", KORVA_OK, "1"},
      {"info frame", KORVA_ERROR, nullptr},
      {"info sharedlibextension", KORVA_OK, ".so"},
      {"expr {[info nameofexecutable] ne {}}", KORVA_OK, "1"},
      {"expr {[info hostname] ne {}}", KORVA_OK, "1"},
  });
}

// A sandboxed interpreter does not tell the machine's names.
TEST(Info, SandboxKeepsTheMachinesNames) {
  // The sandbox flag is set on an interpreter that already exists.
  TestInterp t;
  t.get()->sandboxed = true;
  EXPECT_EQ(t.eval("info hostname").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("info nameofexecutable").result,
            "info: nameofexecutable is not available in a sandboxed interpreter at level 0 in root\r\n");
  EXPECT_EQ(t.eval("trace file on").code, KORVA_ERROR);
  // sharedlibextension is still answered, since it names nothing on the machine.
  EXPECT_EQ(t.eval("info sharedlibextension").result, ".so");
}

// The completeness test behind `info complete`, on texts the script parser
// would not let through as words.
TEST(Info, CompleteScripts) {
  // One row for each text: whether korvaScriptComplete should call it complete.
  struct Row {
    const char* text;
    // In these rows, "{a\}" stays open because the escaped brace does not close it. A trailing
    // backslash is incomplete even when a line end follows. A stray "]" counts as complete. A
    // brace or quote inside a word is a plain character.
    bool complete;
  } rows[] = {
      {"", true},
      {"set x {a b}", true},
      {"set x {a\\}", false},
      {"set x {a\\}}", true},
      {"set x [foo", false},
      {"set x [list \"]\"]", true},
      {"set x \"a[b]\"", true},
      {"set x \"ab", false},
      {"set x \\", false},
      {"set x \\\n", false},
      {"# a comment with {\nset y 1", true},
      {"set x a{b", true},
      {"set x a\"b", true},
      {"proc f {} {\n  set x 1\n", false},
      {"set x ]", true},
  };
  // The text goes in the failure message, so a failing row can be told apart.
  for (const Row& row : rows) EXPECT_EQ(korvaScriptComplete(row.text), row.complete) << row.text;
}

// Tests the stand-alone query commands and the memory views.
TEST(Info, StandAloneQuestions) {
  // arity gives the lowest and highest count of arguments, with -1 for no limit. f {x {y 1} args}
  // gives "1 -1", because y has a default and args takes any number. The dump rows show the
  // layout: an offset, the hex bytes padded to a fixed column, then the characters with "." for
  // unprintable bytes. struct p {x 4 y 4} takes 8 bytes, so writing "hi" into x leaves six zero
  // bytes.
  check({
      {"proc p {} {}; list [is_proc p] [is_proc set] [is_proc nosuch]", KORVA_OK, "1 0 0"},
      {"set v 1; set a(k) 1; list [is_set v] [is_set a(k)] [is_set a(j)] [is_set w]", KORVA_OK, "1 1 0 0"},
      {"set v 1; list [defined v] [defined set] [defined nosuch]", KORVA_OK, "1 1 0"},
      {"proc f {x {y 1} args} {}; args f", KORVA_OK, "x y args"},
      {"proc f {x {y 1} args} {}; arity f", KORVA_OK, "1 -1"},
      {"proc f {x y} {}; arity f", KORVA_OK, "2 2"},
      {"arity set", KORVA_OK, "1 2"},
      {"arity puts", KORVA_OK, nullptr},
      {"arity nosuch", KORVA_ERROR, "arity: Command 'nosuch' not found at level 0 in root\r\n"},
      {"functions sq*", KORVA_OK, "sqr sqrt"},
      {"set x 1; type x", KORVA_OK, "auto"},
      {"set a(1) 1; type a", KORVA_OK, "array"},
      {"set a(1) 1; type a(1)", KORVA_OK, "auto"},
      {"type nosuch", KORVA_ERROR, "type: Variable 'nosuch' not found at level 0 in root\r\n"},
      {"set x abc; inspect x", KORVA_OK, "name x type auto level 0 const 0 static 0 pointer 0 link {} length 3 value abc"},
      {"proc f {} {upvar y z; inspect z}; set y 5; f", KORVA_OK,
       "name z type auto level 1 const 0 static 0 pointer 0 link y length 1 value 5"},
      {"set x AB; dump x", KORVA_OK, "0000  41 42                                            AB\n"},
      {"struct p {x 4 y 4}; => p.x hi; dump p", KORVA_OK,
       "0000  68 69 00 00 00 00 00 00                          hi......\n"},
      {"struct p {x 4 y 4}; => p.x hi; struct dump p", KORVA_OK,
       "0000  68 69 00 00 00 00 00 00                          hi......\n"},
      {"struct p {x 20}; => p.x hello; item p.x", KORVA_OK, "hello"},
      {"dump nosuch", KORVA_ERROR, nullptr},
      {"content x", KORVA_ERROR, "content: not available in this build at level 0 in root\r\n"},
  });
}

}  // namespace
