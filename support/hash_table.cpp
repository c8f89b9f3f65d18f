#include "support/hash_table.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "support/ascii_compare.h"
#include "support/md5.h"
#include "support/str_format.h"

namespace korva {

namespace {

constexpr long kDefaultBuckets = 250;
constexpr long kDefaultGrowStep = 100;
constexpr double kDefaultLoadLimit = 2.5;
// Small tables are left alone: resizing them costs more than the chains do.
constexpr long kMinResizable = 200;
constexpr long kMinShrunk = 100;
constexpr double kShrinkBelow = 1.0;

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

const std::string& rule() {
  static const std::string line = std::string(70, '-') + "\n";
  return line;
}

}  // namespace

namespace {

// What one digest byte adds to the hash: its two hex digits, each folded in
// as h = (h << 1) ^ digit, i.e. (h << 2) ^ (high digit << 1) ^ low digit.
struct ByteFold {
  uint16_t of[256];
  constexpr ByteFold() : of() {
    constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b)
      of[b] = static_cast<uint16_t>((static_cast<unsigned>(kHex[b >> 4]) << 1) ^ static_cast<unsigned>(kHex[b & 15]));
  }
};
constexpr ByteFold kByteFold;

}  // namespace

uint32_t hash_table::hash_of(const char* key, size_t len) {
  unsigned char digest[16];
  md5(key, len, digest);
  uint32_t h = 0;
  for (unsigned char byte : digest) h = (h << 2) ^ kByteFold.of[byte];
  return h;
}

// The bucket of a hash in a table of `buckets` buckets. Table sizes fit in 32
// bits, and the 32-bit division is the cheaper one on every resize.
static unsigned long bucket_index(uint32_t h, long buckets) {
  if (static_cast<unsigned long>(buckets) <= UINT32_MAX) return h % static_cast<uint32_t>(buckets);
  return h % static_cast<unsigned long>(buckets);
}

unsigned long hash_table::bucket_of(const char* key, size_t len, long buckets) {
  if (buckets < 1) return 0;
  return bucket_index(hash_of(key, len), buckets);
}

hash_table::hash_table() : hash_table(kDefaultBuckets) {}

hash_table::hash_table(long buckets, bool binary) : is_binary_(binary) {
  allocate(buckets < 1 ? kDefaultBuckets : buckets);
}

hash_table::~hash_table() { free_nodes(); }

bool hash_table::allocate(long buckets) {
  try {
    table_ = std::make_unique<Node*[]>(static_cast<size_t>(buckets));
  } catch (const std::bad_alloc&) {
    return false;
  }
  table_size_ = buckets;
  return true;
}

// Set's placement rule: head of an empty bucket, otherwise straight after the head.
inline void hash_table::place(Node* node, Node*& head, Placed& c) {
  if (!head) {
    head = node;
    node->next = nullptr;
    node->chain_count = 1;
    ++c.used;
  } else {
    node->next = head->next;
    node->chain_count = 0;
    head->next = node;
    if (++head->chain_count > c.depth) c.depth = head->chain_count;
  }
  ++c.count;
}

void hash_table::link(Node* node, unsigned long bucket) {
  Placed c{used_buckets_, bucket_count_, max_depth_};
  place(node, table_[bucket], c);
  used_buckets_ = c.used;
  bucket_count_ = c.count;
  max_depth_ = c.depth;
}

bool hash_table::set(const char* key, const char* value, bool resize) {
  if (is_binary_) return false;
  return insert(key, value, 0, resize);
}

bool hash_table::set_binary(const char* key, intptr_t value, bool resize) {
  if (!is_binary_) return false;
  return insert(key, nullptr, value, resize);
}

