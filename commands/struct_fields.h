// Reading and writing struct fields, shared by the field commands and the
// `struct set` / `struct item` subcommands.
#pragma once

struct interp;

// `-> name.member`: the field's text becomes the result. `cmd` names the
// command in messages.
int struct_read_field(interp* i, const char* cmd, const char* name);
// `=> name.member value ?length?` with argv[0] the command word.
int struct_write_field(interp* i, int argc, char** argv);

void register_struct_field_commands(interp* i);
