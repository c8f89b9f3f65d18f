/*
 * Holds the fixed text of skiprock's "/?" help page as a list of lines, with the title first. The
 * list is built once and handed out by reference, and the pager shows it with the title in
 * kHelpTitleAttribute. No line is computed or depends on the command line or the platform at run
 * time.
 */
#include "host/skiprock/help_page.h"

namespace skiprock {

const std::vector<std::string>& help_page() {
  // A function-local static is built on the first call only, and C++ makes that first build safe
  // across threads. The reference returned stays valid until the program ends, so callers may keep
  // it.
  static const std::vector<std::string> lines = {
      " Skiprock v1.03 - Korva Tcl Screensaver",
      "",
      " Demonstration Korva Tcl Graphics plotting screensaver",
      "",
      " Screensaver Release",
      " -------------------",
      " This screensaver version will exit on pressing ESC/SPACE or mouse move",
      " Install it with 'make install': skiprock goes to <PREFIX>/bin and the",
      " plug-in korva_win.so to <PREFIX>/lib/korva, where skiprock looks for it",
      " The simulation embeds a runtime version of the Korva Tcl script language",
      "",
      " Syntax:  skiprock </switches>",
      "",
      " Command line switches",
      " ---------------------",
      " /ECHO                  Extract and echo the internal Tcl code to the console",
      "",
      " Windows screensaver switches",
      " /S                     Run full screen on $DISPLAY (the same as no switch)",
      " /P <id>                Preview inside X window <id> (decimal or 0x hex)",
      " /C or /C:<n>           Configure: ask for the number of balls",
      "",
      " Linux desktop switches (XScreenSaver)",
      " -root, --root          Draw into $XSCREENSAVER_WINDOW, else the root window",
      " -window-id <id>        Draw into X window <id> (also --window-id)",
      " -window                An ordinary 800x600 window (Esc, Space or close box)",
      " --count <n>            Number of balls for this run only (1 to 80)",
      "",
      " Tested on Debian GNU/Linux with X11 and XScreenSaver",
  };
  return lines;
}

}  // namespace skiprock
