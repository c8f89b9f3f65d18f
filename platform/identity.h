// Who and where the program runs: the user's login name and the machine's name.
#pragma once

#include <string>

namespace platform {

// The login name of the user running the process; empty when it cannot be told.
std::string user_name();

// Whether the process runs with the superuser's rights (effective user id 0).
bool user_is_superuser();

// The machine's network name; empty when it cannot be told.
std::string host_name();

}  // namespace platform
