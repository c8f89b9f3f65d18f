/*
 * Implements ItemList's lookups, inserts and removals over one vector of owned items that mixes
 * string-keyed and value-keyed entries. The private scans index_of and index_of_value return the
 * first match from the head, and find, find_value, remove and remove_value are built on them.
 * add_key and append_value check for an existing key before appending. Allocation failures while
 * making an item are caught and reported as null or false.
 */
#include "support/item_list.h"

#include <new>
#include <utility>

#include "support/ascii_compare.h"

namespace korva {

long ItemList::index_of(const char* key, long n) const {
  if (!key) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = *items_[i];
    // Only string-keyed items are compared, so a plain-keyed item is never matched here.
    if (item.key_type == kString && text_equal(item.key_str.c_str(), key, n, ignore_case_))
      return static_cast<long>(i);
  }
  return -1;
}

long ItemList::index_of_value(intptr_t v) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->key_type == kPlain && items_[i]->key_val == v) return static_cast<long>(i);
  return -1;
}

ItemList::Item* ItemList::find(const char* key, long n) const {
  long i = index_of(key, n);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

ItemList::Item* ItemList::add_key(const char* key) {
  if (!key) return nullptr;
  // An existing key is handed back as it is, so set_string and set_value overwrite its value
  // instead of adding a second item.
  if (Item* found = find(key)) return found;
  try {
    auto item = std::make_unique<Item>();
    item->key_str = key;
    items_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return items_.back().get();
}

bool ItemList::set_string(const char* key, const char* value) {
  if (!key || !value || !*value) return false;
  std::string copy;
  try {
    copy = value;  // before add_key, so a failure here leaves no new key behind
  } catch (const std::bad_alloc&) {
    return false;
  }
  Item* item = add_key(key);
  if (!item) return false;
  item->value_type = kString;
  // Swapping moves the already-made copy in without a further allocation that could fail after the
  // key was added.
  item->value_str.swap(copy);
  item->value_val = 0;
  return true;
}

bool ItemList::set_value(const char* key, intptr_t value) {
  Item* item = add_key(key);
  if (!item) return false;
  item->value_type = kPlain;
  item->value_val = value;
  // Swapping with an empty temporary releases the old string's storage, not just its contents.
  std::string().swap(item->value_str);
  return true;
}

const char* ItemList::get_string(const char* key) const {
  const Item* item = find(key);
  return item && item->value_type == kString ? item->value_str.c_str() : nullptr;
}

intptr_t ItemList::get_value(const char* key) const {
  const Item* item = find(key);
  return item && item->value_type == kPlain ? item->value_val : 0;
}

ItemList::Item* ItemList::append_value(intptr_t v) {
  if (index_of_value(v) >= 0) return nullptr;
  try {
    auto item = std::make_unique<Item>();
    item->key_type = kPlain;
    item->key_val = v;
    items_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return items_.back().get();
}

ItemList::Item* ItemList::find_value(intptr_t v) const {
  long i = index_of_value(v);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

ItemList::Item* ItemList::item_at(long i) const {
  if (i < 0 || i >= count()) return nullptr;
  return items_[static_cast<size_t>(i)].get();
}

int ItemList::remove(const char* key, long n) {
  long i = index_of(key, n);
  if (i < 0) return 0;
  // Erasing keeps the order of the rest, and other Item* stay valid because items are held by
  // pointer; only the removed one dangles.
  items_.erase(items_.begin() + i);
  return 1;
}

int ItemList::remove_value(intptr_t v) {
  long i = index_of_value(v);
  if (i < 0) return 0;
  items_.erase(items_.begin() + i);
  return 1;
}

void ItemList::clear() { items_.clear(); }

void ItemList::clear_and_mark() {
  clear();
  // clear() never resets cleared_, so the mark stays set once made.
  cleared_ = true;
}

}  // namespace korva
