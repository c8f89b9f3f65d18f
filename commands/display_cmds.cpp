// `screen` (the size of the primary monitor) and `inputbox` (one line of text
// asked of the user). Both go through the display service, which answers 0
// and "" where no display can be reached.
#include "commands/display_cmds.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "commands/subcommands.h"
#include "expr/numbers.h"

bool korvaReadInputBoxWords(int argc, char** argv, platform::InputBoxRequest& request, std::string& bad,
                            bool& missing_value) {
  missing_value = false;
  int plain = 0;
  // Up to three words without a dash fill prompt, title and initial text in that order; further
  // ones are counted but dropped.
  for (int k = 1; k < argc; ++k) {
    const char* word = argv[k];
    if (word[0] != '-') {
      if (plain == 0) request.prompt = word;
      else if (plain == 1) request.title = word;
      else if (plain == 2) request.initial = word;
      ++plain;
      continue;
    }
    if (std::strcmp(word, "-password") == 0) {
      request.password = true;
      continue;
    }
    // -x, -y, -w and -h take the next word; any other dash word fails.
    int* number = std::strcmp(word, "-x") == 0   ? &request.x
                  : std::strcmp(word, "-y") == 0 ? &request.y
                  : std::strcmp(word, "-w") == 0 ? &request.width
                  : std::strcmp(word, "-h") == 0 ? &request.height
                                                 : nullptr;
    // missing_value tells a known option with no number after it apart from an unknown option, so
    // the caller can report which one.
    if (!number || k + 1 >= argc) {
      bad = word;
      missing_value = number != nullptr;
      return false;
    }
    *number = static_cast<int>(std::clamp<int64_t>(korvaIntOf(argv[++k]), 0, 1 << 20));
  }
  return true;
}

namespace {

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int screen_width(interp* i, int, char**, void*) {
  platform::ScreenArea area;
  platform::display_primary_area(area);
  return answer(i, std::to_string(area.width));
}

int screen_height(interp* i, int, char**, void*) {
  platform::ScreenArea area;
  platform::display_primary_area(area);
  return answer(i, std::to_string(area.height));
}

const SubcommandDef kScreenSubcommands[] = {
    {"height", screen_height, 1, 1, "height -- the primary screen's height in pixels (0 without a display)"},
    {"width", screen_width, 1, 1, "width -- the primary screen's width in pixels (0 without a display)"},
};

int screen_miss(interp* i, int, char** argv) {
  // Reports the misspelt word together with the command name, as in `screen foo`.
  return korvaError(i, (std::string(argv[0]) + " " + argv[1]).c_str(), "Invalid subcommand");
}

// ascii_insensitive accepts WIDTH or Width. from_subcommand makes the counts start at the
// subcommand word, so 1,1 allows no further words.
constexpr SubcommandTable kScreenTable = korvaSubcommandTable(
    kScreenSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::from_subcommand, screen_miss);

int cmd_screen(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kScreenTable, argc, argv); }

int cmd_inputbox(interp* i, int argc, char** argv, void*) {
  platform::InputBoxRequest request;
  std::string bad;
  bool missing_value = false;
  if (!korvaReadInputBoxWords(argc, argv, request, bad, missing_value)) {
    if (missing_value) return korvaError(i, argv[0], "Option '%s' needs a number", bad.c_str());
    return korvaError(i, argv[0], "Unknown option '%s'", bad.c_str());
  }
  // The text entered is the result; without a display, the display service answers "".
  return answer(i, platform::input_box(request));
}

const CommandDef kDisplayCommands[] = {
    {"inputbox", cmd_inputbox, 1, -1,
     "inputbox ?prompt? ?title? ?text? ?-password? ?-x n? ?-y n? ?-w n? ?-h n? -- ask for one line of text",
     KORVA_CMD_OUTSIDE},
    {"screen", cmd_screen, 2, 2, "screen width|height -- the primary screen's size in pixels", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_display_commands(interp* i) { korvaRegisterCommands(i, kDisplayCommands, "Console and screen"); }
