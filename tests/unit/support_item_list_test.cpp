/*
 * Checks ItemList, a keyed list whose lookups follow or ignore case as chosen at construction. It
 * covers find by a whole key or by a byte prefix, string and plain values stored under keys, items
 * keyed by an integer value, and removal and clearing. Each test builds its own lists, so no state
 * passes between tests. The find cases all run against the same two keys, "abc" then "ABC", in
 * that order.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/item_list.h"

namespace korva {
namespace {

TEST(ItemList, FindMatchesCaseAndPrefixAsAsked) {
  struct Case {
    bool ignore_case;
    const char* key;
    // A zero n compares whole keys. A positive n compares only the first n bytes, so "abz" with n
    // 2 matches "abc". "ab" with n 3 fails because the key ends before the third byte.
    long n;
    const char* want;  // key of the item found, null for none
  } cases[] = {
      {false, "abc", 0, "abc"},
      {false, "ABC", 0, "ABC"},
      {false, "ab", 0, nullptr},
      {false, "abz", 2, "abc"},   // first n bytes only
      {false, "ab", 3, nullptr},  // a shorter key does not match a longer one
      {true, "aBc", 0, "abc"},    // first match in list order
      {true, "ABCD", 3, "abc"},
      {true, "xyz", 0, nullptr},
      {true, nullptr, 0, nullptr},
  };
  for (const auto& c : cases) {
    ItemList list(c.ignore_case);
    list.add_key("abc");
    list.add_key("ABC");
    const ItemList::Item* item = list.find(c.key, c.n);
    SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + (c.ignore_case ? " nocase" : ""));
    if (!c.want) {
      EXPECT_EQ(item, nullptr);
    } else {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->key_str, c.want);
    }
  }
  // With case ignored and a single item, the match is the head pointer itself, so find returns the
  // stored item rather than a new one.
  ItemList nocase(true);
  nocase.add_key("ABC");
  EXPECT_EQ(nocase.find("abc"), nocase.head());
}

TEST(ItemList, SetAndGetTypedValues) {
  ItemList list;
  EXPECT_TRUE(list.set_string("name", "first"));
  EXPECT_TRUE(list.set_string("name", "second"));
  EXPECT_TRUE(list.set_value("size", 42));
  EXPECT_EQ(list.count(), 2);
  EXPECT_STREQ(list.get_string("name"), "second");
  EXPECT_EQ(list.get_value("size"), 42);
  EXPECT_EQ(list.get_value("name"), 0);      // other kind of value
  EXPECT_EQ(list.get_string("size"), nullptr);
  EXPECT_EQ(list.get_string("missing"), nullptr);

  EXPECT_TRUE(list.set_value("name", 7));    // a value replaces a string
  EXPECT_EQ(list.head()->value_type, ItemList::kPlain);
  EXPECT_EQ(list.get_string("name"), nullptr);

  // Refused values change nothing, not even by adding the key.
  EXPECT_FALSE(list.set_string("size", ""));
  EXPECT_FALSE(list.set_string("new", nullptr));
  EXPECT_FALSE(list.set_string(nullptr, "v"));
  // After the three refusals there are still only "name" and "size".
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.get_value("size"), 42);
  EXPECT_EQ(list.find("new"), nullptr);

  // A new key gets an item with no value, placed at the tail. Adding the same key again returns
  // that item instead of adding a second.
  ItemList::Item* bare = list.add_key("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->value_type, ItemList::kNone);
  EXPECT_EQ(list.add_key("bare"), bare);
  EXPECT_EQ(list.tail(), bare);
}

TEST(ItemList, ValueKeysAreUniqueAndItemsStayPut) {
  int members[3];
  ItemList list;
  // The pointer's bits become the item's key, so its key type is plain. Appending the same number
  // again is refused with null.
  ItemList::Item* first = list.append_value(reinterpret_cast<intptr_t>(&members[0]));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key_type, ItemList::kPlain);
  EXPECT_EQ(list.append_value(reinterpret_cast<intptr_t>(&members[0])), nullptr);
  EXPECT_EQ(list.count(), 1);
  for (int i = 0; i < 1000; ++i) list.add_key(("k" + std::to_string(i)).c_str());
  EXPECT_EQ(list.item_at(0), first);  // still the same item after many appends
  EXPECT_EQ(list.find_value(reinterpret_cast<intptr_t>(&members[0])), first);
  EXPECT_EQ(list.find("0"), nullptr);  // value keys are not string keys
  // The value item holds index 0, so the 1000 string items fill indexes 1 to 1000 and the last is
  // "k999". Indexes past the end or below zero give null.
  EXPECT_EQ(list.item_at(1000)->key_str, "k999");
  EXPECT_EQ(list.item_at(1001), nullptr);
  EXPECT_EQ(list.item_at(-1), nullptr);
}

TEST(ItemList, RemoveAndClear) {
  ItemList list(true);
  list.add_key("alpha");
  list.append_value(5);
  list.add_key("beta");
  list.add_key("gamma");
  // With case ignored, "BETA" removes "beta". The return is the number of items removed, and 0
  // when nothing matched.
  EXPECT_EQ(list.remove("BETA"), 1);
  EXPECT_EQ(list.remove("beta"), 0);
  // Only the first 3 bytes, "gam", are compared, so "gamma" goes.
  EXPECT_EQ(list.remove("gamxx", 3), 1);
  EXPECT_EQ(list.remove_value(6), 0);
  EXPECT_EQ(list.remove_value(5), 1);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.head(), list.tail());
  EXPECT_EQ(list.head()->key_str, "alpha");

  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.head(), nullptr);
  // A plain clear empties the list without setting cleared(); only clear_and_mark sets it.
  EXPECT_FALSE(list.cleared());
  list.add_key("x");
  list.clear_and_mark();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.cleared());
}

}  // namespace
}  // namespace korva
