// Stack variables: the `stack` command's subcommands, its messages and
// -nocomplain, and the life of a stack with its frame and its links.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Every table in this file goes through check_scripts by way of this wrapper.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// A size of 0 or a negative size still gives one slot: size reports 1, and with -5 the second push
// overflows, so catch returns 1. A push of several items that would pass the size is refused
// whole, so after the failed push of b c onto a size-2 stack holding a, the list is still just a.
// pop, and item out of range, give empty text rather than an error. list goes bottom to top and
// listr top to bottom. item 1 is the second from the bottom, -end is the top, and -4 on three
// items gives a. Subcommand words ignore case. clear returns 1 and keeps the size.
TEST(StackVars, PushPopAndInspect) {
  check({
      {"stack create s 2", KORVA_OK, "1"},
      {"stack create s 2; set s", KORVA_OK, "<stack>"},
      {"stack create s 2; stack push s a b", KORVA_OK, "2"},
      {"stack create s 2; stack push s a b; stack push s c", KORVA_ERROR, "Stack overflow"},
      {"stack create s 2; stack push s a; catch {stack push s b c}; stack list s", KORVA_OK, "a b"},
      {"stack create s 0; stack size s", KORVA_OK, "1"},
      {"stack create s -5; stack push s a; catch {stack push s b}", KORVA_OK, "1"},
      {"stack create s 3; stack pop s", KORVA_OK, ""},
      {"stack create s 3; stack push s a b; list [stack pop s] [stack peek s] [stack count s]", KORVA_OK, "b a 1"},
      {"stack create s 3; stack push s {} x; list [stack pop s] [stack pop s] [stack count s]", KORVA_OK, "x {} 0"},
      {"stack create s 3; stack push s a {b c} d; stack list s", KORVA_OK, "a {b c} d"},
      {"stack create s 3; stack push s a b c; stack listr s", KORVA_OK, "c b a"},
      {"stack create s 3; stack list s", KORVA_OK, ""},
      {"stack create s 3; stack push s a b c; stack item s -end", KORVA_OK, "c"},
      {"stack create s 3; stack push s a b c; stack item s 1", KORVA_OK, "b"},
      {"stack create s 3; stack push s a b c; stack item s -4", KORVA_OK, "a"},
      {"stack create s 3; stack push s a b c; stack item s 99", KORVA_OK, "{}"},
      {"stack create s 3; stack item s -end", KORVA_OK, "{}"},
      {"stack create s 3; stack is_empty s", KORVA_OK, "1"},
      {"stack create s 3; stack push s a; stack IS_EMPTY s", KORVA_OK, "0"},
      {"stack create s 3; stack push s a b; list [stack clear s] [stack count s] [stack size s]", KORVA_OK,
       "1 0 3"},
  });
}

// Every message names the subcommand and ends with the level, the frame and CR LF. -nocomplain
// turns a missing stack into a quiet 0, but a variable of another kind still fails: pop on the
// scalar v errors even with the flag. The largest accepted size is 16777216, and one more is
// refused. Too few words gives KORVA_STOP, not KORVA_ERROR.
TEST(StackVars, MessagesAndNocomplain) {
  check({
      {"stack count nosuch -nocomplain", KORVA_OK, "0"},
      {"stack count nosuch", KORVA_ERROR, "stack count: 'nosuch' not found at level 0 in root\r\n"},
      {"stack create s 1; stack create s 1", KORVA_ERROR,
       "stack create: Variable 's' already exists at level 0 in root\r\n"},
      {"set v 1; stack pop v", KORVA_ERROR, "stack pop: 'v' exists and is not a stack variable at level 0 in root\r\n"},
      {"set v 1; stack pop v -nocomplain", KORVA_ERROR, nullptr},
      {"stack frob s", KORVA_ERROR, "stack: Unknown argument 'frob' at level 0 in root\r\n"},
      {"stack create big 16777217", KORVA_ERROR,
       "stack create: Size 16777217 is more than a stack may hold (16777216) at level 0 in root\r\n"},
      {"stack create big 16777216; stack size big", KORVA_OK, "16777216"},
      {"stack create s(1) 3", KORVA_ERROR, "stack create: 's(1)' failed at level 0 in root\r\n"},
      {"stack count", KORVA_STOP, nullptr},
      {"stack create s", KORVA_STOP, nullptr},
      {"stack create s 1; stack item s", KORVA_STOP, nullptr},
      {"stack create s 1; stack foreach s v", KORVA_STOP, nullptr},
  });
}

