// The array element store: array variables keep their elements in a
// hash_table held by the variable record.
#include <cstring>
#include <new>

#include "interp/korva.h"
#include "support/hash_table.h"

namespace {

// Used both when a plain variable is turned into an array and when an element set creates a new
// array.
constexpr long kDefaultBuckets = 250;

// The record whose table holds the elements: a link's target, or the record.
Var* storage_of(Var* v) { return v->link ? v->link : v; }

// Gives the record (the owner of the storage) a fresh element table.
bool make_array(Var* v, bool static_flag, bool nocase) {
  // With nothrow new, a failed allocation leaves null and the caller reports the error. On
  // success, the new table replaces any table the record owned before.
  std::unique_ptr<korva::hash_table> table(new (std::nothrow) korva::hash_table(kDefaultBuckets, false));
  if (!table) return false;
  v->own_table = std::move(table);
  v->type = VT_ARRAY;
  v->value = "<array>";
  v->is_static = static_flag ? 1 : 0;
  v->nocase = nocase ? 1 : 0;
  return true;
}

}  // namespace

// Refuses a name that already exists by answering nullptr. Otherwise it makes a plain variable
// valued "<array>" and then gives it a table with `buckets` buckets. is_static is left for the
// caller to set.
Var* korvaArrayCreate(interp* i, const char* name, long buckets, bool nocase) {
  if (korvaGetVar(i, name, -1)) return nullptr;
  if (set_var(i, name, "<array>") != KORVA_OK) return nullptr;
  Var* v = korvaGetVar(i, name, -1);
  v->own_table.reset(new (std::nothrow) korva::hash_table(buckets, false));
  if (!v->own_table) return nullptr;
  v->type = VT_ARRAY;
  v->nocase = nocase ? 1 : 0;
  return v;
}

int korvaArrayElementSet(interp* i, const char* name, const char* key, const char* value, bool static_flag,
                         bool nocase) {
  if (!name || !*name || !key || !*key) return KORVA_ERROR;
  if (!korvaSpendBudget(i, "array")) return KORVA_ERROR;
  Var* v = korvaGetVar(i, name, -1);
  // Converts only a VT_AUTO variable that is not already a link to an array. An existing array, or
  // a link to one, goes straight to the store.
  if (v && v->type == VT_AUTO && !(v->link && v->link->type == VT_ARRAY)) {
    // A plain variable becomes an array; through a link, the target does.
    Var* target = storage_of(v);
    if (set_var(i, name, "<array>") != KORVA_OK || !make_array(target->owner(), static_flag, nocase)) {
      // A global-qualified name is shown without its "::", so "::a" appears as "a".
      const char* shown = (name[0] == ':' && name[1] == ':') ? name + 2 : name;
      korvaErrorf(i, "Unexpected error setting array %s(%s)", shown, key);
      return KORVA_ERROR;
    }
    // When `v` is a link, the link record is marked as an array too, not only its target.
    if (v != target) v->type = VT_ARRAY;
  } else if (!v) {
    v = korvaArrayCreate(i, name, kDefaultBuckets, nocase);
    if (!v) return KORVA_ERROR;
    v->is_static = static_flag ? 1 : 0;
  }
  // Elements always live in the link target's table, so writing through a link changes the linked
  // array.
  Var* array = storage_of(v);
  if (array->constant) {
    korvaErrorf(i, "Can't assign to const array '%s'", array->name.c_str());
    return KORVA_ERROR;
  }
  // The table can still be missing, for example when a conversion or creation failed to allocate
  // one.
  if (!array->table()) return KORVA_ERROR;
  if (!korvaArraySet(i, array, key, value)) {
    korvaErrorf(i, "array set: Failed to update element");
    return KORVA_ERROR;
  }
  array->modified = 1;
  return KORVA_OK;
}

bool korvaArraySet(interp* i, Var* array, const char* key, const char* value) {
  if (!array || !array->table()) return false;
  // A value longer than max_value_bytes is refused, and a null value is stored as "".
  if (value && std::strlen(value) > i->max_value_bytes) return false;
  return array->table()->set(key, value ? value : "", true);
}

bool korvaArrayGet(interp*, Var* array, const char* key, std::string& value) {
  if (!array || !array->table() || !key || !*key) return false;
  const char* v = nullptr;
  // A nocase array looks the key up without regard to case through exists(..., true). Other arrays
  // use an exact get. A null or empty key is never found.
  bool found = array->nocase ? array->table()->exists(key, &v, true) : array->table()->get(key, &v);
  if (!found) return false;
  value = v ? v : "";
  return true;
}

bool korvaArrayUnset(interp*, Var* array, const char* key) {
  if (!array || !array->table()) return false;
  return array->table()->remove(key);
}
