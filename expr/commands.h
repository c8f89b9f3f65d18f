// The command families of the arithmetic layer. Each file ends with its
// registration table and the function that registers it.
#pragma once

struct interp;

void register_arithmetic_commands(interp* i);  // + - * / ... == < ...
void register_expression_commands(interp* i);  // expr, calc, funct
void register_compare_commands(interp* i);     // eq ne lt ... eqi ... eqn nen
void register_integer_commands(interp* i);     // += ! ++ min int rnd inttohex ...
