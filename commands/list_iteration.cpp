#include "commands/list_iteration.h"

#include <algorithm>

#include "interp/korva.h"
#include "support/list_text.h"

ListIteration::ListIteration(char** words, int count, bool tail) : tail_(tail) {
  pairs_.resize(static_cast<size_t>(count / 2));
  for (size_t p = 0; p < pairs_.size(); ++p) {
    korva::list_split_elements(words[2 * p], pairs_[p].vars);
    korva::list_split_elements(words[2 * p + 1], pairs_[p].values);
    size_t nv = pairs_[p].vars.size();
    if (nv == 0) continue;
    size_t need = tail ? (pairs_[p].values.empty() ? 0 : 1) : (pairs_[p].values.size() + nv - 1) / nv;
    rounds_ = std::max(rounds_, need);
  }
}

int ListIteration::assign(interp* i, size_t r) const {
  for (const auto& pair : pairs_) {
    size_t nv = pair.vars.size();
    for (size_t v = 0; v < nv; ++v) {
      size_t at = r * nv + v;
      std::string value;
      if (tail_ && v + 1 == nv) {
        std::vector<std::string> rest(pair.values.begin() + static_cast<long>(std::min(at, pair.values.size())),
                                      pair.values.end());
        value = korva::list_build(rest);
      } else if (at < pair.values.size()) {
        value = pair.values[at];
      }
      if (korvaAccessVar(i, pair.vars[v].c_str(), value.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    }
  }
  return KORVA_OK;
}
