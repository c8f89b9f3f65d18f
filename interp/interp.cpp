// The interpreter record and its command table: creation and tear-down,
// registration, lookup by binary search, the result, the wrong-arguments report.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "interp/korva.h"
#include "interp/internal/caches.h"
#include "interp/internal/state.h"
#include "platform/console.h"
#include "support/ascii_compare.h"
#include "support/diagnostics.h"

namespace {

// ORDER RESULT
const char* const kResultNames[] = {"ok", "error", "return", "break", "continue",
                                    "exit", "stop", "goto", "defined"};
// The array's length must equal kResultCodeCount, so a result code added to the enum without a
// name here stops the build instead of letting korvaCodeName read past the array.
static_assert(std::size(kResultNames) == kResultCodeCount);

// Plain byte order through strcmp: the same comparison search_table uses, so insertion, merging
// and lookup all agree on where a name belongs.
bool name_less(const Command& a, const Command& b) {
  return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;  // unsigned byte order
}

// The start-up variables and error variables a tear-down removes first.
const char* const kStartupVars[] = {
    "argc", "argv", "argv0", "env", "eof", "exe_name", "false", "NAN", "pi", "qbf",
    "autoexec_ran", "tcl_cli", "tcl_cgi", "tcl_date", "tcl_precision", "tcl_threaded",
    "tcl_config", "tcl_version", "true", "win64", "errorCode", "errorInfo", "errorLine",
    "errorMsg"};

// Every field back to empty: no commands, no frames, empty result, hooks off.
void clear_record(interp* i) {
  // The current frame pointer is cleared before `frames` is emptied below, because that clear
  // frees every frame the pointer could refer to.
  i->callframe = nullptr;
  // Signals the change before the table is emptied, as every routine that edits `commands` does.
  korvaCommandTableChanged(i);
  i->commands.clear();
  i->command_count = 0;
  i->commands_sorted = 0;
  i->result.clear();
  i->result_length = 0;
  i->command_counter = 0;
  i->trace_text.clear();
  i->trace_enabled = 0;
  i->trace_names.clear();
  i->trace_count = 0;
  i->watch_enabled = 0;
  i->watch_names.clear();
  i->watch_count = 0;
  i->subst_code = 0;
  i->result_kind = 0;
  // -1 means no limit on evaluations and dispatches; korvaSpendBudget returns true at once for any
  // negative budget.
  i->command_budget = -1;
  i->sandboxed = false;
  // 64 << 20 is 67,108,864 bytes per value, and 1 << 24 is 16,777,216 elements, the same defaults
  // the interp struct declares.
  i->max_value_bytes = size_t{64} << 20;
  i->max_elements = size_t{1} << 24;
  i->frames.clear();
  i->spare_frames.clear();
  i->caches.reset();
  // Extension slots are dropped last, after the variables and frames have been released.
  i->extensions.clear();
}

}  // namespace

const char* korvaCodeName(int code) {
  // Any code outside 0..8 gets the fallback text: for example, 9 or -1 both give "Unhandled
  // error".
  if (code < 0 || code >= kResultCodeCount) return "Unhandled error";
  return kResultNames[code];
}

// The support library's last-resort messages reach the console's error stream.
static void console_diagnostic(const std::string& message) { platform::console_write(platform::Stream::err, message); }

void korvaInitInterp(interp* i) {
  korva::set_diagnostic_sink(console_diagnostic);
  clear_record(i);
  // The global frame is pushed first, so frames[0] is always the level-0 frame while the record is
  // live.
  i->frames.push_back(std::make_unique<Callframe>());
  i->callframe = i->frames.front().get();
  // The process-wide pointer follows the most recently initialised record.
  _pglobal_interp = i;
}

