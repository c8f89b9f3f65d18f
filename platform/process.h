// The process itself and the programs it starts.
#pragma once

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

// Full path of the running program.
std::string executable_path();

// The environment as (name, value) pairs, in the order the system gives.
std::vector<std::pair<std::string, std::string>> environment();

// Runs `fn` on a thread whose stack is `stack_bytes` large and waits for it.
// Deep script recursion needs far more stack than a default thread has.
void run_with_stack(size_t stack_bytes, const std::function<void()>& fn);

// Bytes of stack left below the current frame on this thread (a large number
// when it cannot be told).
size_t stack_remaining();

}  // namespace platform