namespace {

// The index's hash: the key's bytes, those after the first with ASCII letters
// folded to lower case, so that every key find() could answer for a given key
// hashes alike (FNV-1a, then a final mix for the low bits the slots use).
uint32_t fold_hash(const char* key, size_t len) {
  uint32_t h = 2166136261u;
  for (size_t k = 0; k < len; ++k)
    h = (h ^ static_cast<unsigned char>(k ? ascii_lower(key[k]) : key[k])) * 16777619u;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  return h ^ (h >> 13);
}

bool same_key(const hash_table::Node& n, const char* key, size_t len) {
  return n.key.size() == len && std::memcmp(n.key.data(), key, len) == 0;
}

}  // namespace

bool hash_table::index_reserve() {
  size_t slots = index_ ? index_mask_ + 1 : 0;
  if (static_cast<size_t>(index_used_ + 1) * 3 <= slots * 2) return true;
  size_t grown = slots ? slots * 2 : 16;
  std::unique_ptr<Slot[]> old(std::move(index_));
  index_.reset(new (std::nothrow) Slot[grown]());
  if (!index_) {
    index_ = std::move(old);
    return false;
  }
  index_mask_ = grown - 1;
  for (size_t k = 0; k < slots; ++k)
    if (old[k].node) index_put(old[k]);
  return true;
}

void hash_table::index_put(Slot slot) {
  size_t at = slot.fold & index_mask_;
  while (index_[at].node) at = (at + 1) & index_mask_;
  index_[at] = slot;
}

void hash_table::index_add(Node* node) {
  index_put(Slot{node, node->fold});
  ++index_used_;
}

void hash_table::index_remove(const Node* node) {
  size_t hole = node->fold & index_mask_;
  while (index_[hole].node != node) hole = (hole + 1) & index_mask_;
  // Later slots of the run move back into the hole unless that would put them
  // before their own home slot.
  for (size_t at = (hole + 1) & index_mask_; index_[at].node; at = (at + 1) & index_mask_) {
    size_t home = index_[at].fold & index_mask_;
    bool home_after_hole = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (home_after_hole) continue;
    index_[hole] = index_[at];
    hole = at;
  }
  index_[hole].node = nullptr;
  --index_used_;
}

hash_table::Node* hash_table::index_exact(const char* key, size_t len, uint32_t fold) const {
  if (!index_) return nullptr;
  for (size_t at = fold & index_mask_; index_[at].node; at = (at + 1) & index_mask_)
    if (index_[at].fold == fold && same_key(*index_[at].node, key, len)) return index_[at].node;
  return nullptr;
}

