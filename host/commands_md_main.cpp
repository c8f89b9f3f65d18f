// Writes the command reference (docs/commands.md) from the command table of a
// full interpreter: the same rows `help` prints, grouped by family, so the
// page cannot drift from the code. Usage: korva_commands_md OUTPUT
#include <map>
#include <string>
#include <vector>

#include "host/common/interpreter.h"
#include "platform/console.h"
#include "platform/file_replace.h"

namespace {

struct Row {
  std::string name, usage, does;
  bool outside;
};

// A usage line is "words -- what it does".
Row row_of(const Command& c) {
  std::string line = c.usage ? c.usage : c.name;
  size_t cut = line.find(" -- ");
  Row r{c.name, line, "", (c.flags & KORVA_CMD_OUTSIDE) != 0};
  if (cut != std::string::npos) {
    r.usage = line.substr(0, cut);
    r.does = line.substr(cut + 4);
  }
  return r;
}

// Table cells: a "|" would end the cell, a backquote the code span.
std::string cell(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '|') out += "\\|";
    else out += ch;
  }
  return out;
}

std::string code(const std::string& text) {
  std::string body = cell(text);
  bool tick = body.find('`') != std::string::npos;
  return tick ? "`` " + body + " ``" : "`" + body + "`";
}

void table(std::string& out, const std::vector<Row>& rows) {
  out += "| Command | Usage | What it does |\n|---|---|---|\n";
  for (const Row& r : rows) {
    out += "| " + code(r.name) + " | " + code(r.usage) + " | " + cell(r.does) + (r.outside ? " ¹" : "") + " |\n";
  }
  out += "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::console_write(platform::Stream::err, "usage: korva_commands_md OUTPUT\n");
    return 2;
  }
  korva::Interpreter in;
  std::map<std::string, std::vector<Row>> families;
  std::vector<Row> unavailable;
  for (const Command& c : in->commands) {
    if (c.flags & KORVA_CMD_PROC) continue;
    if (c.flags & KORVA_CMD_UNAVAILABLE) unavailable.push_back(row_of(c));
    else families[c.family ? c.family : "Other"].push_back(row_of(c));
  }
  std::string out =
      "# Korva commands\n\n"
      "Generated from the interpreter's registration tables by `korva_commands_md` (the build\n"
      "writes it to `build/commands.md`; `make docs` copies it here). `help NAME` prints the same\n"
      "usage line. ¹ reaches outside the process: not registered in a sandboxed interpreter.\n\n";
  for (const auto& [family, rows] : families) {
    out += "## " + family + "\n\n";
    table(out, rows);
  }
  if (!unavailable.empty()) {
    out += "## Not available in this build\n\n"
           "Registered so that they fail with \"NAME: not available in this build\" instead of being\n"
           "handed to the shell. A to-do list.\n\n";
    table(out, unavailable);
  }
  std::string reason;
  if (!platform::replace_file(argv[1], out, reason)) {
    platform::console_printf(platform::Stream::err, "korva_commands_md: cannot write %s: %s\n", argv[1], reason.c_str());
    return 1;
  }
  return 0;
}
