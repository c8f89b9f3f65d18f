// Call frames and variables: lookup, assignment, links as data, constants and
// the body of the `set` command.
#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>
#include <new>

#include "interp/korva.h"
#include "support/glob.h"
#include "support/hash_table.h"
#include "support/stack.h"

namespace {

// ORDER VARTYPE
const char* const kVarTypeNames[] = {"auto",       "const", "array",   "struct",  "field", "pointer",
                                     "variant",    "dictionary", "stack", "unknown", "list"};
// Fails the build when a variable type is added without a name here, so korvaVarTypeName can index
// the table by type.
static_assert(std::size(kVarTypeNames) == kVarTypeCount);

// Strips a leading "::" from the caller's pointer in place and tells whether it was there: "::x"
// leaves name at "x" and returns true.
bool global_prefix(const char*& name) {
  if (name[0] == ':' && name[1] == ':') {
    name += 2;
    return true;
  }
  return false;
}

// The global frame is the first frame in i->frames, the outermost one; otherwise lookups use only
// the current call frame and never search parent frames.
Callframe* frame_for(interp* i, bool global) { return global ? i->frames.front().get() : i->callframe; }

Var* find_in(Callframe* f, const char* name) { return f->variables.find(name); }

// find_in, answered from `cache` while the frame's list is unchanged.
Var* find_in(Callframe* f, const char* name, korvaVarCache* cache) {
  const VarList& list = f->variables;
  if (!cache) return list.find(name);
  // A hit needs the same list object and an unchanged stamp; erase gives the list a new stamp, so
  // the next lookup searches again. A miss is cached too, as a null var.
  if (cache->list == &list && cache->stamp == list.stamp()) return cache->var;
  Var* v = list.find(name);
  *cache = {&list, list.stamp(), v};
  return v;
}

// The form a name value keeps; null for a value nobody else holds (made for
// this one use, it would take what it learnt with it).
const korvaVarNameForm* name_form(const korva::Value& name) {
  if (const auto* form = name.form<korvaVarNameForm>()) return form;
  // Nothing is attached to an unshared name, because the form would die with this one value and
  // nothing could reuse its cache.
  if (!name.shared()) return nullptr;
  auto form = std::make_shared<korvaVarNameForm>();
  // Whether the name is an element reference is decided once here and kept with the value.
  form->element = korvaIsElementName(name.c_str());
  const korvaVarNameForm* raw = form.get();
  name.set_form(std::move(form));
  return raw;
}

// Writes a value through a chain of links, starting at `target`.
void write_through(Var* target, const korva::Value& value) {
  // Every record along the chain gets the value, so each link between here and the final target
  // reads the new text.
  for (Var* t = target; t; t = t->link) {
    t->value = value;
    t->length = kValueLength;
    t->modified = 1;
  }
}

// A link to one array element stores into the element and keeps the value
// itself too; an element the array refuses (out of memory) is an error, and
// the link keeps its old value.
int store_through_element_link(interp* i, Var* v, const korva::Value& value) {
  // An empty value is stored into the array as "{}"; the link's own value changes only after the
  // array took the element.
  if (!korvaArraySet(i, v->link, v->element_key.c_str(), value.empty() ? "{}" : value.c_str()))
    return korvaErrorf(i, "array set: Failed to update element");
  v->value = value;
  v->length = kValueLength;
  v->modified = 1;
  return KORVA_OK;
}

// The array behind a record: itself, or the array a link stands for.
Var* array_of(Var* v) {
  if (!v) return nullptr;
  // An unlinked array is its own array; a link to an array stands for that array.
  if (v->type == VT_ARRAY && !v->link) return v;
  if (v->link && v->link->type == VT_ARRAY) return v->link;
  // Reached by an array record whose link does not lead to an array: the record itself is still
  // used.
  return v->type == VT_ARRAY ? v : nullptr;
}

// "name(subscript)": splits an element reference; false on a syntax error.
bool split_element(const char* ref, std::string& name, std::string& key) {
  // Depth counting finds the matching ")": "a(b(c))" gives name "a" and key "b(c)". Callers reach
  // this only with a name that has a "(" after its first character.
  const char* open = std::strchr(ref + 1, '(');
  int depth = 0;
  const char* close = nullptr;
  for (const char* q = open; *q; ++q) {
    if (*q == '(') ++depth;
    else if (*q == ')' && --depth == 0) {
      close = q;
      break;
    }
  }
  // An unclosed reference or an empty subscript such as "a()" is a syntax error.
  if (!close || close == open + 1) return false;
  name.assign(ref, static_cast<size_t>(open - ref));
  key.assign(open + 1, static_cast<size_t>(close - open - 1));
  // A quote is stripped from each end on its own, so a("k") and a("k) both give the key k.
  if (!key.empty() && key.front() == '"') key.erase(0, 1);
  if (!key.empty() && key.back() == '"') key.pop_back();
  return true;
}

// Sets the element when `given` is non-null, otherwise reads it into the result; `report` decides
// whether failures leave an error message.
int access_element(interp* i, const char* ref, const korva::Value* given, int report) {
  const char* value = given ? given->c_str() : nullptr;
  std::string name, key;
  if (!split_element(ref, name, key)) {
    if (report) korvaError(i, "set", "Syntax error '%s'", ref);
    return KORVA_ERROR;
  }
  Var* v = korvaGetVar(i, name.c_str(), -1);
  Var* array = array_of(v);
  // Only a missing variable, an auto variable or an array (or a link to one) may hold elements;
  // any other type is refused.
  if (v && !array && v->type != VT_AUTO) {
    if (report) korvaError(i, "set", "Variable '%s' can't store an array", name.c_str());
    return KORVA_ERROR;
  }
  if (value) {
    if (korvaArrayElementSet(i, name.c_str(), key.c_str(), value, false, false) != KORVA_OK) {
      // The generic message is written only when the failed set left the result empty, so a more
      // specific message stays.
      if (report && i->result.empty()) korvaError(i, "set", "Error in set '%s'", ref);
      return KORVA_ERROR;
    }
    korvaSetResult(i, *given);
    return KORVA_OK;
  }
  std::string out;
  // A read fails both when the name is not an array and when the key is absent; without `report`
  // the result is emptied.
  if (!array || !korvaArrayGet(i, array, key.c_str(), out)) {
    if (report) return korvaError(i, "set", "No such array element %s(%s)", name.c_str(), key.c_str());
    korvaSetResult(i, "", 0);
    return KORVA_ERROR;
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

// "S.f" where S is a struct root visible here (perhaps only through a link):
// the member's text becomes the result.
bool struct_member_text(interp* i, const char* name) {
  // The dot is searched from the second character, so a name that begins with "." is not split
  // there.
  const char* dot = name[0] ? std::strchr(name + 1, '.') : nullptr;
  if (!dot) return false;
  std::string root_name(name, static_cast<size_t>(dot - name));
  Var* root = korvaGetVar(i, root_name.c_str(), -1);
  if (!root || root->type != VT_STRUCT || !root->members()) return false;
  // Members are matched by the part of their name after the last "::": a member named "::S.f"
  // matches the reference "S.f" or "::S.f".
  const char* wanted = (name[0] == ':' && name[1] == ':') ? name + 2 : name;
  Var* field = nullptr;
  for (Var* m : *root->members()) {
    size_t sep = m->name.rfind("::");
    const char* mname = sep == std::string::npos ? m->name.c_str() : m->name.c_str() + sep + 2;
    if (std::strcmp(mname, wanted) == 0) {
      field = m;
      break;
    }
  }
  // A link may carry another name than the struct it stands for.
  if (!field) field = korvaStructMember(root, dot + 1, true);
  std::string text;
  if (!field || !korvaFieldText(i, field, text)) return false;
  korvaSetResult(i, text);
  return true;
}

}  // namespace

const char* korvaVarTypeName(int type) {
  // Any type outside the table, negative or too large, reads as "error".
  if (type < 0 || type >= kVarTypeCount) return "error";
  return kVarTypeNames[type];
}

Var::Var() = default;
Var::~Var() = default;

namespace {

Var* get_var(interp* i, const char* name, int scope, korvaVarCache* cache) {
  // A missing frame is reported and answered with null rather than looked up.
  if (!i->callframe) {
    korvaReportError(i, "getvar: NULL callframe at level %i in %s\r\n", 0, "root");
    return nullptr;
  }
  if (!name || !*name) return nullptr;
  // Any scope other than -1 means the global frame, just like a "::" prefix.
  bool global = global_prefix(name) || scope != -1;
  Var* v = find_in(frame_for(i, global), name, cache);
  // The link is refreshed on every lookup, so callers always see the target's current value.
  if (v && v->link) korvaReadLink(i, v);
  return v;
}

}  // namespace

void korvaReadLink(interp* i, Var* v) {
  // A link always reads its target's current value: another procedure may
  // have written the target through a link of its own since this one was made.
  Var* t = v->link;
  // A link made at another call level than the one now running is foreign.
  bool foreign = v->level != i->callframe->level;
  if (v->has_element_key && t->type == VT_ARRAY) {
    std::string value;
    korvaArrayGet(i, t, v->element_key.c_str(), value);
    // Through a foreign link an empty value reads as "{}"; within its own level it stays empty.
    v->value = (foreign && value.empty()) ? std::string("{}") : value;
  } else {
    v->value = (foreign && t->value.empty()) ? korva::Value("{}") : t->value;
  }
}

Var* korvaGetVar(interp* i, const char* name, int scope) { return get_var(i, name, scope, nullptr); }
Var* korvaGetVarSearch(interp* i, const char* name, korvaVarCache& cache) { return get_var(i, name, -1, &cache); }
Var* korvaGetVarNamed(interp* i, const korva::Value& name) {
  const korvaVarNameForm* form = name_form(name);
  // With no form, element names still answer null here; only plain names are looked up, without a
  // cache.
  if (!form) return korvaIsElementName(name.c_str()) ? nullptr : get_var(i, name.c_str(), -1, nullptr);
  if (form->element) return nullptr;
  // The cache kept in the name's form is passed along, so a name value that is held elsewhere too
  // and looked up again finds its variable without a search while the frame's list keeps its
  // stamp.
  return korvaGetVarCached(i, name.c_str(), form->cache);
}

Var* korvaGetVarGlob(interp* i, const char* pattern, bool nocase, int scope) {
  if (!i->callframe || !pattern) return nullptr;
  bool global = global_prefix(pattern) || scope != -1;
  auto& vars = frame_for(i, global)->variables;
  // Searches newest records first, so of several matches the most recently added one wins; only
  // one frame is searched.
  for (auto it = vars.rbegin(); it != vars.rend(); ++it)
    if (korva::glob_match(pattern, (*it)->name.c_str(), nocase)) return it->get();
  return nullptr;
}

int set_var(interp* i, const char* name, const char* value) {
  return korvaSetVarValue(i, name, korva::Value(value));
}

int korvaSetVarValue(interp* i, const char* name, const korva::Value& text) {
  // Looks only in one frame, the current one or the global one for a "::" name, and does not
  // follow a link to find the variable.
  if (!name || !*name || !i->callframe) return KORVA_ERROR;
  const char* passed = name;
  bool global = global_prefix(name);
  Callframe* f = frame_for(i, global);
  Var* v = find_in(f, name);
  if (!v) {
    try {
      // A name not found there becomes a new variable in that frame; running out of memory gives
      // an error code with no message.
      korvaAddVar(f, name, text);
    } catch (const std::bad_alloc&) {
      return KORVA_ERROR;
    }
    return KORVA_OK;
  }
  // Only auto variables take a plain assignment; a dictionary gets its own message.
  if (v->type != VT_AUTO) {
    if (v->type == VT_DICTIONARY)
      korvaError(i, "set_var", "Can't assign to '%s' (type %s)", passed, korvaVarTypeName(v->type));
    else
      korvaError(i, "set_var", "Bad variable type '%s' (type %s)", passed, korvaVarTypeName(v->type));
    return KORVA_ERROR;
  }
  if (v->link && v->link->type == VT_ARRAY && v->has_element_key) return store_through_element_link(i, v, text);
  // The whole link chain is written and then this record too, so reads from either side agree.
  if (v->link) write_through(v->link, text);
  v->value = text;
  v->length = kValueLength;
  v->modified = 1;
  return KORVA_OK;
}

int korvaSetConst(interp* i, const char* name, const char* value, int static_flag, int replace) {
  if (!name || !*name || !i->callframe) return KORVA_ERROR;
  // Constants are always made in the current frame; the name is kept as given, a "::" prefix
  // included.
  Var* v = find_in(i->callframe, name);
  if (!v) {
    auto nv = std::make_unique<Var>();
    nv->name = name;
    nv->value = value ? value : "";
    // A new constant gets level 0 and starts unmodified whatever frame holds it.
    nv->constant = 1;
    nv->is_static = static_cast<uint8_t>(static_flag ? 1 : 0);
    nv->level = 0;
    nv->modified = 0;
    i->callframe->variables.push_back(std::move(nv));
    return KORVA_OK;
  }
  // An existing variable is overwritten only when `replace` is set, and then loses its pointer
  // flag.
  if (!replace) return korvaError(i, "const", "Variable '%s' already exists", name);
  v->value = value ? value : "";
  v->constant = 1;
  v->pointer = 0;
  v->is_static = static_cast<uint8_t>(static_flag ? 1 : 0);
  v->modified = 0;
  return KORVA_OK;
}

bool korvaVarExists(interp* i, const char* name) { return korvaGetVar(i, name, -1) != nullptr; }

bool korvaSetVarType(interp* i, const char* name, int type) {
  // Each of these setters looks only in the current frame and answers false when the name is not
  // there.
  Var* v = i->callframe ? find_in(i->callframe, name) : nullptr;
  if (!v) return false;
  v->type = type;
  return true;
}

bool korvaSetVarSize(interp* i, const char* name, long size) {
  Var* v = i->callframe ? find_in(i->callframe, name) : nullptr;
  if (!v) return false;
  v->length = size;
  return true;
}

bool korvaSetVarPointer(interp* i, const char* name, int flag) {
  Var* v = i->callframe ? find_in(i->callframe, name) : nullptr;
  if (!v) return false;
  v->pointer = static_cast<uint8_t>(flag ? 1 : 0);
  return true;
}

uint64_t korvaNextStamp() {
  // Stamps only have to differ; a list changes hands with its interpreter's thread.
  static std::atomic<uint64_t> next{0};
  // fetch_add returns the old count, so the first stamp handed out is 1.
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A "(" anywhere after the first character makes an element name: "a(" counts, "(x" does not.
bool korvaIsElementName(const char* name) { return name[0] && std::strchr(name + 1, '(') != nullptr; }

int korvaAccessVar(interp* i, const char* name, const char* value, int report) {
  // A null value means a read; a text value is wrapped once and shared by the set.
  if (!value) return korvaAccessVarValue(i, name, nullptr, report);
  korva::Value v(value);
  return korvaAccessVarValue(i, name, &v, report);
}

namespace {

// `element`: whether the name names an array element, when the caller knows (-1: it does not).
int access_var_value(interp* i, const char* name, const korva::Value* given, int report, korvaVarCache* cache,
                     int element = -1) {
  if (!name || !*name) return KORVA_ERROR;
  // The length limit is checked only when the text is already written, so an integer value without
  // its text is not turned into text just for this check.
  if (given && given->has_text() && given->size() > i->max_value_bytes) {
    if (report) return korvaError(i, "set", "Value for '%s' longer than %zu bytes", name, i->max_value_bytes);
    return KORVA_ERROR;
  }
  // With element = -1 the name's text decides; the Value overload passes 1 or 0 from the name's
  // form instead.
  if (element < 0 ? korvaIsElementName(name) : element)
    return access_element(i, name, given, report);
  Var* v = cache ? korvaGetVarCached(i, name, *cache) : get_var(i, name, -1, nullptr);
  if (given) {
    if (!v) {
      // A missing variable is created through korvaSetVarValue, in the current frame or the global
      // one for "::"; the result becomes the given value.
      if (korvaSetVarValue(i, name, *given) != KORVA_OK) {
        if (report) korvaError(i, "set", "Unexpected error");
        return KORVA_ERROR;
      }
      korvaSetResult(i, *given);
      return KORVA_OK;
    }
    const korva::Value& text = *given;
    if (v->type == VT_AUTO && v->link && v->link->type == VT_ARRAY && v->has_element_key) {
      if (store_through_element_link(i, v, text) != KORVA_OK) return KORVA_ERROR;
      korvaSetResult(i, text);
      return KORVA_OK;
    }
    // Setting an unlinked dictionary drops its table and key and turns it back into a plain auto
    // variable that then takes the value.
    if (v->type == VT_DICTIONARY && !v->link) {
      v->own_table.reset();
      v->type = VT_AUTO;
      v->value.clear();
      v->has_element_key = false;
      v->element_key.clear();
    }
    // Pointer and constant auto variables fall through to the "not handled" error below.
    if (v->type == VT_AUTO && !v->pointer && !v->constant) {
      if (v->link) write_through(v->link, text);
      v->value = text;  // shared, not copied
      v->length = kValueLength;
      v->modified = 1;
      korvaSetResult(i, v->value);
      return KORVA_OK;
    }
    const char* type = v->constant ? "const" : korvaVarTypeName(v->type);
    if (report) korvaError(i, "set", "Variable '%s', object type '%s' not handled", name, type);
    korvaSetResult(i, "", 0);
    return KORVA_ERROR;
  }
  if (v) {
    switch (v->type) {
      case VT_AUTO:
        // A pointer variable reads as empty text.
        if (v->pointer) korvaSetResult(i, "", 0);
        else korvaSetResult(i, v->value);
        return KORVA_OK;
      case VT_STRUCT:
        // Struct, array and stack variables read as fixed placeholder text, not their contents.
        korvaSetResult(i, "<struct>");
        return KORVA_OK;
      case VT_ARRAY:
        korvaSetResult(i, "<array>");
        return KORVA_OK;
      case VT_STACK:
        korvaSetResult(i, "<stack>");
        return KORVA_OK;
      case VT_DICTIONARY:
        korvaSetResult(i, v->value);
        return KORVA_OK;
      case VT_FIELD: {
        std::string text;
        // A field whose text cannot be read from its block still reads successfully, as empty
        // text.
        korvaFieldText(i, v, text);
        korvaSetResult(i, text);
        return KORVA_OK;
      }
      default:
        korvaSetResult(i, "", 0);
        return KORVA_OK;
    }
  }
  // A name with no variable may still be "S.f", a member of a visible struct.
  if (struct_member_text(i, name)) return KORVA_OK;
  if (report) return korvaError(i, "set", "Variable '%s' not found", name);  // the message stays the result
  korvaSetResult(i, "", 0);
  return KORVA_ERROR;
}

}  // namespace

int korvaAccessVarValue(interp* i, const char* name, const korva::Value* given, int report) {
  return access_var_value(i, name, given, report, nullptr);
}

int korvaAccessVarValue(interp* i, const korva::Value& name, const korva::Value* given, int report) {
  const korvaVarNameForm* form = name_form(name);
  if (!form) return access_var_value(i, name.c_str(), given, report, nullptr);
  // The form supplies both the lookup cache and the element answer, so neither is worked out again
  // for a reused name.
  return access_var_value(i, name.c_str(), given, report, &form->cache, form->element ? 1 : 0);
}

const char* korvaResolveVarValue(interp* i, const char* text) {
  if (!text || !*text) return nullptr;
  // Only the first balanced brace group counts: "${x}" resolves "x"; an unclosed "{" falls through
  // to the checks below.
  if (const char* open = std::strchr(text, '{')) {
    int depth = 0;
    for (const char* q = open; *q; ++q) {
      if (*q == '{') ++depth;
      else if (*q == '}' && --depth == 0) {
        std::string inner(open + 1, static_cast<size_t>(q - open - 1));
        return korvaResolveVarValue(i, inner.c_str());
      }
    }
  }
  if (text[0] == '$') {
    // Each leading "$" adds one level of indirection: with a = "b", "$$a" resolves "$a" to "b" and
    // then reads variable b.
    const char* v = korvaResolveVarValue(i, text + 1);
    if (!v) return nullptr;
    // The name is copied first because the next read replaces i->result, which v points into.
    std::string name = v;
    if (korvaAccessVar(i, name.c_str(), nullptr, 0) != KORVA_OK) return nullptr;
    // The answer points into i->result and holds only until the result changes; every failure
    // answers null, with nothing reported.
    return i->result.c_str();
  }
  if (korvaAccessVar(i, text, nullptr, 0) != KORVA_OK) return nullptr;
  return i->result.c_str();
}

Callframe* korvaPushCallFrame(interp* i) {
  std::unique_ptr<Callframe> f;
  // A spare frame from korvaDropCallFrame is reused before a new one is made.
  if (i->spare_frames.empty()) {
    f = std::make_unique<Callframe>();
  } else {
    f = std::move(i->spare_frames.back());
    i->spare_frames.pop_back();
  }
  f->parent = i->callframe;
  // The first frame pushed gets level 0 and later becomes the global frame; each frame after it is
  // one level deeper than the current frame.
  f->level = i->callframe ? i->callframe->level + 1 : 0;
  Callframe* raw = f.get();
  // i->frames owns the frame; callframe is only a pointer to it.
  i->frames.push_back(std::move(f));
  i->callframe = raw;
  return raw;
}

bool VarList::erase(Var* v) {
  // Searches from the newest record, so of two records with one name the newer goes first.
  for (size_t k = records_.size(); k-- > 0;) {
    if (records_[k].get() != v) continue;
    auto it = indexed_ ? index_.find(v->name) : index_.end();
    // The index is changed only when it points at this record; erasing an older record with the
    // same name leaves the index as it was.
    if (it != index_.end() && it->second == v) {
      index_.erase(it);
      // An older record of the same name, if any, is found again.
      for (size_t j = k; j-- > 0;) {
        if (records_[j]->name == v->name) {
          index_[records_[j]->name] = records_[j].get();
          break;
        }
      }
    }
    records_.erase(records_.begin() + static_cast<long>(k));
    // A new stamp makes every korvaVarCache that holds this list search again.
    stamp_ = korvaNextStamp();
    return true;
  }
  return false;
}

Var* korvaAddVar(Callframe* f, const char* name, const korva::Value& value) {
  auto v = std::make_unique<Var>();
  v->name = name;
  v->value = value;
  // The record takes the frame's level, which korvaReadLink compares to tell a foreign link.
  v->level = f->level;
  v->modified = 1;
  return f->variables.push_back(std::move(v));
}

Var* korvaMakeLink(interp* i, const char* local, Var* target) {
  Var* v = korvaAddVar(i->callframe, local, target->value);
  // Type and flags are copied so checks on the link see what kind of variable it stands for; the
  // value is a snapshot that each read refreshes.
  v->type = target->type;
  v->length = target->length;
  v->pointer = target->pointer;
  v->constant = target->constant;
  v->is_static = target->is_static;
  v->link = target;
  return v;
}

Var* korvaMakeElementLink(interp* i, const char* local, Var* array, const std::string& key,
                          const korva::Value& value) {
  // An element link keeps the default type and the given value; reads fetch the element from the
  // array by element_key.
  Var* v = korvaAddVar(i->callframe, local, value);
  v->link = array;
  v->has_element_key = true;
  v->element_key = key;
  return v;
}

// Every frame is searched; each link to the target, element links included, becomes an empty
// unlinked auto variable.
void korvaForgetLinksTo(interp* i, Var* target) {
  for (auto& f : i->frames) {
    for (auto& v : f->variables) {
      if (v->link != target) continue;
      v->link = nullptr;
      v->has_element_key = false;
      v->element_key.clear();
      v->type = VT_AUTO;
      v->value.clear();
    }
  }
}

void korvaReleaseVar(interp* i, Var* v) {
  // Only an unlinked record runs its hook, so a link never releases its target's block; the hook
  // is cleared before the call, so it runs at most once.
  if (!v->link && v->release_hook) {
    auto hook = v->release_hook;
    v->release_hook = nullptr;
    hook(i, v);
  }
}

void korvaDropCallFrame(interp* i) {
  Callframe* f = i->callframe;
  if (!f) return;
  try {
    f->has_procname = false;
    f->procname.clear();
    // Struct roots are released in a first pass and the rest after; a root whose hook ran is
    // skipped in the second pass.
    for (auto& v : f->variables)
      if (v->type == VT_STRUCT) korvaReleaseVar(i, v.get());
    for (auto& v : f->variables) korvaReleaseVar(i, v.get());
    f->variables.clear();
  } catch (...) {
    korvaReportException("korvaDropCallFrame", nullptr);
  }
  // The parent frame becomes current again before the frame is taken out of i->frames.
  i->callframe = f->parent;
  for (size_t k = i->frames.size(); k-- > 0;) {
    if (i->frames[k].get() != f) continue;
    // A handful of emptied frames are kept: a call then allocates no frame.
    constexpr size_t kSpareFrames = 16;
    // At most 16 emptied frames are kept, with argc, argv and parent reset; otherwise erasing the
    // slot destroys the frame.
    if (i->spare_frames.size() < kSpareFrames) {
      f->argc = 0;
      f->argv = nullptr;
      f->parent = nullptr;
      i->spare_frames.push_back(std::move(i->frames[k]));
    }
    i->frames.erase(i->frames.begin() + static_cast<long>(k));
    break;
  }
}