// The stored key is found through the index. A new node waits; the resize
// check a set makes first is counted, to be made when the node is placed.
bool hash_table::insert(const char* key, const char* value, intptr_t binary_value, bool resize) {
  if (!table_ || !key) return false;
  if (resize && waiting_checks_ < LONG_MAX) ++waiting_checks_;
  size_t len = std::strlen(key);
  uint32_t fold = fold_hash(key, len);
  try {
    if (Node* n = index_exact(key, len, fold)) {
      if (is_binary_) {
        n->binary_value = binary_value;
      } else {
        std::string copy(value ? value : "");
        n->value.swap(copy);
        n->has_value = true;
      }
      return true;
    }
    if (!index_reserve()) return false;
    auto node = std::make_unique<Node>();
    node->key.assign(key, len);
    node->fold = fold;
    if (is_binary_) {
      node->binary_value = binary_value;
    } else if (value) {
      node->value = value;
      node->has_value = true;
    }
    Node* n = node.release();
    n->chain_count = waiting_checks_;
    waiting_checks_ = 0;
    (waiting_tail_ ? waiting_tail_->next : waiting_head_) = n;
    waiting_tail_ = n;
    index_add(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++total_nodes_;
  return true;
}

void hash_table::run_checks(long checks) {
  for (; checks > 0; --checks) {
    Resize how = resize_direction();
    if (how == Resize::kNone) return;  // and so would every further check
    resize(how);
  }
}

void hash_table::place_waiting() {
  Node* n = waiting_head_;
  waiting_head_ = waiting_tail_ = nullptr;
  while (n) {
    Node* next = n->next;
    run_checks(n->chain_count);
    n->hash = hash_of(n->key.data(), n->key.size());
    unsigned long bucket = bucket_index(n->hash, table_size_);
    // Only a fresh head keeps a null value as null; elsewhere null reads "".
    if (!is_binary_ && table_[bucket]) n->has_value = true;
    n->placed = true;
    link(n, bucket);
    n = next;
  }
  run_checks(waiting_checks_);
  waiting_checks_ = 0;
}

// The node find answers is the first in the chain of the key's bucket that
// equals the key but for the case of its later letters. When the index holds
// only one such node and its key is this very key, it is in that chain and no
// other node of the chain can come before it: the chains are not needed.
hash_table::Node* hash_table::find(const char* key) const {
  if (!table_ || !key) return nullptr;
  size_t len = std::strlen(key);
  uint32_t fold = fold_hash(key, len);
  Node* only = nullptr;
  bool several = false;
  if (index_) {
    for (size_t at = fold & index_mask_; index_[at].node; at = (at + 1) & index_mask_) {
      Node* n = index_[at].node;
      if (index_[at].fold != fold || n->key[0] != key[0] || !text_equal(n->key.c_str(), key, 0, true)) continue;
      if (only) {
        several = true;
        break;
      }
      only = n;
    }
  }
  if (!only) return nullptr;
  // A waiting node stored with a null value learns whether it stays null when placed.
  if (!several && same_key(*only, key, len) && (only->placed || only->has_value || is_binary_)) return only;
  settle();
  for (Node* n = table_[bucket_of(key, len, table_size_)]; n; n = n->next)
    if (n->key[0] == key[0] && text_equal(n->key.c_str(), key, 0, true)) return n;
  return nullptr;
}

bool hash_table::get(const char* key, const char** value) const {
  const Node* n = find(key);
  if (value) *value = (n && !is_binary_ && n->has_value) ? n->value.c_str() : nullptr;
  return n != nullptr;
}

bool hash_table::remove(const char* key) {
  if (!table_ || !key) return false;
  settle();
  Node** head = &table_[bucket_of(key, std::strlen(key), table_size_)];
  Node* prev = nullptr;
  for (Node* n = *head; n; prev = n, n = n->next) {
    if (!text_equal(n->key.c_str(), key, 0, ignore_case_)) continue;
    if (!prev) {
      *head = n->next;
      if (n->next)
        n->next->chain_count = n->chain_count - 1;
      else
        --used_buckets_;
    } else {
      prev->next = n->next;
      --(*head)->chain_count;
    }
    index_remove(n);
    delete n;
    --total_nodes_;
    --bucket_count_;
    return true;
  }
  return false;
}

hash_table::Resize hash_table::resize_direction() const {
  if (!table_ || table_size_ < kMinResizable || used_buckets_ <= 0 || table_size_ >= 2 * used_buckets_)
    return Resize::kNone;
  // The nodes in the chains: the check is made as of its set, before the
  // nodes that came later are placed.
  double load = static_cast<double>(bucket_count_) / static_cast<double>(used_buckets_);
  if (load > load_limit_) return Resize::kGrow;
  if (load < kShrinkBelow) return Resize::kShrink;
  return Resize::kNone;
}

void hash_table::resize(Resize how) {
  long new_size = how == Resize::kShrink ? table_size_ / 2 : table_size_ + grow_step_;
  if (how == Resize::kShrink && new_size < kMinShrunk) new_size = kMinShrunk;
  long old_size = table_size_;
  std::unique_ptr<Node*[]> old = std::move(table_);
  if (!allocate(new_size)) {  // keep working at the old size
    table_ = std::move(old);
    return;
  }
  // Every node placed again, in chain order, with the counters kept in
  // locals: a resize of a big table places every node.
  Node** table = table_.get();
  Placed c{0, 0, 0};
  for (long b = 0; b < old_size; ++b) {
    for (Node* n = old[b]; n;) {
      Node* next = n->next;
      place(n, table[bucket_index(n->hash, new_size)], c);
      n = next;
    }
  }
  used_buckets_ = c.used;
  bucket_count_ = c.count;
  max_depth_ = c.depth;
}

void hash_table::free_nodes() {
  for (Node* n = waiting_head_; n;) {
    Node* next = n->next;
    delete n;
    n = next;
  }
  waiting_head_ = waiting_tail_ = nullptr;
  waiting_checks_ = 0;
  index_.reset();
  index_mask_ = 0;
  index_used_ = 0;
  used_buckets_ = total_nodes_ = bucket_count_ = max_depth_ = 0;
  if (!table_) return;
  for (long b = 0; b < table_size_; ++b) {
    for (Node* n = table_[b]; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    table_[b] = nullptr;
  }
}

void hash_table::clear() {
  settle();  // the buckets stay as the sets so far have grown them
  free_nodes();
}

void hash_table::destroy() {
  free_nodes();
  table_.reset();
  table_size_ = 0;
  grow_step_ = kDefaultGrowStep;
  load_limit_ = kDefaultLoadLimit;
  ignore_case_ = true;
}

bool hash_table::exists(const char* key, const char** value, bool ignore_case) const {
  settle();
  if (value) *value = nullptr;
  if (is_binary_ || !key) return false;
  for (long b = 0; b < table_size_; ++b)
    for (const Node* n = table_[b]; n; n = n->next)
      if (text_equal(n->key.c_str(), key, 0, ignore_case)) {
        if (value) *value = n->has_value ? n->value.c_str() : nullptr;
        return true;
      }
  return false;
}

const char* hash_table::find_by_value(const char* text, bool ignore_case, long n, long k) const {
  settle();
  if (is_binary_ || !text || k < 0) return nullptr;
  for (long b = 0; b < table_size_; ++b)
    for (const Node* node = table_[b]; node; node = node->next)
      if (text_equal(node->has_value ? node->value.c_str() : "", text, n, ignore_case) && k-- == 0)
        return node->key.c_str();
  return nullptr;
}

void hash_table::keys(std::vector<std::string>& out) const {
  out.clear();
  try {
    out.reserve(static_cast<size_t>(total_nodes_));
    for_each([&](const Node& n) { out.push_back(n.key); });
  } catch (const std::bad_alloc&) {
    std::vector<std::string>().swap(out);
  }
}

void hash_table::values(std::vector<std::string>& out) const {
  out.clear();
  if (is_binary_) return;
  try {
    out.reserve(static_cast<size_t>(total_nodes_));
    for_each([&](const Node& n) { out.push_back(n.value); });
  } catch (const std::bad_alloc&) {
    std::vector<std::string>().swap(out);
  }
}

void hash_table::keys_and_values(std::vector<std::string>& keys, std::vector<std::string>& values) const {
  keys.clear();
  values.clear();
  if (is_binary_) return;
  try {
    keys.reserve(static_cast<size_t>(total_nodes_));
    values.reserve(static_cast<size_t>(total_nodes_));
    for_each([&](const Node& n) {
      keys.push_back(n.key);
      values.push_back(n.value);
    });
  } catch (const std::bad_alloc&) {
    std::vector<std::string>().swap(keys);
    std::vector<std::string>().swap(values);
  }
}

void hash_table::trim_values(int mode, const char* chars) {
  settle();
  if (is_binary_ || mode < 0 || mode > 2) return;
  if (!chars) chars = "\t ";
  for (long b = 0; b < table_size_; ++b)
    for (Node* n = table_[b]; n; n = n->next) {
      if (!n->has_value) continue;
      std::string& v = n->value;
      if (mode != 1) v.erase(v.find_last_not_of(chars) + 1);  // npos + 1 == 0 clears
      if (mode != 2) v.erase(0, v.find_first_not_of(chars));  // npos erases all
    }
}

std::string hash_table::statistics() const {
  settle();
  constexpr int kRows = 11;  // chain lengths 0..9, then 10 and over together
  long rows[kRows] = {};
  long used = 0, total_len = 0;
  for (long b = 0; b < table_size_; ++b) {
    long len = 0;
    for (const Node* n = table_[b]; n; n = n->next) ++len;
    if (len) ++used;
    total_len += len;
    ++rows[len < kRows - 1 ? len : kRows - 1];
  }
  std::string out;
  try {
    append_format(out, "%li entries in table, %li bucket(s) (%.2f%% use)\n", bucket_count_, table_size_,
                  table_size_ ? 100.0 * static_cast<double>(used) / static_cast<double>(table_size_) : 0.0);
    long counted = 0;
    for (long i = 0; i < kRows; ++i) {
      long total = i < kRows - 1 ? i * rows[i] : total_len - counted;
      counted += total;
      append_format(out, "Buckets with %2li or more entries: %li\t(Total: %li)\n", i, rows[i], total);
    }
    append_format(out, "Mean search distance per entry: %.2f\n",
                  used ? static_cast<double>(total_len) / static_cast<double>(used) : 0.0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  return out;
}

std::string hash_table::dump(long limit, bool html, bool quiet, bool (*should_stop)()) const {
  settle();
  std::string out;
  try {
    if (html) out += "<pre>\n";
    if (!quiet) {
      out += rule();
      append_format(out, "hash_table object:0x%lx size:%li\n", address(table_.get()), table_size_);
      out += rule();
    }
    long end = (limit <= 0 || limit > table_size_) ? table_size_ : limit;
    long found = 0;
    for (long b = 0; b < end; ++b) {
      if (should_stop && should_stop()) break;
      const Node* head = table_[b];
      if (!head) continue;
      ++found;
      if (!quiet)
        append_format(out, "Bucket(%li) Node: 0x%lx chained nodes:%li\n", b, address(head), head->chain_count);
      long i = 0;
      for (const Node* n = head; n; n = n->next, ++i) {
        if (quiet) {
          if (is_binary_)
            append_format(out, "%.30s %li\n", n->key.c_str(), static_cast<long>(n->binary_value));
          else
            append_format(out, "%.30s %.40s\n", n->key.c_str(), n->value.c_str());
          continue;
        }
        append_format(out, "   %li: 0x%lx key:'%s' => ", i, address(n), n->key.c_str());
        if (is_binary_)
          append_format(out, "%li\n", static_cast<long>(n->binary_value));
        else if (!n->has_value)
          out += "'[null]'\n";
        else
          append_format(out, n->value.size() > 20 ? "'%-.30s...'\n" : "'%-.30s'\n", n->value.c_str());
      }
    }
    if (!quiet) {
      out += "\nHash Table Statistics:\n";
      append_format(out, "Root size:%li Found:%li (%.2f%%) Max depth:%li Nodes:%li\n", table_size_, found,
                    table_size_ ? 100.0 * static_cast<double>(found) / static_cast<double>(table_size_) : 0.0,
                    max_depth_, bucket_count_);
      out += rule();
    }
    if (html) out += "</pre>\n";
  } catch (const std::bad_alloc&) {
    return {};
  }
  return out;
}

std::string hash_table::information(long limit) const {
  settle();
  std::string out;
  try {
    if (!table_) {
      append_format(out, "table:\t\tNULL\ntable size:\t%li\n", table_size_);
      return out;
    }
    append_format(out, "table array:\t0x%lx\n", address(table_.get()));
    append_format(out, "table size:\t%li\n", table_size_);
    append_format(out, "bucket_count:\t%li\n", bucket_count_);
    append_format(out, "total nodes:\t%li\n", total_nodes_);
    append_format(out, "max_depth:\t%li\n", max_depth_);
    append_format(out, "is_binary:\t%s\n", is_binary_ ? "True" : "False");
    append_format(out, "ignore_case:\t%s\n", ignore_case_ ? "True" : "False");
    long end = limit > table_size_ ? table_size_ : limit;
    for (long b = 0; b < end; ++b) {
      const Node* head = table_[b];
      append_format(out, "root node: %li->0x%lx '%.40s'\n", b, address(head), head ? head->key.c_str() : "");
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  return out;
}

}  // namespace korva
