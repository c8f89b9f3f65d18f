// The screensaver script skiprock carries (host/ricochet.kv, made into a
// source file by the build).
#pragma once

#include <cstddef>

extern const char kRicochetScript[];
extern const size_t kRicochetScript_size;
