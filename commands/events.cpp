// Timing and the event queue: `time` measures a script, `after` waits or
// queues scripts (each interpreter has its own queue, in an extension slot),
// and `vwait` runs the queued scripts until a variable is written.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands/builtins.h"
#include "commands/families.h"
#include "commands/number_operands.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "support/list_text.h"

namespace {

// The most milliseconds `after` waits or queues and the most runs `time`
// makes: Tcl's 32-bit integers.
constexpr int64_t kMost32 = 2147483647;
// The longest a sandboxed interpreter sleeps at once (as `sleep` there).
constexpr long kSandboxSleepMs = 1;

struct AfterEvent {
  long id;
  bool idle;             // `after idle`: runs when no timer is due
  uint64_t due_ms;       // timers: the monotonic time it becomes due
  std::string script;
};

struct AfterQueue {
  long next_id = 0;
  std::vector<AfterEvent> events;  // in the order they were queued
};

const char kAfterQueueKey = 0;
AfterQueue& queue_of(interp* i) { return korvaExtension<AfterQueue>(i, &kAfterQueueKey); }

// Tcl writes ids as after#N; here "#" would start a comment where a script
// names an id literally (`after cancel after#0` would lose its id), so the
// ids are after_N.
std::string id_text(long id) { return "after_" + std::to_string(id); }

// The words from `from` on joined with blanks, as Tcl's concat joins them.
std::string joined(int argc, char** argv, int from) {
  std::string out;
  for (int k = from; k < argc; ++k) {
    if (k > from) out += ' ';
    out += argv[k];
  }
  return out;
}

void sleep_for(interp* i, int64_t ms) {
  if (ms <= 0) return;
  if (korvaSandboxed(i) && ms > kSandboxSleepMs) ms = kSandboxSleepMs;
  platform::sleep_ms(static_cast<long>(ms));
}

// ---- time ----

// Tcl's number form: an integer for one run, else the average with a point.
std::string microseconds_text(double average, bool whole) {
  if (whole) return std::to_string(static_cast<int64_t>(average));
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, average);
  std::string out(buf, ec == std::errc() ? end : buf);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

int cmd_time(interp* i, int argc, char** argv, void*) {
  int64_t count = 1;
  if (argc > 2) {
    if (!read_integer_operand(i, argv[0], argv[2], count)) return KORVA_ERROR;
    if (count > kMost32) return korvaError(i, argv[0], "count %s is too large (at most 2147483647)", argv[2]);
  }
  if (count <= 0) return korvaSetResult(i, "0 microseconds per iteration"), KORVA_OK;
  std::string script = argv[1];
  uint64_t start = platform::monotonic_us();
  for (int64_t k = 0; k < count; ++k) {
    if (!korvaSpendBudget(i, argv[0])) return KORVA_ERROR;
    int code = korvaEval(i, script);
    if (code != KORVA_OK) return code;
  }
  double total = static_cast<double>(platform::monotonic_us() - start);
  korvaSetResult(i, microseconds_text(total / static_cast<double>(count), count == 1) + " microseconds per iteration");
  return KORVA_OK;
}

// ---- after ----

int queue_event(interp* i, bool idle, int64_t ms, std::string script) {
  AfterQueue& q = queue_of(i);
  if (q.events.size() >= i->max_elements) return korvaError(i, "after", "too many queued events");
  long id = q.next_id++;
  uint64_t due = platform::monotonic_ms() + static_cast<uint64_t>(std::max<int64_t>(ms, 0));
  q.events.push_back({id, idle, due, std::move(script)});
  korvaSetResult(i, id_text(id));
  return KORVA_OK;
}

int after_cancel(interp* i, int argc, char** argv) {
  AfterQueue& q = queue_of(i);
  std::string target = joined(argc, argv, 2);
  auto it = std::find_if(q.events.begin(), q.events.end(), [&](const AfterEvent& e) {
    return argc == 3 && id_text(e.id) == target;
  });
  if (it == q.events.end())
    it = std::find_if(q.events.begin(), q.events.end(), [&](const AfterEvent& e) { return e.script == target; });
  if (it != q.events.end()) q.events.erase(it);
  korvaSetResult(i, "");
  return KORVA_OK;
}

int after_info(interp* i, int argc, char** argv) {
  AfterQueue& q = queue_of(i);
  if (argc == 2) {
    // The newest first, as Tcl lists them.
    std::string out;
    for (auto it = q.events.rbegin(); it != q.events.rend(); ++it) korva::list_append_element(out, id_text(it->id));
    korvaSetResult(i, out);
    return KORVA_OK;
  }
  if (argc > 3) return korvaWrongArgs(i, argc, argv);
  for (const AfterEvent& e : q.events) {
    if (id_text(e.id) != argv[2]) continue;
    std::string out;
    korva::list_append_element(out, e.script);
    korva::list_append_element(out, e.idle ? "idle" : "timer");
    korvaSetResult(i, out);
    return KORVA_OK;
  }
  return korvaError(i, argv[0], "event \"%s\" doesn't exist", argv[2]);
}

int cmd_after(interp* i, int argc, char** argv, void*) {
  const char* word = argv[1];
  if (std::strcmp(word, "cancel") == 0) return argc < 3 ? korvaWrongArgs(i, argc, argv) : after_cancel(i, argc, argv);
  if (std::strcmp(word, "info") == 0) return after_info(i, argc, argv);
  if (std::strcmp(word, "idle") == 0)
    return argc < 3 ? korvaWrongArgs(i, argc, argv) : queue_event(i, true, 0, joined(argc, argv, 2));
  int64_t ms = 0;
  if (!read_integer(word, ms))
    return korvaError(i, argv[0], "bad argument \"%s\": must be cancel, idle, info, or an integer", word);
  if (ms > kMost32) return korvaError(i, argv[0], "wait of %s ms is too long (at most 2147483647)", word);
  if (argc > 2) return queue_event(i, false, ms, joined(argc, argv, 2));
  sleep_for(i, ms);
  korvaSetResult(i, "");
  return KORVA_OK;
}

// ---- vwait ----

// Whether the global variable was written (set, or made, or removed) since
// the wait began; `seen` is the record there was then (or null).
bool written(interp* i, const char* name, Var* seen) {
  Var* now = korvaGetVar(i, name, 0);
  if (now != seen) return true;
  return now && now->modified;
}

// Takes the next event to run: the earliest due timer, else the oldest idle
// script; waits for the earliest timer when neither is ready. False when the
// queue is empty.
bool next_event(interp* i, AfterEvent& out) {
  AfterQueue& q = queue_of(i);
  if (q.events.empty()) return false;
  auto timer = q.events.end();
  for (auto it = q.events.begin(); it != q.events.end(); ++it)
    if (!it->idle && (timer == q.events.end() || it->due_ms < timer->due_ms)) timer = it;
  uint64_t now = platform::monotonic_ms();
  auto chosen = timer != q.events.end() && timer->due_ms <= now ? timer : q.events.end();
  if (chosen == q.events.end())
    chosen = std::find_if(q.events.begin(), q.events.end(), [](const AfterEvent& e) { return e.idle; });
  if (chosen == q.events.end()) {
    sleep_for(i, static_cast<int64_t>(timer->due_ms - now));
    chosen = timer;
  }
  out = std::move(*chosen);
  q.events.erase(chosen);
  return true;
}

int cmd_vwait(interp* i, int, char** argv, void*) {
  // An element is watched through its array: a write to any element counts.
  std::string watched = argv[1];
  if (korvaIsElementName(argv[1])) watched.erase(watched.find('('));
  const char* name = watched.c_str();
  Var* seen = korvaGetVar(i, name, 0);
  if (seen) seen->modified = 0;
  AfterEvent event;
  while (!written(i, name, seen)) {
    // Spent before each event: a script that ran the budget out fails, and
    // the wait must not go on without one.
    if (!korvaSpendBudget(i, argv[0])) return KORVA_ERROR;
    if (!next_event(i, event))
      return korvaError(i, argv[0], "can't wait for variable \"%s\": would wait forever", argv[1]);
    // Queued scripts run at the global level, whatever frame waits.
    CallframeSwitch global(i, i->frames.empty() ? nullptr : i->frames[0].get());
    int code = korvaEval(i, event.script);
    // An error was reported where it happened; the wait goes on, as Tcl's
    // background errors do. Ending the script ends the wait.
    if (code == KORVA_EXIT || code == KORVA_STOP) return code;
  }
  korvaSetResult(i, "");
  return KORVA_OK;
}

const CommandDef kEventCommands[] = {
    {"after", cmd_after, 2, -1,
     "after ms ?script ...? | after idle script ... | after cancel id|script ... | after info ?id? -- wait ms, or "
     "queue a script for vwait to run (an id after_N)"},
    {"time", cmd_time, 2, 3, "time script ?count? -- run the script count times (1): \"N microseconds per iteration\""},
    {"vwait", cmd_vwait, 2, 2,
     "vwait name -- run queued after scripts (at the global level) until the global variable name is written (an "
     "element a(k): any element of a)"},
};

}  // namespace

void register_event_commands(interp* i) { korvaRegisterCommands(i, kEventCommands, "Dates and time"); }
