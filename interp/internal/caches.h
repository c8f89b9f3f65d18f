// What the evaluator remembers between evaluations, owned by the interpreter
// record (its `caches` member). Everything here may be dropped at any time:
// it is rebuilt from the texts and the tables it was made from.
#pragma once

#include <cstdint>
#include <memory>

#include "interp/internal/token_cache.h"
#include "interp/korva.h"

struct korvaCaches {
  korvaTokenCache tokens;
  // Renewed by every change of the command table: a command found through a
  // name remembered in a parsed script is used only while this is unchanged.
  // Never the same number in two interpreters (korvaNextStamp), so a match
  // also tells that the lookup was made in this interpreter.
  uint64_t command_epoch = korvaNextStamp();
};

// The interpreter's caches, made on first use.
inline korvaCaches& korvaCachesOf(interp* i) {
  if (!i->caches) i->caches = std::make_shared<korvaCaches>();
  return *i->caches;
}

// Marks every remembered command lookup of this interpreter stale.
inline void korvaCommandTableChanged(interp* i) {
  if (i->caches) i->caches->command_epoch = korvaNextStamp();
}
