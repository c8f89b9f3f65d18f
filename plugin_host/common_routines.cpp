// The interpreter routines a plug-in may call, with the C signatures of the
// plug-in interface. Everything that crosses the boundary as memory (heap
// strings, argument vectors, blocks) is C memory from malloc here, so that a
// plug-in and the host free each other's blocks with the same allocator.
#include "plugin_host/common_routines.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/korva.h"
#include "support/list_text.h"

namespace {

// A routine runs inside a plug-in's call, and the plug-in may carry a C++
// runtime of its own (the korva program links its copy in): no exception may
// unwind into the plug-in's frames. An allocation failure answers `failed`.
template <typename R, typename Body>
R without_exceptions(R failed, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

// Copies s with its terminator into malloc memory the receiver releases with free; null when out
// of memory.
char* copy_c(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

Var* get_var(interp* i, const char* name, int scope) noexcept {
  return without_exceptions<Var*>(nullptr, [&] { return i ? korvaGetVar(i, name, scope) : nullptr; });
}

int set_var_routine(interp* i, const char* name, const char* value) noexcept {
  // A null value stores the empty string; a null interp or name answers KORVA_ERROR.
  return without_exceptions<int>(KORVA_ERROR, [&] { return i && name ? set_var(i, name, value ? value : "") : KORVA_ERROR; });
}

// Appends to the malloc string *s, growing it with realloc; a null *s starts a new one. max_length
// of 1 or more caps the bytes taken from text, 0 or less takes all. Example: *s "ab", text "cdef",
// max_length 2 gives "abcd".
char* str_append(char** s, const char* text, long max_length) {
  if (!s) return nullptr;
  size_t old = *s ? std::strlen(*s) : 0;
  size_t add = text ? std::strlen(text) : 0;
  if (max_length >= 1 && add > static_cast<size_t>(max_length)) add = static_cast<size_t>(max_length);
  char* grown = static_cast<char*>(std::realloc(*s, old + add + 1));
  // On failure *s is left as it was and returned, so the caller still holds a valid string.
  if (!grown) return *s;
  if (add) std::memcpy(grown + old, text, add);
  grown[old + add] = '\0';
  *s = grown;
  return grown;
}

// *s is nulled after freeing so a second release does nothing.
void str_release(char** s) {
  if (!s) return;
  std::free(*s);
  *s = nullptr;
}

Callframe* get_callframe_at_level(interp* i, int level) {
  // Walks from the current frame through its parents and answers the first at that level, or null.
  for (Callframe* f = i ? i->callframe : nullptr; f; f = f->parent)
    if (f->level == level) return f;
  return nullptr;
}

// Binary search by strcmp, so table must be sorted ascending by name; the last argument is
// ignored.
Command* command_table_search(Command* table, long count, const char* name, int) {
  if (!table || count <= 0 || !name) return nullptr;
  long low = 0, high = count - 1;
  while (low <= high) {
    long mid = low + (high - low) / 2;
    int c = std::strcmp(table[mid].name.c_str(), name);
    if (c == 0) return &table[mid];
    if (c < 0) low = mid + 1;
    else high = mid - 1;
  }
  return nullptr;
}

Command* get_command(interp* i, const char* name) noexcept {
  return without_exceptions<Command*>(nullptr, [&] { return i ? korvaGetCommand(i, name) : nullptr; });
}

// Frees count strings, then the vector, and nulls *argv.
void free_argv(char*** argv, int count) {
  if (!argv || !*argv) return;
  for (int k = 0; k < count; ++k) std::free((*argv)[k]);
  std::free(*argv);
  *argv = nullptr;
}

// A vector of `count` C strings plus a null entry; null when out of memory.
char** make_argv(const std::vector<std::string>& words) {
  // calloc zeroes the vector, so the slot after the last word is already the null terminator.
  char** v = static_cast<char**>(std::calloc(words.size() + 1, sizeof(char*)));
  if (!v) return nullptr;
  for (size_t k = 0; k < words.size(); ++k) {
    // On a failed copy only the k strings already made are freed before giving up.
    if (!(v[k] = copy_c(words[k]))) {
      char** doomed = v;
      free_argv(&doomed, static_cast<int>(k));
      return nullptr;
    }
  }
  return v;
}

// *argv is nulled before anything else so every exit leaves it defined. Answers the word count: 0
// means failure or text with no words, and in the latter case *argv holds a vector with only the
// null entry.
int tokenise_to_argv(const char* text, char*** argv, int) noexcept {
  if (!argv) return 0;
  *argv = nullptr;
  return without_exceptions(0, [&] {
    std::vector<std::string> words;
    korva::list_split_words(text ? text : "", words);
    *argv = make_argv(words);
    return *argv ? static_cast<int>(words.size()) : 0;
  });
}

void set_result(interp* i, const char* text, long length) noexcept {
  without_exceptions(false, [&] {
    if (i) korvaSetResult(i, text, length);
    return true;
  });
}

// A zero size asks malloc for 1 byte, so a request for nothing still gets a block host_free
// accepts.
void* host_alloc(size_t size) { return std::malloc(size ? size : 1); }
void host_free(void* block) { std::free(block); }

int get_element(interp* i, const char* array, const char* key, char** value) {
  if (!i || !array || !key) return 0;
  // A leading $ is allowed and skipped.
  if (*array == '$') ++array;
  Var* v = korvaGetVar(i, array, -1);
  // A linked variable is followed one step to the variable it links to.
  if (v && v->link) v = v->link;
  std::string found;
  if (!v || v->type != VT_ARRAY || !korvaArrayGet(i, v, key, found)) return 0;
  if (value) {
    // The old *value is freed before the copy replaces it, so *value must be null or a malloc
    // block.
    std::free(*value);
    *value = copy_c(found);
  }
  return 1;
}

int array_get_element(interp* i, const char* array, const char* key, char** value, int) noexcept {
  return without_exceptions(0, [&] { return get_element(i, array, key, value); });
}

int array_set_element(interp* i, const char* array, const char* key, const char* value, int, int, int) noexcept {
  if (!i || !array || !key) return KORVA_ERROR;
  return without_exceptions<int>(KORVA_ERROR,
                            [&] { return korvaArrayElementSet(i, array, key, value ? value : "", false, false); });
}

int argv_append(char*** dest, int dest_count, char** src, int src_count, int) {
  // With nothing to add or no dest, nothing changes and the old count comes back.
  if (!dest || dest_count < 0 || src_count <= 0 || !src) return dest_count;
  // One slot per string plus the terminator. Example: 2 entries plus 3 gives 6 slots and answers
  // 5. If a copy fails, appending stops there and the vector is still terminated after the last
  // copied entry.
  char** grown = static_cast<char**>(std::realloc(*dest, (dest_count + src_count + 1) * sizeof(char*)));
  if (!grown) return dest_count;
  *dest = grown;
  int n = dest_count;
  for (int k = 0; k < src_count; ++k) {
    char* c = copy_c(src[k] ? src[k] : "");
    if (!c) break;
    grown[n++] = c;
  }
  grown[n] = nullptr;
  return n;
}

int forget_var(interp* i, const char* name) {
  if (!i || !name || !i->callframe) return 0;
  // A leading :: names a variable of the first frame instead of the current one.
  bool global = name[0] == ':' && name[1] == ':';
  if (global) name += 2;
  Callframe* frame = global ? i->frames.front().get() : i->callframe;
  Var* v = frame->variables.find(name);
  // Only plain auto variables are removed; links, constants, statics and other types answer 0.
  if (!v || v->link || v->type != VT_AUTO || v->constant || v->is_static) return 0;
  // Links pointing at v are dropped before v is released and erased, so none is left referring to
  // it.
  korvaForgetLinksTo(i, v);
  korvaReleaseVar(i, v);
  return frame->variables.erase(v) ? 1 : 0;
}

int unset_var(interp* i, const char* name) noexcept {
  return without_exceptions(0, [&] { return forget_var(i, name); });
}

int set_var_ex(interp* i, const char* name, const char* value, int) noexcept {
  if (!i || !name) return KORVA_ERROR;
  return without_exceptions<int>(KORVA_ERROR, [&] { return korvaAccessVar(i, name, value ? value : "", 1); });
}

// This order is the slot order a plug-in receives; korvaExportCommonRoutines passes the same
// fields in the same order.
const korva_common_routines kRoutines = {
    get_var,      set_var_routine,   str_append,        str_release,       get_callframe_at_level,
    command_table_search, get_command, tokenise_to_argv, free_argv,      set_result,
    host_alloc,   host_free,         array_get_element, array_set_element, argv_append,
    unset_var,    set_var_ex,
};

}  // namespace

const korva_common_routines& korvaCommonRoutines() { return kRoutines; }

int32_t korvaExportCommonRoutines(korva_export_common_routines_fn receive) {
  const korva_common_routines& r = kRoutines;
  return receive(r.get_var, r.set_var, r.str_append, r.str_release, r.get_callframe_at_level,
                 r.command_table_search, r.get_command, r.tokenise_to_argv, r.free_argv, r.set_result,
                 r.host_alloc, r.host_free, r.array_get_element, r.array_set_element, r.argv_append,
                 r.unset_var, r.set_var_ex);
}