void korvaFreeInterp(interp* i) {
  if (!i) return;
  if (!i->frames.empty()) {
    Callframe* global = i->frames.front().get();
    i->callframe = global;
    // find answers the newest record of a name, so each pass removes one record per start-up name
    // and releases it before erasing it.
    for (const char* name : kStartupVars) {
      if (Var* v = global->variables.find(name)) {
        korvaReleaseVar(i, v);
        global->variables.erase(v);
      }
    }
    // Drop every frame, innermost first; the global frame last.
    while (i->frames.size() > 1) {
      i->callframe = i->frames.back().get();
      korvaDropCallFrame(i);
    }
    i->callframe = global;
    // Whatever the script left in the global frame is released record by record; the clear then
    // frees the records themselves.
    for (auto& v : global->variables) korvaReleaseVar(i, v.get());
    global->variables.clear();
  }
  // This also frees the global frame and resets every limit and flag to its starting value.
  clear_record(i);
  // The clears in clear_record keep their capacity; shrinking here gives that storage back.
  i->commands.shrink_to_fit();
  i->result.shrink_to_fit();
  // The process-wide pointer is cleared only when it refers to this record, so freeing a private
  // interpreter leaves the main one in place.
  if (_pglobal_interp == i) _pglobal_interp = nullptr;
}

namespace {

const char* global_name(const char* name) {
  // Only one leading "::" is removed: "::f" gives "f", while "::::f" gives "::f".
  return (name[0] == ':' && name[1] == ':') ? name + 2 : name;
}

// A command is refused only when both conditions hold, so an interpreter that is not sandboxed
// accepts every flag.
bool refused(interp* i, uint16_t flags) { return i->sandboxed && (flags & KORVA_CMD_OUTSIDE); }

// Puts a record into the sorted table at its place.
int insert_command(interp* i, Command c) {
  try {
    korvaCommandTableChanged(i);
    // lower_bound keeps the table sorted. This routine does not check for duplicates; every caller
    // looks the name up first.
    auto at = std::lower_bound(i->commands.begin(), i->commands.end(), c, name_less);
    i->commands.insert(at, std::move(c));
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes KORVA_ERROR. The change was already signalled, so caches are
    // invalidated even though the table is unchanged.
    return KORVA_ERROR;
  }
  i->command_count = static_cast<int>(i->commands.size());
  // Marks the table as searchable again, since an insert leaves it fully ordered.
  i->commands_sorted = 1;
  return KORVA_OK;
}

Command row_of(const CommandDef& def) {
  Command c;
  c.name = global_name(def.name);
  c.handler = def.handler;
  c.value_handler = def.value_handler;
  c.privdata = def.privdata;
  c.flags = def.flags;
  c.min_words = def.min_words;
  c.max_words = def.max_words;
  c.usage = def.usage;
  return c;
}

}  // namespace

int korvaRegisterCommand(interp* i, const char* name, korvaCmdFunc handler, void* privdata, int flags) {
  if (!name) return KORVA_ERROR;
  // Min 0 and max -1 accept any word count; there is no usage line and no value handler.
  CommandDef def{name, handler, 0, -1, nullptr, static_cast<uint16_t>(flags), privdata};
  return korvaRegisterCommandDef(i, def);
}

int korvaRegisterCommandDef(interp* i, const CommandDef& def, std::shared_ptr<void> owner) {
  if (!def.name) return KORVA_ERROR;
  if (refused(i, def.flags)) return KORVA_ERROR;
  // Command names are global: "::f" names the command "f", as lookups read it.
  if (korvaGetCommand(i, global_name(def.name))) return KORVA_DEFINED;
  Command c = row_of(def);
  c.owner = std::move(owner);
  return insert_command(i, std::move(c));
}

bool korvaUnregisterCommand(interp* i, const char* name) {
  Command* c = name ? korvaGetCommand(i, name) : nullptr;
  if (!c) return false;
  korvaCommandTableChanged(i);
  // The pointer's offset from data() gives the record's index. Erasing keeps the remaining rows in
  // order, so the sorted flag stays set.
  i->commands.erase(i->commands.begin() + (c - i->commands.data()));
  i->command_count = static_cast<int>(i->commands.size());
  return true;
}

int korvaRenameCommand(interp* i, const char* from, const char* to) {
  Command* c = from && to ? korvaGetCommand(i, from) : nullptr;
  if (!c) return KORVA_ERROR;
  if (korvaGetCommand(i, global_name(to))) return KORVA_DEFINED;
  korvaCommandTableChanged(i);
  // The record is moved out before it is erased, then put back at its new place. For example,
  // renaming "f" to "::g" stores the name "g".
  Command moved = std::move(*c);
  i->commands.erase(i->commands.begin() + (c - i->commands.data()));
  moved.name = global_name(to);
  return insert_command(i, std::move(moved));
}

