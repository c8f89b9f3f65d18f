/*
 * Checks hash_table, a chained table that picks a key's bucket from the MD5 hex digest of the key,
 * through its calls and its text reports. The helpers recompute the bucket rule the slow way,
 * collect keys in iteration order, and check size, used buckets, chain counts and max depth
 * against the nodes for_each actually visits. One-bucket tables make chain order visible: the
 * first key heads its chain and each later key goes straight after the head. Further tests cover
 * case folding, value scans, trimming, binary values, the resize rule, clear and destroy. A random
 * run shows that deferred placement of nodes changes no lookup or report.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/hash_table.h"
#include "support/md5.h"

namespace korva {
namespace {

// The bucket rule written out the slow way, from the hex digest text.
unsigned long reference_bucket(const std::string& key, long buckets) {
  // Folds the 32 hex characters one at a time, doubling the running value and XOR-ing in the
  // character, then takes the result modulo the bucket count. uint32_t keeps only the low 32 bits
  // as the doubling shifts bits out.
  std::string hex = md5_hex(key.data(), key.size());
  uint32_t h = 0;
  for (char c : hex) h = (h * 2) ^ static_cast<unsigned char>(c);
  return h % static_cast<unsigned long>(buckets);
}

unsigned long bucket(const std::string& key, long buckets) {
  return hash_table::bucket_of(key.c_str(), key.size(), buckets);
}

std::vector<std::string> keys_of(const hash_table& t) {
  std::vector<std::string> out;
  t.keys(out);
  return out;
}

// Counters must agree with what the chains actually hold. Returns the longest
// chain (max_depth may exceed it: removals never lower it).
long expect_consistent(const hash_table& t) {
  // used counts chains met, nodes the nodes in them, and longest the longest chain. Every listed
  // key must also be found by find.
  long used = 0, nodes = 0, longest = 0;
  for (const auto& key : keys_of(t)) EXPECT_NE(t.find(key.c_str()), nullptr) << key;
  // Iteration visits chains whole, in bucket order: group nodes by bucket.
  long current = -1, len = 0;
  const hash_table::Node* head = nullptr;
  // Closes the chain being counted: the head's chain_count must equal the nodes actually visited
  // before the totals are updated. The empty run before the first node adds nothing.
  auto close_chain = [&] {
    if (len) {
      EXPECT_EQ(t.chain_count(*head), len) << "chain headed by " << head->key;
      ++used;
      nodes += len;
      if (len > longest) longest = len;
    }
  };
  t.for_each([&](const hash_table::Node& n) {
    long b = static_cast<long>(bucket(n.key, t.table_size()));
    // A change of bucket marks a new chain, which relies on iteration keeping each chain's nodes
    // together.
    if (b != current) {
      close_chain();
      current = b;
      len = 0;
      head = &n;
    }
    ++len;
  });
  close_chain();
  EXPECT_EQ(used, t.used_buckets());
  EXPECT_EQ(nodes, t.size());
  // bucket_count is expected to equal size, so it counts nodes rather than buckets.
  EXPECT_EQ(t.bucket_count(), t.size());
  // max_depth is checked only for chains longer than one, since a table with a single node reports
  // max_depth 0.
  if (longest > 1) {
    EXPECT_GE(t.max_depth(), longest);
  }
  return longest;
}

// Addresses differ from run to run: "0x" and its hex digits become "0x@".
std::string without_addresses(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // Also turns the 0x0 printed for a null pointer into 0x@.
    if (s.compare(i, 2, "0x") == 0) {
      out += "0x@";
      i += 2;
      while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
    } else {
      out += s[i++];
    }
  }
  return out;
}

TEST(HashTable, BucketComesFromFoldedHexDigest) {
  struct Case {
    const char* key;
    long buckets;
    unsigned long want;
  } cases[] = {{"abc", 250, 150}, {"", 250, 171}, {"key", 250, 10}, {"Key", 250, 95},
               {"abc", 7, 4},     {"key", 7, 0},   {"abc", 0, 0}};
  // Zero buckets gives bucket 0 rather than a division by zero.
  for (const auto& c : cases) EXPECT_EQ(bucket(c.key, c.buckets), c.want) << c.key << " " << c.buckets;
  // 500 generated keys, with 0 to 69 trailing z's, must land in the same bucket out of 997 as the
  // slow rule gives.
  for (int i = 0; i < 500; ++i) {
    std::string key = "k" + std::to_string(i * 7919) + std::string(static_cast<size_t>(i % 70), 'z');
    ASSERT_EQ(bucket(key, 997), reference_bucket(key, 997)) << key;
  }
}

// One bucket puts every key in the same chain, which makes chain order visible.
TEST(HashTable, ChainReadsHeadThenNewestToOldest) {
  hash_table t(1);
  for (const char* k : {"a", "b", "c", "d"}) ASSERT_EQ(t.set(k, k), 1);
  // a stays the head and each later key goes right after it, so reading gives a, then d, c, b.
  // chain_count on the head and max_depth both see all 4.
  EXPECT_EQ(keys_of(t), (std::vector<std::string>{"a", "d", "c", "b"}));
  EXPECT_EQ(t.chain_count(*t.find("a")), 4);
  EXPECT_EQ(t.max_depth(), 4);
  EXPECT_EQ(t.used_buckets(), 1);
  expect_consistent(t);
}

TEST(HashTable, SetReplacesAndNullValuesDependOnPlacement) {
  hash_table t(1);
  const char* v = nullptr;
  ASSERT_EQ(t.set("head", nullptr), 1);
  EXPECT_EQ(t.get("head", &v), 1);
  EXPECT_EQ(v, nullptr);  // a new head keeps null

  ASSERT_EQ(t.set("other", nullptr), 1);
  EXPECT_EQ(t.get("other", &v), 1);
  EXPECT_STREQ(v, "");    // a new node after the head reads ""

  ASSERT_EQ(t.set("head", nullptr), 1);
  t.get("head", &v);
  EXPECT_STREQ(v, "");    // so does a replacement

  ASSERT_EQ(t.set("other", "one"), 1);
  ASSERT_EQ(t.set("other", "two"), 1);
  t.get("other", &v);
  EXPECT_STREQ(v, "two");
  EXPECT_EQ(t.size(), 2);
  expect_consistent(t);

  // A default-sized table keeps one node when the same key is set twice. A miss returns 0 with a
  // null value, and a null key is refused with 0.
  hash_table single;
  single.set("k", "1");
  single.set("k", "2");
  EXPECT_EQ(single.size(), 1);
  EXPECT_EQ(single.used_buckets(), 1);
  EXPECT_EQ(single.get("missing", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(single.set(nullptr, "x"), 0);
}

// Case is folded on every byte but the first: aBC finds abc, Abc does not, and a prefix of the key
// is no match.
TEST(HashTable, FindFoldsCaseAfterTheFirstByte) {
  hash_table t(1);
  t.set("abc", "v");
  EXPECT_NE(t.find("abc"), nullptr);
  EXPECT_NE(t.find("aBC"), nullptr);
  EXPECT_EQ(t.find("Abc"), nullptr);
  EXPECT_EQ(t.find("ab"), nullptr);
  EXPECT_EQ(t.find(nullptr), nullptr);
}

TEST(HashTable, RemoveKeepsChainCounts) {
  hash_table t(1);
  for (const char* k : {"a", "b", "c"}) t.set(k, k);  // chain a, c, b
  ASSERT_EQ(t.remove("a"), 1);                        // the head
  EXPECT_EQ(keys_of(t), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(t.chain_count(*t.find("c")), 2);
  EXPECT_EQ(t.used_buckets(), 1);
  t.set("d", "d");                                    // goes after the new head
  EXPECT_EQ(keys_of(t), (std::vector<std::string>{"c", "d", "b"}));
  ASSERT_EQ(t.remove("b"), 1);                        // not the head
  EXPECT_EQ(t.chain_count(*t.find("c")), 2);
  EXPECT_EQ(t.max_depth(), 3);                        // kept until a rehash
  expect_consistent(t);
  ASSERT_EQ(t.remove("c"), 1);
  ASSERT_EQ(t.remove("d"), 1);                        // last of the bucket
  EXPECT_EQ(t.used_buckets(), 0);
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.bucket_count(), 0);
  EXPECT_EQ(t.remove("d"), 0);
  EXPECT_EQ(t.remove(nullptr), 0);

  t.set("Key", "v");
  // remove follows the ignore_case setting, so with it off KEY misses Key.
  t.set_ignore_case(false);
  EXPECT_EQ(t.remove("KEY"), 0);
  t.set_ignore_case(true);
  EXPECT_EQ(t.remove("KEY"), 1);
}

// The cases place the threshold. Under 200 buckets nothing grows. 1000 keys in 200 or 250 buckets
// add 100 buckets, to 300 and 350. 300 keys in 250 buckets, or 400 keys crowded into at most 100
// of them, leave the size alone.
TEST(HashTable, ResizesOnlyLargeCrowdedTables) {
  struct Case {
    long buckets;
    long keys;
    long only_below;  // keep keys whose bucket is below this (0: any key)
    long want;
  } cases[] = {
      {50, 1000, 0, 50},     // too small to ever resize
      {199, 1000, 0, 199},
      {200, 1000, 0, 300},
      {250, 1000, 0, 350},
      {250, 300, 0, 250},    // most buckets used, chains short
      {250, 400, 100, 250},  // chains long, but at most 100 buckets used
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.buckets) + " buckets, " + std::to_string(c.keys) + " keys");
    hash_table t(c.buckets);
    std::vector<std::string> keys;
    // Keys are generated until enough are kept. With only_below set, a key whose bucket is at or
    // above it is skipped, so chains grow while few buckets are used.
    for (long i = 0; static_cast<long>(keys.size()) < c.keys; ++i) {
      std::string key = "key" + std::to_string(i);
      if (c.only_below && bucket(key, c.buckets) >= static_cast<unsigned long>(c.only_below)) continue;
      ASSERT_EQ(t.set(key.c_str(), (key + "=v").c_str()), 1);
      keys.push_back(key);
    }
    EXPECT_EQ(t.table_size(), c.buckets);  // nothing happens without the flag
    // Only a set whose third argument is true runs the resize check.
    ASSERT_EQ(t.set("trigger", "t", true), 1);
    EXPECT_EQ(t.table_size(), c.want);
    EXPECT_EQ(t.size(), c.keys + 1);
    for (const auto& key : keys) {
      const char* v = nullptr;
      ASSERT_EQ(t.get(key.c_str(), &v), 1) << key;
      EXPECT_EQ(std::string(v), key + "=v");
    }
    EXPECT_EQ(t.max_depth(), expect_consistent(t));  // recounted by the resize
  }

  hash_table small(50);
  // Even with the check on every one of 2000 sets, a 50-bucket table keeps its size.
  for (int i = 0; i < 2000; ++i) small.set(("k" + std::to_string(i)).c_str(), "v", true);
  EXPECT_EQ(small.table_size(), 50);
}

TEST(HashTable, ScansByKeyAndValue) {
  hash_table t(1);
  t.set("n", nullptr);
  t.set("a", "Red");
  t.set("b", "red");
  t.set("c", "reddish");  // chain: n, c, b, a

  struct ByValue {
    const char* text;
    bool ignore_case;
    long n, k;
    const char* want;
  } by_value[] = {
      {"red", false, 0, 0, "b"}, {"red", true, 0, 1, "a"}, {"red", true, 0, 2, nullptr},
      {"red", false, 3, 0, "c"}, {"red", false, 3, 1, "b"}, {"", false, 0, 0, "n"},
      {"red", false, 0, -1, nullptr}, {nullptr, false, 0, 0, nullptr},
  };
  // Matches are counted in chain order n, c, b, a, and the key of match k (from 0) is returned. An
  // n above 0 compares only the first n characters, so with n=3 reddish comes first and red
  // second. ignore_case lets Red follow red, and an empty text matches the null value.
  for (const auto& c : by_value) {
    const char* got = t.find_by_value(c.text, c.ignore_case, c.n, c.k);
    EXPECT_STREQ(got, c.want) << (c.text ? c.text : "(null)") << " n=" << c.n << " k=" << c.k;
  }

  const char* v = "unset";
  // exists minds case unless its third argument is true and sets the value to null on a miss. A
  // key with a null value is reported as present, with value null.
  EXPECT_EQ(t.exists("A", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(t.exists("A", &v, true), 1);
  EXPECT_STREQ(v, "Red");
  EXPECT_EQ(t.exists("n", &v), 1);
  EXPECT_EQ(v, nullptr);

  std::vector<std::string> keys, values = {"stale"};
  // Both calls replace what the vectors held, so stale is gone, and the null value reads as an
  // empty string.
  t.values(values);
  EXPECT_EQ(values, (std::vector<std::string>{"", "reddish", "red", "Red"}));
  t.keys_and_values(keys, values);
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "c", "b", "a"}));
  EXPECT_EQ(values.size(), 4u);
}

TEST(HashTable, TrimValues) {
  struct Case {
    int mode;
    const char* chars;
    const char* in;
    const char* want;
  } cases[] = {
      {0, "\t ", " \tab c\t ", "ab c"}, {1, "\t ", " \tab c\t ", "ab c\t "}, {2, "\t ", " \tab c\t ", " \tab c"},
      {0, "x", "xxaxx", "a"},           {0, nullptr, " \t ", ""},           {7, "\t ", " a ", " a "},
  };
  // Mode 0 trims both ends, 1 the left and 2 the right, while mode 7 leaves the value. A null set
  // still removes spaces and a tab, and a null value stays null in every mode.
  for (const auto& c : cases) {
    hash_table t;
    t.set("k", c.in);
    t.set("null", nullptr);
    t.trim_values(c.mode, c.chars);
    const char* v = nullptr;
    t.get("k", &v);
    EXPECT_STREQ(v, c.want) << "mode " << c.mode << " '" << c.in << "'";
    t.get("null", &v);
    EXPECT_EQ(v, nullptr);
  }
}

TEST(HashTable, BinaryTablesHoldPlainValues) {
  hash_table t(10, true);
  EXPECT_TRUE(t.is_binary());
  // A binary table refuses string sets with 0 and replaces the number when the same key is set
  // again.
  EXPECT_EQ(t.set("s", "text"), 0);
  ASSERT_EQ(t.set_binary("p", 42), 1);
  ASSERT_EQ(t.set_binary("p", 43), 1);
  EXPECT_EQ(t.size(), 1);
  EXPECT_EQ(t.find("p")->binary_value, 43);
  const char* v = "unset";
  // get finds the key but yields no string. exists, value scans and value lists all pass over
  // binary nodes, though keys still lists p.
  EXPECT_EQ(t.get("p", &v), 1);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(t.exists("p"), 0);
  EXPECT_EQ(t.find_by_value("", false, 0, 0), nullptr);
  std::vector<std::string> keys, values;
  t.values(values);
  EXPECT_TRUE(values.empty());
  t.keys_and_values(keys, values);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(keys_of(t), std::vector<std::string>{"p"});

  hash_table strings;
  // A string table refuses set_binary.
  EXPECT_EQ(strings.set_binary("p", 1), 0);
}

TEST(HashTable, ClearDestroyAndUnallocatableTables) {
  hash_table t(0);
  // A bucket count of 0 gives the default 250.
  EXPECT_EQ(t.table_size(), 250);
  for (int i = 0; i < 50; ++i) t.set(std::to_string(i).c_str(), "v");
  // clear empties the chains and counters but keeps the 250 buckets, so a set works straight
  // after.
  t.clear();
  EXPECT_EQ(t.table_size(), 250);
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.used_buckets(), 0);
  EXPECT_EQ(t.bucket_count(), 0);
  EXPECT_EQ(t.max_depth(), 0);
  EXPECT_TRUE(keys_of(t).empty());
  EXPECT_EQ(t.set("again", "v"), 1);

  t.set_ignore_case(false);
  // destroy frees the buckets: size and table size drop to 0, sets fail with 0, and ignore_case is
  // back to true even though it was switched off.
  t.destroy();
  EXPECT_EQ(t.table_size(), 0);
  EXPECT_EQ(t.size(), 0);
  EXPECT_TRUE(t.ignore_case());
  EXPECT_EQ(t.set("k", "v"), 0);
  EXPECT_EQ(t.find("k"), nullptr);
  EXPECT_EQ(t.information(5), "table:\t\tNULL\ntable size:\t0\n");

  hash_table huge(LONG_MAX);  // cannot be allocated: a table without buckets
  EXPECT_EQ(huge.table_size(), 0);
  EXPECT_EQ(huge.set("k", "v"), 0);
}

TEST(HashTable, StatisticsReport) {
  const std::string empty_250 =
      "0 entries in table, 250 bucket(s) (0.00% use)\n"
      "Buckets with  0 or more entries: 250\t(Total: 0)\n"
      "Buckets with  1 or more entries: 0\t(Total: 0)\n"
      "Buckets with  2 or more entries: 0\t(Total: 0)\n"
      "Buckets with  3 or more entries: 0\t(Total: 0)\n"
      "Buckets with  4 or more entries: 0\t(Total: 0)\n"
      "Buckets with  5 or more entries: 0\t(Total: 0)\n"
      "Buckets with  6 or more entries: 0\t(Total: 0)\n"
      "Buckets with  7 or more entries: 0\t(Total: 0)\n"
      "Buckets with  8 or more entries: 0\t(Total: 0)\n"
      "Buckets with  9 or more entries: 0\t(Total: 0)\n"
      "Buckets with 10 or more entries: 0\t(Total: 0)\n"
      "Mean search distance per entry: 0.00\n";
  // Each row below 10 counts buckets whose chain has exactly that many nodes, row 10 takes the
  // rest, and Total sums their nodes.
  EXPECT_EQ(hash_table().statistics(), empty_250);

  // Three buckets: one chain of 12 (the catch-all row), one of 3, one empty.
  hash_table t(3);
  long in0 = 0, in1 = 0;
  // Keys are generated and placed only until bucket 0 holds 12 and bucket 1 holds 3. The rest are
  // skipped, leaving bucket 2 empty.
  for (int i = 0; in0 < 12 || in1 < 3; ++i) {
    std::string key = "s" + std::to_string(i);
    unsigned long b = bucket(key, 3);
    if (b == 0 && in0 < 12) {
      t.set(key.c_str(), "v");
      ++in0;
    } else if (b == 1 && in1 < 3) {
      t.set(key.c_str(), "v");
      ++in1;
    }
  }
  // 2 of 3 buckets in use is 66.67%, and 7.50 equals nodes over used buckets, 15 / 2.
  EXPECT_EQ(t.statistics(),
            "15 entries in table, 3 bucket(s) (66.67% use)\n"
            "Buckets with  0 or more entries: 1\t(Total: 0)\n"
            "Buckets with  1 or more entries: 0\t(Total: 0)\n"
            "Buckets with  2 or more entries: 0\t(Total: 0)\n"
            "Buckets with  3 or more entries: 1\t(Total: 3)\n"
            "Buckets with  4 or more entries: 0\t(Total: 0)\n"
            "Buckets with  5 or more entries: 0\t(Total: 0)\n"
            "Buckets with  6 or more entries: 0\t(Total: 0)\n"
            "Buckets with  7 or more entries: 0\t(Total: 0)\n"
            "Buckets with  8 or more entries: 0\t(Total: 0)\n"
            "Buckets with  9 or more entries: 0\t(Total: 0)\n"
            "Buckets with 10 or more entries: 1\t(Total: 12)\n"
            "Mean search distance per entry: 7.50\n");
}

const std::string kRule = std::string(70, '-') + "\n";

TEST(HashTable, DumpReport) {
  hash_table t(1);
  const std::string v25(25, 'q'), v40 = std::string(30, 'w') + "0123456789";
  t.set("k1", nullptr);
  t.set("k2", "short");
  t.set("k3", v25.c_str());
  t.set("k4", v40.c_str());  // chain: k1, k4, k3, k2
  // In the <pre> report a null value shows as [null]. The 25- and 40-character values both get
  // ..., and the longer one is cut to 30 characters.
  EXPECT_EQ(without_addresses(t.dump(0, true, false)),
            "<pre>\n" + kRule + "hash_table object:0x@ size:1\n" + kRule +
                "Bucket(0) Node: 0x@ chained nodes:4\n"
                "   0: 0x@ key:'k1' => '[null]'\n"
                "   1: 0x@ key:'k4' => '" + std::string(30, 'w') + "...'\n"
                "   2: 0x@ key:'k3' => '" + v25 + "...'\n"
                "   3: 0x@ key:'k2' => 'short'\n"
                "\nHash Table Statistics:\n"
                "Root size:1 Found:1 (100.00%) Max depth:4 Nodes:4\n" + kRule + "</pre>\n");
  // The plain listing prints the key, a space and the whole value, with nothing after the space
  // for null.
  EXPECT_EQ(t.dump(0, false, true), "k1 \nk4 " + v40 + "\nk3 " + v25 + "\nk2 short\n");
  EXPECT_EQ(t.dump(0, false, true, [] { return true; }), "");

  // Limit: only the first buckets are looked at.
  hash_table two(2);
  std::string first, second;
  for (int i = 0; first.empty() || second.empty(); ++i) {
    std::string key = "d" + std::to_string(i);
    (bucket(key, 2) == 0 ? first : second) = key;
  }
  two.set(first.c_str(), "x");
  two.set(second.c_str(), "y");
  // A limit of 1 reaches only bucket 0, while the statistics line still counts both nodes of the
  // 2-bucket table.
  EXPECT_EQ(two.dump(1, false, true), first + " x\n");
  EXPECT_NE(two.dump(1, false, false).find("Root size:2 Found:1 (50.00%) Max depth:0 Nodes:2\n"), std::string::npos);

  hash_table binary(1, true);
  binary.set_binary("p", -7);
  EXPECT_NE(without_addresses(binary.dump(0, false, false)).find("   0: 0x@ key:'p' => -7\n"), std::string::npos);
}

TEST(HashTable, InformationReport) {
  hash_table t(3);
  std::string key;
  // Picks a key for bucket 1 so that root slot 0 stays empty.
  for (int i = 0; key.empty(); ++i)
    if (bucket("i" + std::to_string(i), 3) == 1) key = "i" + std::to_string(i);
  t.set(key.c_str(), "v");
  std::string want =
      "table array:\t0x@\n"
      "table size:\t3\n"
      "bucket_count:\t1\n"
      "total nodes:\t1\n"
      "max_depth:\t0\n"
      "is_binary:\tFalse\n"
      "ignore_case:\tTrue\n";
  EXPECT_EQ(without_addresses(t.information(0)), want);
  // An argument above 0 lists that many root slots from bucket 0, an empty one showing a null
  // address and ''.
  EXPECT_EQ(without_addresses(t.information(2)),
            want + "root node: 0->0x@ ''\nroot node: 1->0x@ '" + key + "'\n");
  EXPECT_NE(t.information(1).find("root node: 0->0x0 ''\n"), std::string::npos);
}

// A table places new nodes in their chains only when something reads the
// chains. Random sets, removals and lookups (keys in case variants, null
// values, sets with and without the resize check, the occasional clear) on one
// table left alone and one settled after every change must agree on every
// lookup, and on every report whenever the first one is read.
TEST(HashTable, WaitingNodesSettleAsIfPlacedAtOnce) {
  struct Case {
    long buckets;
    bool binary;
  } cases[] = {{250, false}, {200, true}, {1, false}};
  const char* prefixes[] = {"k", "key", "kEY", "Key", "KEY", ""};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.buckets) + (c.binary ? " buckets, binary" : " buckets"));
    hash_table lazy(c.buckets, c.binary), settled(c.buckets, c.binary);
    std::mt19937 rng(c.buckets);
    auto agree = [&] {
      EXPECT_EQ(without_addresses(lazy.dump(0, false, false)), without_addresses(settled.dump(0, false, false)));
      EXPECT_EQ(lazy.statistics(), settled.statistics());
      EXPECT_EQ(lazy.size(), settled.size());
    };
    // The loop stops once any expectation has failed, so one mismatch does not flood the output.
    for (int op = 0; op < 6000 && !testing::Test::HasFailure(); ++op) {
      std::string key = prefixes[rng() % 6] + std::to_string(rng() % 1500);
      // 60% sets, one in eight without the resize check and one in ten with a null value. 30%
      // lookups. 8% removals, a quarter of them flipping case folding on both tables first. 1%
      // full comparisons. Now and then a clear, within the first 3000 operations.
      unsigned roll = rng() % 100;
      if (roll < 60) {
        bool check = rng() % 8 != 0;
        std::string value = "v" + std::to_string(op);
        const char* text = rng() % 10 == 0 ? nullptr : value.c_str();
        int a = c.binary ? lazy.set_binary(key.c_str(), op, check) : lazy.set(key.c_str(), text, check);
        int b = c.binary ? settled.set_binary(key.c_str(), op, check) : settled.set(key.c_str(), text, check);
        ASSERT_EQ(a, b) << key;
      } else if (roll < 90) {
        const char *va = "?", *vb = "?";
        ASSERT_EQ(lazy.get(key.c_str(), &va), settled.get(key.c_str(), &vb)) << key;
        ASSERT_EQ(va == nullptr, vb == nullptr) << key;
        if (va) {
          ASSERT_STREQ(va, vb) << key;
        }
        const hash_table::Node *na = lazy.find(key.c_str()), *nb = settled.find(key.c_str());
        ASSERT_EQ(na ? na->key : "-", nb ? nb->key : "-") << key;
      } else if (roll < 98) {
        if (rng() % 4 == 0) {
          lazy.set_ignore_case(!lazy.ignore_case());
          settled.set_ignore_case(lazy.ignore_case());
        }
        ASSERT_EQ(lazy.remove(key.c_str()), settled.remove(key.c_str())) << key;
      } else if (roll < 99) {
        agree();
      } else if (op < 3000 && rng() % 5 == 0) {
        lazy.clear();
        settled.clear();
      }
      // Only settled is settled after each operation; lazy is left alone.
      settled.settle();
    }
    agree();
    // Over 1000 keys at the end shows the tables filled well past the clears. The larger cases
    // must also have resized, while one bucket is too small ever to grow.
    EXPECT_GT(lazy.size(), 1000);
    if (c.buckets >= 200) {
      EXPECT_GT(lazy.table_size(), c.buckets);  // the resize checks were made
    }
  }
}

}  // namespace
}  // namespace korva
