// Shared by the array command files.
#pragma once

#include <string>

#include "interp/korva.h"

// The array a name stands for (through a link too), or null.
Var* array_named(interp* i, const char* name);
// `array set` and `array_set`: argv[0] names the command, argv[1] the array.
int array_set_words(interp* i, const char* cmd, int argc, char** argv);

// The subcommands of arrays_more.cpp, with argv starting at the subcommand.
int array_trim(interp* i, int argc, char** argv);
int array_swap(interp* i, int argc, char** argv);
int array_walk(interp* i, int argc, char** argv);
int array_find(interp* i, int argc, char** argv);
int array_blank(interp* i, int argc, char** argv);
int array_append(interp* i, int argc, char** argv);
int array_setint(interp* i, int argc, char** argv);
int array_list(interp* i, int argc, char** argv);
int array_foreach(interp* i, int argc, char** argv);
int array_sort(interp* i, int argc, char** argv);
int array_statistics(interp* i, int argc, char** argv);

void register_array_conversion_commands(interp* i);
