// The desktop services: a message box, the clipboard, sound files, and the
// names of the Windows desktop that have no counterpart here.
#include "commands/desktop_cmds.h"

#include <cstring>
#include <memory>
#include <string>

#include "commands/families.h"
#include "commands/unavailable.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "support/ascii_compare.h"

namespace {

// A message box type: its name and up to three button labels, with unused label slots left null.
struct ButtonSet {
  const char* name;
  const char* labels[3];
};

// In the order of their Windows numbers.
const ButtonSet kButtonSets[] = {
    {"ok", {"OK"}},
    {"okcancel", {"OK", "Cancel"}},
    {"abortretryignore", {"Abort", "Retry", "Ignore"}},
    {"yesnocancel", {"Yes", "No", "Cancel"}},
    {"yesno", {"Yes", "No"}},
    {"retrycancel", {"Retry", "Cancel"}},
};

}  // namespace

bool korvaMessageBoxButtons(const char* type, platform::MessageBoxRequest& request) {
  const ButtonSet* set = nullptr;
  int64_t number = 0;
  // A numeric type must start with a digit, and only its low four bits choose the set. Example: 36
  // (0x24) gives 4, yesno.
  if (type[0] >= '0' && type[0] <= '9' && korvaReadInt(type, number)) {
    int64_t low = number & 0xF;
    // Low values 6 to 15 match no set, so the type is refused.
    if (low < static_cast<int64_t>(std::size(kButtonSets))) set = &kButtonSets[low];
  } else {
    // The loop does not stop at a match; the names are distinct, so at most one matches.
    for (const auto& s : kButtonSets)
      if (korva::text_equal(type, s.name, 0, true)) set = &s;
  }
  if (!set) return false;
  request.buttons.clear();
  // Null slots end the labels, so ok gets one button and yesnocancel gets three.
  for (const char* label : set->labels)
    if (label) request.buttons.emplace_back(label);
  // Escape presses the last button: Cancel for okcancel, No for yesno, OK for ok.
  request.escape_button = request.buttons.size() - 1;
  return true;
}

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = korva::ascii_lower(c);
  return s;
}

int cmd_msgbox(interp* i, int argc, char** argv, void*) {
  platform::MessageBoxRequest request;
  request.text = argv[1];
  // The defaults are the title "Message" and the type ok.
  request.title = argc > 2 ? argv[2] : "Message";
  const char* type = argc > 3 ? argv[3] : "ok";
  if (!korvaMessageBoxButtons(type, request))
    return korvaError(i, argv[0], "Unknown type '%s' (ok, okcancel, abortretryignore, yesnocancel, yesno, retrycancel)",
                      type);
  size_t pressed = platform::message_box(request);
  // The index of the pressed button picks the label that is answered, in lower case: "Cancel"
  // becomes "cancel".
  korvaSetResult(i, lower(request.buttons[pressed]));
  return KORVA_OK;
}

int cmd_clipboard(interp* i, int argc, char** argv, void*) {
  std::string text;
  // One call either reads the clipboard (one word) or sets it (two words); `text` is filled only
  // when reading.
  platform::ClipboardAnswer answer =
      argc == 1 ? platform::clipboard_text(text) : platform::set_clipboard_text(argv[1]);
  switch (answer) {
    case platform::ClipboardAnswer::done:
    // An empty clipboard is not an error: reading then answers the empty text.
    case platform::ClipboardAnswer::empty:
      // When setting, `text` stays empty, so this limit only applies to what was read.
      if (text.size() > i->max_value_bytes) return korvaError(i, argv[0], "Text too long for a value");
      korvaSetResult(i, argc == 1 ? text : std::string("1"));
      return KORVA_OK;
    case platform::ClipboardAnswer::no_display:
      return korvaError(i, argv[0], "No display: the clipboard lives in the window system");
    case platform::ClipboardAnswer::too_long:
      return korvaError(i, argv[0], "Text too long for the clipboard");
    // Falls out of the switch to the shared message, which is worded for reading or for setting.
    case platform::ClipboardAnswer::no_answer:
      break;
  }
  return korvaError(i, argv[0], argc == 1 ? "The clipboard's holder did not answer" : "Could not take the clipboard");
}

// The sound player of an interpreter: one sound at a time, cut off when the
// interpreter ends.
struct WavPlayer {
  // Created on the first play and kept, so later plays reuse one player and a new sound replaces
  // the one playing.
  std::unique_ptr<platform::SoundPlayer> player;
};
// Only the address of this constant is used, as the key that finds an interpreter's WavPlayer.
const char kWavPlayerKey = 0;

