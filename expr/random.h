// The script's random numbers: one generator shared by `rnd`, `srand` and
// the expression functions rnd(), rand() and srand().
#pragma once

#include <cstdint>

#include "support/mt19937.h"

// The shared generator, seeded from the clock at its first use by a script.
korva::Mt19937& korvaScriptRandom();
// The clock seed: (minute + 1) x (millisecond + 1) x (second + 1) x 60.
uint32_t korvaClockSeed();
// The `rnd low high` rule: the absolute values of the low 32 bits of both
// bounds, in order, and one draw taken modulo the span. False when a bound
// is an unknown "&" form; `bad` then points at it.
bool korvaRandomBetween(const char* a, const char* b, int64_t& value, const char** bad);
