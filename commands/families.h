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
void register_number_convert_commands(interp* i);  // tohex, inttobin, hextoint, baseconv, ip_to_long, atof, bit ...
void register_number_math_commands(interp* i);     // ceil, round, fmod, bool, true, inrange, precision, rnd64 ...
void register_number_stats_commands(interp* i);    // mean, median, mode
void register_predicate_commands(interp* i);       // is_alpha ... is_xdigit, is_numeric, is_date, is_dst ...
void register_date_commands(interp* i);            // now, date, ticks, dateserial and the date conversions
void register_clock_commands(interp* i);           // clock
void register_event_commands(interp* i);           // time, after, vwait
void register_text_search_commands(interp* i);   // instr, rinstr, strstr, strto, stripto, cmp, len, mid ...
void register_text_edit_commands(interp* i);     // append, trim, wrap, expand, makestr, strsplit, strtok ...
void register_text_convert_commands(interp* i);  // asc, chr, urlencode, base64, md5, md5_file, ftoa, comma ...
void register_format_commands(interp* i);        // format, printf
void register_scan_commands(interp* i);          // scan
void register_binary_commands(interp* i);        // binary
void register_whole_file_commands(interp* i);  // read, readfile, writefile, input_csv
void register_more_file_commands(interp* i);   // copyfile, movefile, ren, ls, mktemp, pwd, rmdir ...
void register_glob_commands(interp* i);        // glob
void register_system_info_commands(interp* i); // getenv, setenv, pid, hostname, diskfree, mem_used ...
void register_system_run_commands(interp* i);  // shell, spawn, pipe
void register_terminal_commands(interp* i);    // cls, gotoxy, textcolor, getkey, input, echo ...
void register_memory_commands(interp* i);      // malloc, free, memcpy, setb, ofaddress, dumpmem ...
void register_dict_commands(interp* i);         // dict (dict_cmd.cpp, dict_value.cpp)
void register_info_commands(interp* i);         // info, is_proc, is_set, defined, args, arity, functions
void register_var_query_commands(interp* i);  // type, inspect, dump, item
void register_debug_more_commands(interp* i);   // trace, watch, debug, assert, dummy
void register_procs_more_commands(interp* i);   // goto_block, call, clear, clearprocs, let, enum, loop ...
void register_list_functional_commands(interp* i);  // filter, find, all, any, range, swap, K
void register_unavailable_names(interp* i);  // the names not available yet
void register_desktop_commands(interp* i);     // msgbox, clipboard, play_wav, stop_wav, doevents ...
