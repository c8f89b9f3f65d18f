// Walking several lists in step, as foreach and lmap do: pairs of a variable
// list and a value list; each round gives every variable its next value.
#pragma once

#include <cstddef>

#include "interp/value.h"

struct interp;

class ListIteration {
 public:
  // words: vars list value list ... (an even count). With `tail` the last
  // variable of each list takes what is left of its list, so one round suffices.
  // The lists are held here, so a body that changes a listed variable
  // changes its own copy, not the elements still to come.
  ListIteration(const korva::Value* words, int count, bool tail);
  size_t rounds() const { return rounds_; }
  // Assigns round r's values (empty when a list is exhausted); the code.
  int assign(interp* i, size_t r) const;

 private:
  struct Pair {
    korva::Value vars, values;
  };
  std::vector<Pair> pairs_;
  size_t rounds_ = 0;
  bool tail_;
};
