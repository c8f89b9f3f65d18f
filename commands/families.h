// The command families. Each file of commands/ ends with its registration
// table and one function that registers it.
#pragma once

struct interp;

void register_table_commands(interp* i);     // the command table and options
void register_variable_commands(interp* i);  // set, const, unset ...
void register_error_commands(interp* i);     // catch, try, error
void register_debug_commands(interp* i);     // halt, resume, exec, run
void register_output_commands(interp* i);    // puts, flush
void register_proc_commands(interp* i);        // proc, sub, return, gosub, goto, subst
void register_link_commands(interp* i);        // upvar, global, static, uplevel
void register_control_commands(interp* i);     // if, switch, eval, break, continue
void register_loop_commands(interp* i);        // for, while, do, foreach
void register_process_commands(interp* i);     // sleep, timer, die, exit, stop
void register_struct_commands(interp* i);      // struct, new, => -> =>> <=> @>
void register_array_commands(interp* i);       // array, array_set, dim, is_array and conversions
void register_string_commands(interp* i);      // escape, unescape, string, left right mids slice match map
void register_list_commands(interp* i);        // list, llength, lindex, lsort, lsearch ... (lists_*.cpp)
void register_stack_commands(interp* i);       // stack
void register_file_commands(interp* i);        // file, mkdir, md, mkdirs, is_dir, is_file, cd, unlink ...
void register_file_handle_commands(interp* i); // open, close, eof, gets, rewind, seek, tell
void register_console_commands(interp* i);     // console
void register_display_commands(interp* i);     // screen, inputbox
void register_vars_commands(interp* i);        // vars
void register_source_commands(interp* i);      // source
void register_desktop_commands(interp* i);     // msgbox, clipboard, play_wav, stop_wav, doevents ...
