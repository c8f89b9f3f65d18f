/*
 * Holds pairs of a variable list and a value list and steps through them together: the constructor
 * works out how many rounds the longest pair needs, and assign gives each variable of every pair
 * its value for one round. A caller reads rounds() and then calls assign with r from 0 up to it
 * before each run of its body.
 */
#include "commands/list_iteration.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "interp/korva.h"
#include "support/list_text.h"

ListIteration::ListIteration(const korva::Value* words, int count, bool tail) : tail_(tail) {
  pairs_.resize(static_cast<size_t>(count / 2));
  for (size_t p = 0; p < pairs_.size(); ++p) {
    pairs_[p] = {words[2 * p], words[2 * p + 1]};
    size_t nv = pairs_[p].vars.list().size();
    size_t nvalues = pairs_[p].values.list().size();
    if (nv == 0) continue;
    // Two variables over five values need (5 + 2 - 1) / 2 = 3 rounds; in tail mode any values need
    // one round and none need none.
    size_t need = tail ? (nvalues == 0 ? 0 : 1) : (nvalues + nv - 1) / nv;
    rounds_ = std::max(rounds_, need);
  }
}

namespace {

// A variable gets its text up to the first NUL byte, as a C string would carry it.
korva::Value as_variable_text(const korva::Value& element) {
  std::string_view text = element.view();
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? element : korva::Value(text.substr(0, nul));
}

}  // namespace

int ListIteration::assign(interp* i, size_t r) const {
  static const korva::Value none;
  for (const auto& pair : pairs_) {
    const std::vector<korva::Value>& vars = pair.vars.list();
    const std::vector<korva::Value>& values = pair.values.list();
    size_t nv = vars.size();
    for (size_t v = 0; v < nv; ++v) {
      size_t at = r * nv + v;
      korva::Value value;
      if (tail_ && v + 1 == nv) {
        std::string rest;
        // std::min keeps the start in range, so past the end the tail is an empty list.
        for (size_t k = std::min(at, values.size()); k < values.size(); ++k)
          korva::list_append_element(rest, values[k].view());
        value = korva::Value(std::move(rest));
      } else if (at < values.size()) {
        value = values[at];
      }
      korva::Value given = as_variable_text(value);
      if (korvaAccessVarValue(i, vars[v].c_str(), &given, 1) != KORVA_OK) return KORVA_ERROR;
    }
  }
  return KORVA_OK;
}
