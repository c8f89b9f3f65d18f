/* The one contract between the Korva host and its plug-in libraries.
 *
 * Plain C, so that a plug-in written in C (or C++) includes this header and
 * nothing of the interpreter: everything a plug-in needs from the host comes
 * through the table of common routines handed to _export_common_routines.
 *
 * Call order on `lib NAME`: load the library, look up the exports, call
 * _lib_init (when present), bind every command of _get_command_list to the
 * handler named at the same index of _get_function_list, then hand over the
 * common routines. The host accepts only a plug-in that answers
 * KORVA_COMMON_ROUTINE_COUNT. On `lib NAME -unload` the host asks
 * _lib_cleanup first; 255 means busy and the library stays.
 *
 * The common-routine slots are numbered in table order. A slot is never
 * reused for another routine: a retired routine keeps its number (its
 * pointer may then be null) and a new routine takes the next number, with a
 * new handshake count.
 *
 * Memory that crosses the boundary (result text, heap strings, argument
 * vectors) is allocated and freed through the host's routines (slots 3, 4, 9,
 * 10, 11 and 12), so that plug-in and host share one heap. The command and
 * function name arrays stay owned by the plug-in and live as long as it is
 * loaded.
 */
#ifndef KORVA_PLUGIN_ABI_H
#define KORVA_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host's records, opaque to a plug-in. */
struct interp;
struct Var;
struct Callframe;
struct Command;

/* Result codes a handler returns. */
#define KORVA_ABI_OK 0
#define KORVA_ABI_ERROR 1

/* A script command: interpreter, word count (the command word included),
 * the words, the private data the command was registered with. */
typedef int (*korva_handler_fn)(struct interp* i, int argc, char** argv, void* privdata);

/* The handshake: how many routines _export_common_routines receives, and the
 * answer the host accepts. */
#define KORVA_COMMON_ROUTINE_COUNT 17

/* The common routines, numbered in table order. */
/*  1 */ typedef struct Var* (*korva_get_var_fn)(struct interp* i, const char* name, int scope);
/*  2 */ typedef int (*korva_set_var_fn)(struct interp* i, const char* name, const char* value);
/*  3 */ typedef char* (*korva_str_append_fn)(char** s, const char* text, long max_length);
/*  4 */ typedef void (*korva_str_release_fn)(char** s);
/*  5 */ typedef struct Callframe* (*korva_get_callframe_at_level_fn)(struct interp* i, int level);
/*  6 */ typedef struct Command* (*korva_command_table_search_fn)(struct Command* table, long count,
                                                                   const char* name, int selector);
/*  7 */ typedef struct Command* (*korva_get_command_fn)(struct interp* i, const char* name);
/*  8 */ typedef int (*korva_tokenise_to_argv_fn)(const char* text, char*** argv, int flag);
/*  9 */ typedef void (*korva_free_argv_fn)(char*** argv, int count);
/* 10 */ typedef void (*korva_set_result_fn)(struct interp* i, const char* text, long length);
/* 11 */ typedef void* (*korva_host_alloc_fn)(size_t size);
/* 12 */ typedef void (*korva_host_free_fn)(void* block);
/* 13 */ typedef int (*korva_array_get_element_fn)(struct interp* i, const char* array, const char* key,
                                                   char** value, int flag);
/* 14 */ typedef int (*korva_array_set_element_fn)(struct interp* i, const char* array, const char* key,
                                                   const char* value, int flag1, int flag2, int flag3);
/* 15 */ typedef int (*korva_argv_append_fn)(char*** dest, int dest_count, char** src, int src_count,
                                             int flag);
/* 16 */ typedef int (*korva_unset_var_fn)(struct interp* i, const char* name);
/* 17 */ typedef int (*korva_set_var_ex_fn)(struct interp* i, const char* name, const char* value, int flags);

/* The same seventeen routines as one record, in slot order: how the host
 * keeps them and how a plug-in may store what it received. */
