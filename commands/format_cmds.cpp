// format and printf: Tcl's format, and the same written to standard output.
#include <string>

#include "commands/families.h"
#include "commands/text_format.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "support/escape.h"

namespace {

int cmd_format(interp* i, int argc, char** argv, void*) {
  std::string out;
  if (korvaFormatText(i, argv[0], argv[1], argc - 2, argv + 2, out) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

// Writes like `puts -nonewline` to standard output. Under the C-like escapes
// option the format (not the values put into it) is unescaped first, as puts
// unescapes its text, so that "\n" in a braced format ends the line while a
// value holding backslashes is printed as it is.
int cmd_printf(interp* i, int argc, char** argv, void*) {
  std::string format = korvaOptions.escape ? korva::unescape_text(argv[1]) : std::string(argv[1]);
  std::string out;
  if (korvaFormatText(i, argv[0], format.c_str(), argc - 2, argv + 2, out) != KORVA_OK) return KORVA_ERROR;
  platform::console_write(platform::Stream::out, out);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

const CommandDef kFormatCommands[] = {
    {"format", cmd_format, 2, -1,
     "format format ?value ...? -- Tcl's format: %d %i %u %o %x %X %b %c %s %f %e %E %g %G %a %A %%, flags - + "
     "space 0 #, width and .precision (or *), %n$ positions, sizes h l ll"},
    {"printf", cmd_printf, 2, -1,
     "printf format ?value ...? -- format the values and write them to standard output (no line end added)"},
};

}  // namespace

void register_format_commands(interp* i) { korvaRegisterCommands(i, kFormatCommands, "Formatting"); }
