// The per-user folder skiprock keeps: <local data folder>/skiprock/.
#pragma once

#include <string>

namespace skiprock {

// Creates the folder (with any missing parents) when the local data folder is
// known; answers its path with a trailing "/", or "" when no folder is known
// or it cannot be made. The program carries on either way.
std::string make_user_folder();

}  // namespace skiprock
