// Walking several lists in step, as foreach and lmap do: pairs of a variable
// list and a value list; each round gives every variable its next value.
#pragma once

#include <string>
#include <vector>

struct interp;

class ListIteration {
 public:
  // words: vars list value list ... (an even count). With `tail` the last
  // variable of each list takes what is left of its list, so one round suffices.
  ListIteration(char** words, int count, bool tail);
  size_t rounds() const { return rounds_; }
  // Assigns round r's values (empty when a list is exhausted); the code.
  int assign(interp* i, size_t r) const;

 private:
  struct Pair {
    std::vector<std::string> vars, values;
  };
  std::vector<Pair> pairs_;
  size_t rounds_ = 0;
  bool tail_;
};
