// Reading and rearranging elements by position: lindex, lrange, ltail,
// lremove, lreplace, lreverse and lrand. Each leaves its argument alone and
// gives a new list.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/lists_common.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"
#include "support/list_text.h"
#include "support/mt19937.h"

namespace {

// "end" or "end-N" (any case, blanks around allowed).
bool counts_from_end(const std::string& word) {
  // Leading blanks are skipped and the next three characters compared with "end" ignoring case, so
  // " End-2" counts while "e", or a word of only two characters, does not.
  size_t k = word.find_first_not_of(" \t\r\n");
  return k != std::string::npos && word.size() - k >= 3 && korva::text_equal(word.c_str() + k, "end", 3, true);
}

// The text path for several or nested indexes: each index picks one element, and that element is
// split as the list for the next index, so "lindex {a {b c}} 1 0" gives b.
int lindex_text(interp* i, int argc, char** argv) {
  std::vector<std::string> indexes;
  if (!lists::collect_indexes(i, argv[0], argv + 2, argc - 2, indexes)) return KORVA_ERROR;
  // The list being indexed: the argument, then the element reached so far
  // (held apart, since the next read may replace the kept list).
  std::string_view current = argv[1];
  std::string held;
  lists::SplitList scratch;
  for (const auto& word : indexes) {
    const lists::SplitList& list = lists::split_elements(current, scratch);
    // The element reader flags a quoted element followed by \r\n instead of a space; lindex
    // refuses such a list rather than guess at its elements.
    if (list.quote_before_line_end) {
      korvaReportError(i, "%s: List element in quotes followed by \"\\r\\n\" instead of space\r\n", argv[0]);
      return KORVA_ERROR;
    }
    long count = static_cast<long>(list.elements.size());
    long at = 0;
    if (!lists::read_index(i, argv[0], word.c_str(), count, at)) return KORVA_ERROR;
    if (at < 0 || at >= count) {
      // An empty list has no end to count from: scripts catch this to test
      // for emptiness. Past either end of a list that has elements is empty.
      korvaSetResult(i, "", 0);
      return count == 0 && counts_from_end(word) ? KORVA_ERROR : KORVA_OK;
    }
    held = list.elements[static_cast<size_t>(at)];
    current = held;
  }
  // With no indexes at all the loop never runs and the list text itself is the answer.
  korvaSetResult(i, std::string(current));
  return KORVA_OK;
}

// An index word that reads as one index, itself.
bool single_index(const korva::Value& word) {
  // An integer form is one index; otherwise a nonempty word with no blanks, braces or quotes, such
  // as end-1, is one too. "1 2" or an empty word goes the text path, where it splits into several
  // indexes or none.
  int64_t n;
  if (word.int_form(n)) return true;
  for (char c : word.view())
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '{' || c == '}' || c == '"') return false;
  return !word.empty();
}

// One index into a list value reads its list form: the list is split once
// for as long as the value lives, not once per element read.
int cmd_lindex(interp* i, int argc, const korva::Value* objv, void*) {
  // Only exactly one single index takes the list-form path; no index, or several, sends the words
  // to lindex_text.
  if (argc == 3 && single_index(objv[2])) {
    const std::vector<korva::Value>& elements = objv[1].list();
    if (objv[1].list_quote_before_line_end()) {
      korvaReportError(i, "%s: List element in quotes followed by \"\\r\\n\" instead of space\r\n", objv[0].c_str());
      return KORVA_ERROR;
    }
    long count = static_cast<long>(elements.size());
    long at = 0;
    if (!lists::read_index(i, objv[0].c_str(), objv[2].c_str(), count, at)) return KORVA_ERROR;
    if (at < 0 || at >= count) {
      korvaSetResult(i, "", 0);
      return count == 0 && counts_from_end(objv[2].text()) ? KORVA_ERROR : KORVA_OK;
    }
    korvaSetResult(i, elements[static_cast<size_t>(at)]);
    return KORVA_OK;
  }
  std::vector<char*> argv = korvaTextWords(argc, objv);
  return lindex_text(i, argc, argv.data());
}