int korvaAliasCommand(interp* i, const char* fresh, const char* existing) {
  Command* src = fresh && existing ? korvaGetCommand(i, existing) : nullptr;
  if (!src) return KORVA_ERROR;
  if (korvaGetCommand(i, global_name(fresh))) return KORVA_DEFINED;
  Command copy = *src;  // the record may move when the table grows
  copy.name = global_name(fresh);
  return insert_command(i, std::move(copy));
}

void korvaRegisterCommands(interp* i, const CommandDef* defs, size_t count, const char* family) {
  std::vector<Command> fresh;
  fresh.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    // Refused rows and names already in the table are skipped. Duplicates within `defs` itself
    // pass here and are removed after the merge.
    if (refused(i, defs[k].flags)) continue;
    if (korvaGetCommand(i, defs[k].name)) continue;  // the table is still sorted here
    fresh.push_back(row_of(defs[k]));
    fresh.back().family = family;
  }
  // Merging the sorted new rows into the sorted table costs one pass, where
  // sorting the whole table again for every family would not.
  korvaCommandTableChanged(i);
  // While this flag is 0, korvaGetCommand answers null for every name, so no lookup runs on the
  // half-built table.
  i->commands_sorted = 0;
  // A stable sort keeps rows with the same name in their order in `defs`.
  std::stable_sort(fresh.begin(), fresh.end(), name_less);
  std::vector<Command> merged;
  merged.reserve(i->commands.size() + fresh.size());
  std::merge(std::make_move_iterator(i->commands.begin()), std::make_move_iterator(i->commands.end()),
             std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
             std::back_inserter(merged), name_less);
  // A name listed twice keeps its first row (merge and sort are stable).
  auto same = [](const Command& a, const Command& b) { return a.name == b.name; };
  // For defs {"b", "a", "b"}, fresh sorts to a, b(first), b(second), and unique keeps only
  // b(first).
  merged.erase(std::unique(merged.begin(), merged.end(), same), merged.end());
  i->commands = std::move(merged);
  i->command_count = static_cast<int>(i->commands.size());
  i->commands_sorted = 1;
}

namespace {
Command* search_table(std::vector<Command>& t, const char* name);
}

Command* korvaGetCommand(interp* i, const char* name) {
  // An unsorted table, such as one in the middle of a merge, is never searched.
  if (!i || !name || i->commands.empty() || !i->commands_sorted) return nullptr;
  try {
    if (name[0] == ':' && name[1] == ':') name += 2;
    auto& t = i->commands;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const char* q = name; *q; ++q) hash = (hash ^ static_cast<unsigned char>(*q)) * 1099511628211ull;
    // The mask works as a modulus only because the cache holds 512 slots, a power of two; the slot
    // is the hash's low 9 bits.
    interp::LookupSlot& slot = i->lookup_cache[hash & (i->lookup_cache.size() - 1)];
    // A slot is used only when its hash, its index bound and the stored name all match. After the
    // table changes, a stale slot fails the name test and falls through to the search.
    if (slot.hash == hash && slot.index < t.size() && t[slot.index].name == name) return &t[slot.index];
    Command* found = search_table(t, name);
    // Only a hit is remembered; a miss leaves the slot as it was.
    if (found) slot = {hash, static_cast<size_t>(found - t.data())};
    return found;
  } catch (...) {
    korvaReportException("korvaGetCommand", nullptr);
    // The exception is reported and then passed on unchanged to the caller.
    throw;
  }
}

namespace {

// Ends first, then halving.
Command* search_table(std::vector<Command>& t, const char* name) {
  if (t.front().name == name) return &t.front();
  if (t.back().name == name) return &t.back();
  // Tables of one or two rows are fully covered by the two end checks above.
  if (t.size() < 3) return nullptr;
  size_t low = 0, high = t.size() - 1;
  // The loop keeps a name that is present strictly between indexes low and high. It stops when
  // they are adjacent and no row is left to test; in a 5-row table it tries index 2 first, then 1
  // or 3.
  while (high - low > 1) {
    size_t mid = (low + high) / 2;
    int c = std::strcmp(t[mid].name.c_str(), name);
    if (c == 0) return &t[mid];
    if (c > 0) high = mid;
    else low = mid;
  }
  return nullptr;
}

}  // namespace

