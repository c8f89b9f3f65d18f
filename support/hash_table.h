// hash_table: string keys to string values (or, in binary mode, to plain values
// owned elsewhere). Buckets are chained; a key's bucket comes from the MD5 digest
// of its bytes, so iteration order (bucket order, then chain order) is fixed by
// the keys alone. Stores the elements of array and dictionary variables.
//
// The chains are what every report and every walk shows, but a lookup rarely
// needs them: each node is also in an index by a cheap hash of its key, and a
// new node waits in a list of its own until something reads the chains. Then
// the waiting nodes are placed in the order they came, with the resize checks
// their sets made in between, so the chains, the table size and the counters
// come out exactly as if every set had placed its node at once. A table that
// is only written and read by key never computes a digest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korva {

class hash_table {
 public:
  class Node {
    friend class hash_table;
    // What a resize reads and writes comes first (one cache line per node).
    Node* next = nullptr;  // the chain; while waiting, the list of waiting nodes
    long chain_count = 0;  // head node: nodes in the chain; waiting: resize checks before it
    uint32_t hash = 0;     // hash_of(key), once placed: a resize re-buckets without rehashing
    uint32_t fold = 0;     // the index's hash of the key
    bool placed = false;   // in a chain (else waiting)

   public:
    bool has_value = false;     // false: the value is null
    std::string key;
    std::string value;          // string mode
    intptr_t binary_value = 0;  // binary mode
  };

  hash_table();                                   // 250 buckets, string mode
  // buckets < 1 -> 250. When the bucket array cannot be allocated the table is
  // left without buckets (table_size() 0) and every set returns 0.
  explicit hash_table(long buckets, bool binary = false);
  ~hash_table();
  hash_table(const hash_table&) = delete;
  hash_table& operator=(const hash_table&) = delete;

  // True on success; false without buckets, with a null key, or out of memory
  // (the table is then left as it was). value null: null in a new head node, else
  // the empty string. With `resize` the table may grow or shrink first.
  // set() is for string tables and set_binary() for binary ones; each returns
  // false on the other kind.
  bool set(const char* key, const char* value, bool resize = false);
  bool set_binary(const char* key, intptr_t value, bool resize = false);
  // The node for key: the first in its bucket's chain with the same first byte
  // and the rest equal ignoring ASCII case.
  Node* find(const char* key) const;
  // True and the value (null when stored null, and always null for binary
  // tables) when found; false and null otherwise.
  bool get(const char* key, const char** value = nullptr) const;
  // True when a node was removed. Keys compare ignoring case when ignore_case().
  bool remove(const char* key);
  // Full scan for a key (exact or ignoring case); false for binary tables.
  bool exists(const char* key, const char** value = nullptr, bool ignore_case = false) const;
  // Key of the k-th (from 0) node whose value equals text (or its first n
  // bytes when n > 0); a null value counts as "". Null for binary tables.
  const char* find_by_value(const char* text, bool ignore_case, long n, long k) const;
  // These replace the contents of `out` with copies in iteration order; a null
  // value copies as "". values() and keys_and_values() give nothing for
  // binary tables. Out of memory leaves the outputs empty.
  void keys(std::vector<std::string>& out) const;
  void values(std::vector<std::string>& out) const;
  void keys_and_values(std::vector<std::string>& keys, std::vector<std::string>& values) const;
  // mode 0 trims both ends, 1 the left, 2 the right; other modes do nothing.
  // chars null means TAB and space. Binary tables are left alone.
  void trim_values(int mode, const char* chars = "\t ");
  void clear();     // drops every entry, keeps the buckets
  void destroy();   // drops entries and buckets: no set succeeds afterwards

  // Reports, returned as text for the console layer to print (empty when out
  // of memory). dump() covers the first `limit` buckets (all when limit <= 0);
  // information() lists the heads of the first `limit` buckets (none when
  // limit <= 0).
  std::string statistics() const;
  // should_stop (may be null) is polled per bucket: the user pressed Escape.
  std::string dump(long limit, bool html, bool quiet, bool (*should_stop)() = nullptr) const;
  std::string information(long limit) const;

  // Places every waiting node in its chain now (every reader of the chains
  // does this first). Nodes wait only after a set, which a table defined
  // const cannot have had, so the cast never writes to a const object.
  void settle() const {
    if (waiting_head_ || waiting_checks_) const_cast<hash_table*>(this)->place_waiting();
  }
  // Nodes in the chain that head starts (head as given by for_each or find).
  long chain_count(const Node& head) const {
    settle();
    return head.chain_count;
  }

  // Visits every node in iteration order (bucket order, then chain order).
  template <class F> void for_each(F f) const {
    settle();
    for (long b = 0; b < table_size_; ++b)
      for (Node* n = table_[b]; n; n = n->next) f(*n);
  }

  long size() const { return total_nodes_; }        // entries
  long table_size() const { return settle(), table_size_; }  // buckets
  long used_buckets() const { return settle(), used_buckets_; }
  long bucket_count() const { return settle(), bucket_count_; }
  long max_depth() const { return settle(), max_depth_; }
  long node_size() const { return node_size_; }
  bool is_binary() const { return is_binary_; }
  bool ignore_case() const { return ignore_case_; }
  void set_ignore_case(bool v) { ignore_case_ = v; }

  // The bucket a key goes to in a table of `buckets` buckets (0 when buckets < 1).
  static unsigned long bucket_of(const char* key, size_t len, long buckets);
  // The 32-bit value bucket_of() reduces: folded from the key's MD5 hex digits.
  static uint32_t hash_of(const char* key, size_t len);

 private:
  enum class Resize { kNone, kGrow, kShrink };
  // The counters a placement keeps: used buckets, placed nodes, deepest chain.
  struct Placed {
    long used, count, depth;
  };
  static void place(Node* node, Node*& head, Placed& c);
  struct Slot {
    Node* node;     // null: free
    uint32_t fold;  // node->fold, so a probe reads no node that cannot match
  };

  bool allocate(long buckets);
  Resize resize_direction() const;
  void resize(Resize how);
  // Set's placement rule: head of an empty bucket, otherwise straight after the
  // head. Keeps the chain, used-bucket, bucket_count and depth counters.
  void link(Node* node, unsigned long bucket);
  bool insert(const char* key, const char* value, intptr_t binary_value, bool resize);
  void free_nodes();
  // settle(): the waiting nodes in order, each after the checks its set made.
  void place_waiting();
  void run_checks(long checks);
  // The index: open addressing with linear probing on Slot::fold.
  bool index_reserve();  // room for one more node; false when out of memory
  void index_put(Slot slot);  // into the first free slot from its home, uncounted
  void index_add(Node* node);
  void index_remove(const Node* node);
  Node* index_exact(const char* key, size_t len, uint32_t fold) const;

  std::unique_ptr<Node*[]> table_;
  std::unique_ptr<Slot[]> index_;
  size_t index_mask_ = 0;  // slots - 1
  long index_used_ = 0;
  Node* waiting_head_ = nullptr;
  Node* waiting_tail_ = nullptr;
  long waiting_checks_ = 0;  // resize checks made since the last waiting node came
  long used_buckets_ = 0;
  long total_nodes_ = 0;
  long table_size_ = 0;
  long bucket_count_ = 0;
  long max_depth_ = 0;
  long grow_step_ = 100;
  long node_size_ = 16;
  double load_limit_ = 2.5;
  bool ignore_case_ = true;
  bool is_binary_ = false;
};

}  // namespace korva