typedef struct korva_common_routines {
  korva_get_var_fn get_var;                               /*  1 korvaGetVar */
  korva_set_var_fn set_var;                               /*  2 set_var */
  korva_str_append_fn str_append;                         /*  3 */
  korva_str_release_fn str_release;                       /*  4 */
  korva_get_callframe_at_level_fn get_callframe_at_level; /*  5 */
  korva_command_table_search_fn command_table_search;     /*  6 */
  korva_get_command_fn get_command;                       /*  7 korvaGetCommand */
  korva_tokenise_to_argv_fn tokenise_to_argv;             /*  8 */
  korva_free_argv_fn free_argv;                           /*  9 */
  korva_set_result_fn set_result;                         /* 10 korvaSetResult */
  korva_host_alloc_fn host_alloc;                         /* 11 */
  korva_host_free_fn host_free;                           /* 12 */
  korva_array_get_element_fn array_get_element;           /* 13 */
  korva_array_set_element_fn array_set_element;           /* 14 */
  korva_argv_append_fn argv_append;                       /* 15 */
  korva_unset_var_fn unset_var;                           /* 16 */
  korva_set_var_ex_fn set_var_ex;                         /* 17 */
} korva_common_routines;

/* Exported functions of a plug-in, looked up by these exact names. */
#define KORVA_EXPORT_GET_COMMAND_LIST "_get_command_list"
#define KORVA_EXPORT_GET_FUNCTION_LIST "_get_function_list"
#define KORVA_EXPORT_GET_EXPORT_COUNT "_get_export_count"
#define KORVA_EXPORT_GET_DLL_VERSION "_get_dll_version"
#define KORVA_EXPORT_GET_DLL_DATE "_get_dll_date"
#define KORVA_EXPORT_GET_DLL_COMMENT "_get_dll_comment"
#define KORVA_EXPORT_COMMON_ROUTINES "_export_common_routines"
#define KORVA_EXPORT_LIB_INIT "_lib_init"
#define KORVA_EXPORT_LIB_CLEANUP "_lib_cleanup"

typedef const char** (*korva_get_command_list_fn)(void);   /* required */
typedef const char** (*korva_get_function_list_fn)(void);  /* required; entry i names command i's handler */
typedef int32_t (*korva_get_export_count_fn)(void);        /* required */
typedef int32_t (*korva_get_dll_version_fn)(void);         /* version times 100 */
typedef const char* (*korva_get_dll_date_fn)(void);
typedef const char* (*korva_get_dll_comment_fn)(void);     /* may answer null */
/* Receives the routines in slot order; answers how many were non-null. */
typedef int32_t (*korva_export_common_routines_fn)(
    korva_get_var_fn, korva_set_var_fn, korva_str_append_fn, korva_str_release_fn,
    korva_get_callframe_at_level_fn, korva_command_table_search_fn, korva_get_command_fn,
    korva_tokenise_to_argv_fn, korva_free_argv_fn, korva_set_result_fn, korva_host_alloc_fn,
    korva_host_free_fn, korva_array_get_element_fn, korva_array_set_element_fn, korva_argv_append_fn,
    korva_unset_var_fn, korva_set_var_ex_fn);
typedef void (*korva_lib_init_fn)(void);
/* The argument is always 0; KORVA_LIB_BUSY refuses the unload. */
typedef int32_t (*korva_lib_cleanup_fn)(int32_t);
#define KORVA_LIB_BUSY 255

/* What a plug-in marks its exports with: visible even when the library is
 * built with hidden visibility, and unmangled. */
#if defined(__GNUC__)
#define KORVA_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define KORVA_PLUGIN_EXPORT
#endif

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(korva_common_routines) == KORVA_COMMON_ROUTINE_COUNT * sizeof(void (*)(void)),
              "one slot per common routine");
#else
_Static_assert(sizeof(korva_common_routines) == KORVA_COMMON_ROUTINE_COUNT * sizeof(void (*)(void)),
               "one slot per common routine");
#endif

#endif /* KORVA_PLUGIN_ABI_H */
