// The averages of a set of numbers: mean, median and mode. The numbers are
// the command's words, each read as a list, so `mean 1 2 3`, `mean {1 2 3}`
// and `mean $list 4` all work.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/number_operands.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

struct Sample {
  double value;
  std::string text;  // as written, for mode
};

// The numbers of every word's list elements; false after reporting a word
// that is no number, or when there is none at all.
bool read_samples(interp* i, int argc, char** argv, std::vector<Sample>& out) {
  std::vector<std::string> elements;
  for (int k = 1; k < argc; ++k) {
    elements.clear();
    korva::list_split_elements(argv[k], elements);
    for (std::string& e : elements) {
      double v = 0;
      if (!read_number(e, v)) {
        korvaError(i, argv[0], "expected a number but got \"%s\"", e.c_str());
        return false;
      }
      if (out.size() >= i->max_elements) {
        korvaError(i, argv[0], "more than %zu numbers", i->max_elements);
        return false;
      }
      out.push_back({v, std::move(e)});
    }
  }
  if (out.empty()) {
    korvaError(i, argv[0], "no numbers given");
    return false;
  }
  return true;
}

int set_float(interp* i, double v) {
  korvaSetResult(i, korvaFormatFloat(v));
  return KORVA_OK;
}

// A running mean, each step divided before it is added: a plain sum (or a
// difference of two large numbers) could overflow where the mean does not.
int cmd_mean(interp* i, int argc, char** argv, void*) {
  std::vector<Sample> s;
  if (!read_samples(i, argc, argv, s)) return KORVA_ERROR;
  double mean = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    double n = static_cast<double>(k + 1);
    mean += s[k].value / n - mean / n;
  }
  return set_float(i, mean);
}

int cmd_median(interp* i, int argc, char** argv, void*) {
  std::vector<Sample> s;
  if (!read_samples(i, argc, argv, s)) return KORVA_ERROR;
  std::vector<double> v;
  v.reserve(s.size());
  for (const Sample& x : s) v.push_back(x.value);
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return set_float(i, n % 2 ? v[n / 2] : v[n / 2 - 1] + (v[n / 2] - v[n / 2 - 1]) / 2);
}

// The value met most often, as first written; a tie goes to the smallest.
int cmd_mode(interp* i, int argc, char** argv, void*) {
  std::vector<Sample> s;
  if (!read_samples(i, argc, argv, s)) return KORVA_ERROR;
  std::vector<size_t> order(s.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s[a].value < s[b].value; });
  size_t best = order[0], best_count = 0;
  for (size_t k = 0; k < order.size();) {
    size_t run = k;
    while (run < order.size() && s[order[run]].value == s[order[k]].value) ++run;
    if (run - k > best_count) {
      best_count = run - k;
      best = order[k];
    }
    k = run;
  }
  korvaSetResult(i, s[best].text);
  return KORVA_OK;
}

const CommandDef kNumberStatsCommands[] = {
    {"mean", cmd_mean, 2, -1, "mean number|list ... -- the arithmetic mean of all the numbers (a float)"},
    {"median", cmd_median, 2, -1,
     "median number|list ... -- the middle number in order, or the mean of the two middle ones (a float)"},
    {"mode", cmd_mode, 2, -1,
     "mode number|list ... -- the number met most often, as first written (a tie: the smallest)"},
};

}  // namespace

void register_number_stats_commands(interp* i) { korvaRegisterCommands(i, kNumberStatsCommands, "Numbers"); }