void korvaSetResult(interp* i, const char* text, long length) {
  if (!text) {
    i->result.clear();
  } else if (length >= 1) {
    // At most `length` bytes are taken, stopping early at a zero byte: ("hello", 3) gives "hel". A
    // length of 0 or less takes the whole C string.
    i->result.assign(text, strnlen(text, static_cast<size_t>(length)));
  } else {
    i->result.assign(text);
  }
  // The text overloads record the byte count; the Value overloads in the header set the length to
  // 0 instead.
  i->result_length = i->result.size();
}

void korvaSetResult(interp* i, const std::string& text) {
  i->result = text;
  i->result_length = i->result.size();
}

int korvaLevel(interp* i) { return i && i->callframe ? i->callframe->level : 0; }

const char* korvaProcName(interp* i) {
  // "root" is returned when there is no frame or the frame has no procedure name, as in the global
  // frame.
  if (!i || !i->callframe || !i->callframe->has_procname) return "root";
  return i->callframe->procname.c_str();
}

int korvaWrongArgs(interp* i, int argc, char** argv) {
  if (argc >= 2 && argv[argc - 1] &&
      (std::strcmp(argv[argc - 1], "/?") == 0 || korva::text_equal(argv[argc - 1], "--help", 0, true))) {
    Command* help = korvaGetCommand(i, "help");
    if (help) {
      char help_word[] = "help";
      // A null-terminated word vector with argc 2 ("help" and the command name) is passed to the
      // help handler directly, and its code is returned.
      char* words[3] = {help_word, argv[0], nullptr};
      return help->handler(i, 2, words, help->privdata);
    }
  }
  // This check comes after the help check, which needs at least two words anyway.
  if (argc < 1) return KORVA_ERROR;
  using platform::Stream;
  Stream s = Stream::err;
  const char* cmd = argv[0] ? argv[0] : "";
  // "%.50s" prints at most 50 bytes of the command name.
  platform::console_printf(s, "Wrong number of args (%i) for '%.50s' in %s\r\n\r\n", argc, cmd,
                           korvaProcName(i));
  platform::console_printf(s, "Arg\tValue\r\n");
  for (long k = 0; k < argc; ++k) {
    const char* w = argv[k] ? argv[k] : "";
    if (std::strlen(w) < 30) platform::console_printf(s, "%li:\t%-.50s\r\n", k, w);
    else platform::console_printf(s, "%li:\t%-.50s...\r\n", k, w);
  }
  platform::console_printf(s, "\r\nArguments may need enclosing [] {} or \"\". Try: help %s\r\n", cmd);
  // After the printed report, the error variables are set and KORVA_STOP is returned instead of
  // KORVA_ERROR.
  set_var(i, "::errorCode", "6");
  set_var(i, "::errorMsg", "Wrong number of arguments");
  return KORVA_STOP;
}

bool korvaSpendBudgetSlow(interp* i, const char* who) {
  // The inline korvaSpendBudget reaches this only when the budget is exactly 0. The budget stays
  // at 0, so every later spend fails the same way.
  korvaError(i, who, "Command budget exhausted");
  return false;
}

std::vector<char*> korvaTextWords(int objc, const korva::Value* objv) {
  std::vector<char*> argv;
  argv.reserve(static_cast<size_t>(objc) + 1);
  // The pointers refer to each value's own text, so they stay valid only while objv lives. A
  // trailing null ends the vector.
  for (int k = 0; k < objc; ++k) argv.push_back(const_cast<char*>(objv[k].c_str()));
  argv.push_back(nullptr);
  return argv;
}

int korvaCallValueHandler(interp* i, korvaValueCmdFunc f, int argc, char** argv, void* privdata) {
  std::vector<korva::Value> objv;
  objv.reserve(static_cast<size_t>(argc));
  // Each of the argc texts becomes a value; the terminator at argv[argc] is not read.
  for (int k = 0; k < argc; ++k) objv.emplace_back(argv[k]);
  return f(i, argc, objv.data(), privdata);
}
