// The process itself and the programs it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Runs a command line through the system's command processor (/bin/sh -c here)
// and answers its exit status (128 + signal number when a signal ended it,
// -1 when it could not be started).
int run_shell(const std::string& command_line);

// Starts a program directly, without a command processor: argv[0] is looked
// up on the search path unless it holds a "/". Waits for it and answers its
// exit status as run_shell does; -1 with the reason when it could not start.
int run_program(const std::vector<std::string>& argv, std::string& reason);

// Starts a program directly (as run_program) and returns at once with its
// process id; -1 with the reason when it could not start. The program is not
// this process's child (nothing is left to wait for it): it runs on alone.
long start_program(const std::vector<std::string>& argv, std::string& reason);

// Runs a command line as run_shell does, with its standard output caught in
// `out` (standard error still goes where this process's goes). At most
// `limit` bytes are kept; `overflow` tells whether the program wrote more (it
// is then stopped). Answers the exit status as run_shell does.
int run_shell_capture(const std::string& command_line, size_t limit, std::string& out, bool& overflow);

// The user's interactive shell ($SHELL, else /bin/sh).
std::string user_shell();

// This process's id and the calling thread's id.
long process_id();
long thread_id();

// Bytes of memory the process holds in RAM (its resident set); 0 when it
// cannot be told.
uint64_t process_memory_used();
// Bytes of memory the system can still give to programs without swapping;
// false when it cannot be told.
bool system_memory_available(uint64_t& bytes);

// Full path of the running program.
std::string executable_path();

// The environment as (name, value) pairs, in the order the system gives.
std::vector<std::pair<std::string, std::string>> environment();
// One environment variable; false when it is not set.
bool environment_value(const std::string& name, std::string& value);
// Sets (or, with a null value, removes) an environment variable of this
// process and the programs it starts. False for a name that cannot be one
// (empty, or holding "=").
bool set_environment(const std::string& name, const std::string* value);

// Runs `fn` on a thread whose stack is `stack_bytes` large and waits for it.
// Deep script recursion needs far more stack than a default thread has.
void run_with_stack(size_t stack_bytes, const std::function<void()>& fn);

// Bytes of stack left below the current frame on this thread (a large number
// when it cannot be told). The evaluator asks at every evaluation: the lowest
// stack address is found once per thread and kept.
extern constinit thread_local char* stack_low;  // null until found
char* find_stack_low();
inline size_t stack_remaining() {
  char here = 0;
  char* low = stack_low ? stack_low : find_stack_low();
  if (&here < low) return static_cast<size_t>(-1) / 2;
  return static_cast<size_t>(&here - low);
}

}  // namespace platform