// foreach goes bottom to top, or top to bottom with -r as a trailing flag. break ends the walk,
// continue skips one item, and an error in the body is passed out. return inside a proc leaves the
// proc with the first item, a. Unsetting the stack from the body ends without error and leaves no
// stack behind.
TEST(StackVars, Foreach) {
  check({
      {"stack create s 3; stack push s a b c; set r {}; stack foreach s v {lappend r $v}; set r", KORVA_OK, "a b c"},
      {"stack create s 3; stack push s a b c; set r {}; stack foreach s v {lappend r $v} -r; set r", KORVA_OK,
       "c b a"},
      {"stack create s 3; stack push s a b c; set r {}; stack foreach s v {if {eq $v b} {break}; lappend r $v}; set r",
       KORVA_OK, "a"},
      {"stack create s 3; stack push s a b c; set r {}; "
       "stack foreach s v {if {eq $v b} {continue}; lappend r $v}; set r",
       KORVA_OK, "a c"},
      {"stack create s 3; stack push s a; stack foreach s v {error boom}", KORVA_ERROR, nullptr},
      {"proc f {} {stack create s 3; stack push s a b; stack foreach s v {return $v}; return none}; f", KORVA_OK,
       "a"},
      // The walk goes over the items as they were when it began.
      {"stack create s 3; stack push s a b; set r {}; stack foreach s v {stack pop s; lappend r $v}; set r", KORVA_OK,
       "a b"},
      {"stack create s 3; stack push s a b; stack foreach s v {stack unset s -nocomplain}; stack count s -nocomplain",
       KORVA_OK, "0"},
      {"stack create s 3; stack foreach s v {} -x", KORVA_ERROR, "stack: Unknown argument '-x' at level 0 in root\r\n"},
  });
}

// unset returns 1 when it removed a stack, and plain unset removes one as well. A stack made
// inside a proc goes with that proc's frame, so no global s is left after f returns. Through upvar
// or global, push reaches the caller's stack, and stack unset on the link name drops only the
// link, so the caller still lists x. Unsetting ::s from inside leaves the local s as an ordinary
// variable, so count reports it at level 1 in f as not a stack.
TEST(StackVars, UnsetAndLifetime) {
  check({
      {"stack create s 3; list [stack unset s] [stack count s -nocomplain]", KORVA_OK, "1 0"},
      {"stack create s 3; unset s; stack count s -nocomplain", KORVA_OK, "0"},
      {"stack unset nosuch -nocomplain", KORVA_OK, "0"},
      {"proc f {} {stack create s 2; stack push s a}; f; stack count s -nocomplain", KORVA_OK, "0"},
      // Through a link: the caller's stack is used, and unsetting the link leaves it.
      {"stack create s 3; proc f {} {upvar s t; stack push t x; stack unset t}; f; stack list s", KORVA_OK, "x"},
      {"stack create s 3; proc f {} {global s; stack push s y}; f; stack peek s", KORVA_OK, "y"},
      // Unsetting the stack itself leaves the link a plain variable, not a dangling one.
      {"stack create s 3; proc f {} {global s; stack unset ::s; stack count s}; f", KORVA_ERROR,
       "stack count: 's' exists and is not a stack variable at level 1 in f\r\n"},
  });
}

}  // namespace