// An index below 0 becomes 0, and a last past the end is cut at the last element; a first after
// last, or at or past the end, is an error rather than an empty list. For "a b c" with 1 and 5:
// first 1, to 3, giving "b c".
int cmd_lrange(interp* i, int, const korva::Value* objv, void*) {
  std::vector<std::string> words;
  std::vector<std::string_view> views;
  bool by_form = lists::words_are_elements(objv[1]);
  if (by_form) {
    for (const korva::Value& e : objv[1].list()) views.push_back(e.view());
  } else {
    korva::list_split_words(objv[1].view(), words);
    views.assign(words.begin(), words.end());
  }
  const char* cmd = objv[0].c_str();
  long count = static_cast<long>(views.size());
  long first = 0, last = 0;
  if (!lists::read_index(i, cmd, objv[2].c_str(), count, first) ||
      !lists::read_index(i, cmd, objv[3].c_str(), count, last))
    return KORVA_ERROR;
  // An empty list answers {} before any range check, so any pair of valid indexes passes.
  if (count == 0) {
    korvaSetResult(i, "{}");
    return KORVA_OK;
  }
  first = std::max(first, 0L);
  last = std::max(last, 0L);
  if (first > last || first >= count) return korvaError(i, cmd, "Invalid range value in %li %li", first, last);
  size_t from = static_cast<size_t>(first);
  size_t to = std::min(views.size(), static_cast<size_t>(last) + 1);
  if (by_form) {
    // The range shares the element values and carries its own list form.
    const std::vector<korva::Value>& elements = objv[1].list();
    korvaSetResult(i, lists::build_read(std::vector<korva::Value>(elements.begin() + from, elements.begin() + to)));
    return KORVA_OK;
  }
  std::string out;
  korva::list_build_read(out, views.data() + from, to - from);
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

int cmd_ltail(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  korva::list_split_words(argv[1], words);
  // The count is read with korvaIntOf and held between 0 and the length: "a b c" with 5 drops all
  // three and gives an empty list, and a negative count drops none.
  int64_t drop = argc == 3 ? korvaIntOf(argv[2]) : 1;
  drop = std::clamp<int64_t>(drop, 0, static_cast<int64_t>(words.size()));
  korvaSetResult(i, korva::list_join_read(words, static_cast<size_t>(drop)));
  return KORVA_OK;
}

// Indexes are marked rather than removed one at a time, so each refers to an original position and
// a repeated index removes only once. An index outside the list is ignored; a malformed one is an
// error.
int cmd_lremove(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  korva::list_split_words(argv[1], words);
  long count = static_cast<long>(words.size());
  std::vector<bool> removed(words.size(), false);
  for (int k = 2; k < argc; ++k) {
    long at = 0;
    if (!lists::read_index(i, argv[0], argv[k], count, at)) return KORVA_ERROR;
    if (at >= 0 && at < count) removed[static_cast<size_t>(at)] = true;
  }
  std::string out;
  for (size_t k = 0; k < words.size(); ++k)
    if (!removed[k]) korva::list_append_read(out, words[k]);
  korvaSetResult(i, out);
  return KORVA_OK;
}

int cmd_lreplace(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  korva::list_split_words(argv[1], words);
  long count = static_cast<long>(words.size());
  long first = 0, last = 0;
  if (!lists::read_index(i, argv[0], argv[2], count, first) || !lists::read_index(i, argv[0], argv[3], count, last))
    return KORVA_ERROR;
  // Past either end the new elements go to that end; a last before first
  // deletes nothing and inserts before first.
  first = std::clamp(first, 0L, count);
  // For "a b c d": 1 2 X gives "a X d", the rest starting at 3; 2 0 X gives "a b X c d", as the
  // rest starts at max(2, 1) = 2; a first of 10 clamps to 4, so X is appended at the end.
  last = std::min(last, count - 1);
  std::string out = korva::list_join_read(words, 0, static_cast<size_t>(first));
  for (int k = 4; k < argc; ++k) korva::list_append_read(out, argv[k]);
  size_t rest = static_cast<size_t>(std::max(first, last + 1));
  for (size_t k = rest; k < words.size(); ++k) korva::list_append_read(out, words[k]);
  korvaSetResult(i, out);
  return KORVA_OK;
}

// Reversing the kept elements shares their values and builds a new list form; otherwise the text
// is split by the word reader and joined back.
int cmd_lreverse(interp* i, int, const korva::Value* objv, void*) {
  if (lists::words_are_elements(objv[1])) {
    const std::vector<korva::Value>& elements = objv[1].list();
    korvaSetResult(i, lists::build_read(std::vector<korva::Value>(elements.rbegin(), elements.rend())));
    return KORVA_OK;
  }
  std::vector<std::string> words;
  korva::list_split_words(objv[1].view(), words);
  std::reverse(words.begin(), words.end());
  korvaSetResult(i, korva::list_join_read(words));
  return KORVA_OK;
}

int cmd_lrand(interp* i, int, char** argv, void*) {
  std::vector<std::string> elements;
  korva::list_split_elements(argv[1], elements);
  if (elements.empty()) {
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  // The bounds passed are 0 and the last position; this command reads with the element reader,
  // unlike the word reader used by lremove and ltail.
  int64_t at = korva::shared_mt().range(0, static_cast<int64_t>(elements.size()) - 1);
  korvaSetResult(i, elements[static_cast<size_t>(at)]);
  return KORVA_OK;
}

const CommandDef kListIndexCommands[] = {
    korvaValueCommand<cmd_lindex>(
        "lindex", 2, -1,
        "lindex list ?index ...? -- the element at the index (end, end-N; more indexes reach into nested lists); "
        "empty outside the list"),
    {"lrand", cmd_lrand, 2, 2, "lrand list -- an element chosen at random (empty for an empty list)"},
    korvaValueCommand<cmd_lrange>("lrange", 4, 4,
                                  "lrange list first last -- the elements from first to last (end, end-N)"),
    {"lremove", cmd_lremove, 2, -1, "lremove list ?index ...? -- the list without the elements at those indexes"},
    {"lreplace", cmd_lreplace, 4, -1,
     "lreplace list first last ?element ...? -- the list with the elements first..last replaced by the new ones"},
    korvaValueCommand<cmd_lreverse>("lreverse", 2, 2, "lreverse list -- the elements in reverse order"),
    {"ltail", cmd_ltail, 2, 3, "ltail list ?count? -- the list without its first count elements (default 1)"},
};

}  // namespace

namespace lists {
void register_list_index_commands(interp* i) { korvaRegisterCommands(i, kListIndexCommands, "Lists"); }
}  // namespace lists
