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
