// ItemList: a small ordered list of typed key/value items. Keys are either owned
// strings or plain pointer-sized values (struct member lists key their items by
// the address of the member record). Lookups are linear: these lists stay short
// and their order is part of what they mean.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korva {

class ItemList {
 public:
  // Key and value kinds. The numbers are the ones stored records use.
  static constexpr int kNone = 0;     // value only: no value set
  static constexpr int kPlain = 3;    // a plain pointer-sized value, not owned
  static constexpr int kString = 30;  // an owned string

  struct Item {
    int key_type = kString;
    std::string key_str;    // kString keys
    intptr_t key_val = 0;   // kPlain keys
    int value_type = kNone;
    std::string value_str;  // kString values
    intptr_t value_val = 0; // kPlain values
  };

  explicit ItemList(bool ignore_case = false) : ignore_case_(ignore_case) {}

  // First item with a string key equal to `key` (whole keys when n <= 0, else
  // the first n bytes), ignoring ASCII case when the list says so. Null when
  // none or key is null.
  Item* find(const char* key, long n = 0) const;

  // The item with that string key, appended (with no value) when missing.
  // Null for a null key or when out of memory.
  Item* add_key(const char* key);

  // Add the key, then replace its value. A null or empty string value is
  // refused: false, and the list is left exactly as it was. False also for a
  // null key or when out of memory (again with nothing changed).
  bool set_string(const char* key, const char* value);
  bool set_value(const char* key, intptr_t value);

  // The value under that string key: null / 0 when the key is missing or its
  // value is of the other kind.
  const char* get_string(const char* key) const;
  intptr_t get_value(const char* key) const;

  // Appends an item keyed by the plain value v. Null, with nothing added, when
  // an item with that value key exists already (or out of memory).
  Item* append_value(intptr_t v);
  Item* find_value(intptr_t v) const;

  // The i-th item from the head, or null.
  Item* item_at(long i) const;

  // Removes the first matching item (string key, compared as find() does, or
  // plain value key). 1 when one was removed, 0 when none matched.
  int remove(const char* key, long n = 0);
  int remove_value(intptr_t v);

  void clear();
  void clear_and_mark();  // clear, and remember that the list was cleared

  long count() const { return static_cast<long>(items_.size()); }
  Item* head() const { return items_.empty() ? nullptr : items_.front().get(); }
  Item* tail() const { return items_.empty() ? nullptr : items_.back().get(); }
  bool ignore_case() const { return ignore_case_; }
  void set_ignore_case(bool v) { ignore_case_ = v; }
  bool cleared() const { return cleared_; }

  // Visits the items from head to tail.
  template <class F> void for_each(F f) const {
    for (const auto& item : items_) f(*item);
  }

 private:
  long index_of(const char* key, long n) const;
  long index_of_value(intptr_t v) const;

  // Items are held by pointer so that the Item* handed out survive appends.
  std::vector<std::unique_ptr<Item>> items_;
  bool ignore_case_ = false;
  bool cleared_ = false;
};

}  // namespace korva
