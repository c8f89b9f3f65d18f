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
#define KORVA_DISPLAY_ABI_VERSION 2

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

struct korva_message_box {
  const char* text;     /* UTF-8; line ends break lines */
  const char* title;
  const char* const* buttons;  /* the labels, left to right */
  int button_count;
  int escape_button;    /* what Escape and the close box answer */
};

/* Answers of the clipboard functions. */
#define KORVA_CLIPBOARD_EMPTY 0     /* no owner, or no text form */
#define KORVA_CLIPBOARD_DONE 1
#define KORVA_CLIPBOARD_TOO_LONG 2  /* set: more than one request can carry */
#define KORVA_CLIPBOARD_NO_ANSWER 3 /* the owner did not answer in time */

typedef void (*korva_take_text_fn)(void* context, const char* text, size_t length);

struct korva_display_functions {
  int abi_version; /* KORVA_DISPLAY_ABI_VERSION */
  /* The primary monitor's place and size; 1, or 0 when there is no display. */
  int (*primary_area)(int* x, int* y, int* width, int* height);
  /* Runs the dialog until it is answered. The answer (UTF-8, NUL-terminated,
     cut to fit) goes to `answer`, which holds `answer_size` bytes. */
  int (*input_box)(const struct korva_input_box* request, char* answer, size_t answer_size);
  /* Runs a message box centred on the primary monitor until a button is
     pressed: the button's index, or KORVA_DISPLAY_NONE. */
  int (*message_box)(const struct korva_message_box* request);
  /* The CLIPBOARD selection's text, handed to `take` (UTF-8): a
     KORVA_CLIPBOARD_ answer, or KORVA_DISPLAY_NONE. */
  int (*clipboard_get)(korva_take_text_fn take, void* context);
  /* Makes `text` the CLIPBOARD selection, served by a background process of
     its own until another client takes the selection or the server ends (an
     X client must stay connected to serve it): a KORVA_CLIPBOARD_ answer, or
     KORVA_DISPLAY_NONE. */
  int (*clipboard_set)(const char* text, size_t length);
};

typedef const struct korva_display_functions* (*korva_display_entry_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