int cmd_play_wav(interp* i, int argc, char** argv, void*) {
  bool loop = false;
  if (argc == 3) {
    // The option is checked before the file is read, so a wrong option never touches the file.
    if (std::strcmp(argv[2], "-loop") != 0) return korvaError(i, argv[0], "Unknown option '%s'", argv[2]);
    loop = true;
  }
  std::string wav, reason;
  // Any read failure is reported as a missing file; `reason` is not shown.
  if (!platform::read_file(argv[1], wav, reason)) return korvaError(i, argv[0], "File '%s' not found", argv[1]);
  // Each interpreter gets its own player state, found by the address of kWavPlayerKey.
  WavPlayer& state = korvaExtension<WavPlayer>(i, &kWavPlayerKey);
  if (!state.player) state.player = platform::make_sound_player();
  // A sound that cannot be loaded is not an error: the answer is 0.
  if (!state.player->load(wav)) {
    korvaSetResult(i, "0");  // not a sound the device plays, or no device
    return KORVA_OK;
  }
  if (loop) state.player->play_looped();
  else state.player->play();
  korvaSetResult(i, "1");
  return KORVA_OK;
}

int cmd_stop_wav(interp* i, int, char**, void*) {
  WavPlayer& state = korvaExtension<WavPlayer>(i, &kWavPlayerKey);
  // Answers 1 only when a player exists and is playing; stop is called whenever a player exists.
  bool was_playing = state.player && state.player->playing();
  if (state.player) state.player->stop();
  korvaSetResult(i, was_playing ? "1" : "0");
  return KORVA_OK;
}

// There is no message queue to pump here (a plug-in's window is pumped by its
// own commands): what is left to do is to let pending output show.
int cmd_doevents(interp* i, int, char**, void*) {
  // Only standard output is flushed.
  platform::console_flush(platform::Stream::out);
  korvaSetResult(i, "");
  return KORVA_OK;
}

// Entries flagged unavailable all go to korvaNotAvailable, whatever words they are given.
const CommandDef kDesktopCommands[] = {
    {"clipboard", cmd_clipboard, 1, 2,
     "clipboard ?text? -- the clipboard's text; with text, make it the clipboard (held by a background process "
     "until another program sets it) and answer 1",
     KORVA_CMD_OUTSIDE},
    {"decrypt", korvaNotAvailable, 1, -1, "decrypt ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"doevents", cmd_doevents, 1, 1, "doevents -- let pending output show (there is no event queue to pump)",
     KORVA_CMD_OUTSIDE},
    {"encrypt", korvaNotAvailable, 1, -1, "encrypt ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"get_fileopen", korvaNotAvailable, 1, -1, "get_fileopen ... -- not available in this build",
     KORVA_CMD_UNAVAILABLE},
    {"get_filesave", korvaNotAvailable, 1, -1, "get_filesave ... -- not available in this build",
     KORVA_CMD_UNAVAILABLE},
    {"get_folder", korvaNotAvailable, 1, -1, "get_folder ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"get_win_error", korvaNotAvailable, 1, -1, "get_win_error ... -- not available in this build",
     KORVA_CMD_UNAVAILABLE},
    {"http", korvaNotAvailable, 1, -1, "http ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"msgbox", cmd_msgbox, 2, 4,
     "msgbox text ?title? ?type? -- show a message and answer the button pressed; type ok (default), okcancel, "
     "abortretryignore, yesnocancel, yesno, retrycancel or 0-5; answers ok, cancel, abort, retry, ignore, yes or no "
     "(Escape: the last button; without a display, on the terminal)",
     KORVA_CMD_OUTSIDE},
    {"play_wav", cmd_play_wav, 2, 3,
     "play_wav file ?-loop? -- start playing a WAV file (cutting off the one playing) and answer 1; 0 when it "
     "cannot be played here",
     KORVA_CMD_OUTSIDE},
    {"stop_wav", cmd_stop_wav, 1, 1, "stop_wav -- stop the sound play_wav started; 1 when one was playing",
     KORVA_CMD_OUTSIDE},
    {"win_error", korvaNotAvailable, 1, -1, "win_error ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

}  // namespace

// The commands are registered under the heading "Desktop".
void register_desktop_commands(interp* i) { korvaRegisterCommands(i, kDesktopCommands, "Desktop"); }
