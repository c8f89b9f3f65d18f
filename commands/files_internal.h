// Shared by the file and file-handle command files: the handlers `file`
// passes its subcommands to (argv starting at the subcommand word), the
// table of open files, and how a script's path word becomes a path.
#pragma once

#include <cstdint>
#include <string>

#include "interp/korva.h"

namespace platform {
class OpenFile;
}

// A path as a script wrote it: unescaped while the C-like escapes option is on.
std::string script_path(const char* word);

// The open file a handle number names in this interpreter: only files its
// `open` opened and `close` has not closed yet; anything else is null.
platform::OpenFile* open_file_of(interp* i, int64_t handle);

// Stand-alone commands (commands/files_paths.cpp).
int cmd_mkdir(interp* i, int argc, char** argv, void*);
int cmd_unlink(interp* i, int argc, char** argv, void*);
int cmd_filesize(interp* i, int argc, char** argv, void*);
int cmd_is_dir(interp* i, int argc, char** argv, void*);
int cmd_is_file(interp* i, int argc, char** argv, void*);
// `file exists`: trailing separators stripped, wildcards in the last part match.
int file_exists(interp* i, int argc, char** argv, void*);

// Path texts (commands/files_names.cpp).
int file_dirname(interp* i, int argc, char** argv, void*);
int file_extension(interp* i, int argc, char** argv, void*);
int file_name(interp* i, int argc, char** argv, void*);
int file_normalize(interp* i, int argc, char** argv, void*);

// Handle commands (commands/filehandles.cpp) and flush (commands/output.cpp).
int cmd_open(interp* i, int argc, char** argv, void*);
int cmd_close(interp* i, int argc, char** argv, void*);
int cmd_eof(interp* i, int argc, char** argv, void*);
int cmd_gets(interp* i, int argc, char** argv, void*);
int cmd_rewind(interp* i, int argc, char** argv, void*);
int cmd_seek(interp* i, int argc, char** argv, void*);
int cmd_tell(interp* i, int argc, char** argv, void*);
int cmd_flush(interp* i, int argc, char** argv, void*);

void register_path_commands(interp* i);
