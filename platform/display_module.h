/* The contract between the display service (platform/posix/display.cpp) and
   the module that reaches the window system (korva_display.so). C, so that
   the module's one exported name is plain: korva_display_entry answers a
   table of functions whose first field is the version it was built for. */
#ifndef KORVA_PLATFORM_DISPLAY_MODULE_H
#define KORVA_PLATFORM_DISPLAY_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KORVA_DISPLAY_ENTRY "korva_display_entry"
#define KORVA_DISPLAY_ABI_VERSION 1

/* Answers of input_box. */
#define KORVA_DISPLAY_NONE (-1)    /* no display could be opened */
#define KORVA_DISPLAY_CANCELLED 0  /* Cancel, Escape or the close box */
#define KORVA_DISPLAY_CONFIRMED 1  /* Ok or Enter; the answer is filled in */

struct korva_input_box {
  const char* prompt;  /* UTF-8, never null */
  const char* title;
  const char* initial;
  int password;        /* nonzero: show "*" for every character */
  int x, y, width, height;  /* the dialog's final place and size */
  size_t max_chars;    /* the longest answer, in characters */
};

struct korva_display_functions {
  int abi_version; /* KORVA_DISPLAY_ABI_VERSION */
  /* The primary monitor's place and size; 1, or 0 when there is no display. */
  int (*primary_area)(int* x, int* y, int* width, int* height);
  /* Runs the dialog until it is answered. The answer (UTF-8, NUL-terminated,
     cut to fit) goes to `answer`, which holds `answer_size` bytes. */
  int (*input_box)(const struct korva_input_box* request, char* answer, size_t answer_size);
};

typedef const struct korva_display_functions* (*korva_display_entry_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
