/*
 * Implements Stack over two vectors, only one of which is used, as chosen by create's
 * owns_strings; count_ tracks the items and capacity_ caps them. Memory is reserved in steps by
 * room_for_one rather than all at create, so a large capacity costs little until pushes reach it;
 * clear keeps the reserved memory and destroy releases it.
 */
#include "support/stack.h"

#include <new>
#include <stdexcept>

#include "support/diagnostics.h"

namespace korva {

namespace {

constexpr long kDefaultCapacity = 100;
// Slots are reserved on demand so a generous capacity costs nothing until used.
constexpr size_t kFirstReserve = 16;

// Makes room for one more slot without letting the vector's own doubling
// reserve past the stack's capacity. Throws std::bad_alloc like reserve().
template <class V>
void room_for_one(V& v, long capacity) {
  // For capacity 100 the reserves go 16, 32, 64 and then 100 rather than 128; callers check count
  // against capacity first, so the clamp never falls below size + 1.
  if (v.size() < v.capacity()) return;
  size_t want = v.capacity() < kFirstReserve ? kFirstReserve : v.capacity() * 2;
  if (want > static_cast<size_t>(capacity)) want = static_cast<size_t>(capacity);
  v.reserve(want);
}

}  // namespace

bool Stack::create(long capacity, bool owns_strings, const char* name) {
  destroy();
  defaulted_ = capacity < 1;
  if (defaulted_) capacity = kDefaultCapacity;
  // A capacity the vector could never hold fails at once instead of on some later push.
  size_t limit = owns_strings ? strings_.max_size() : values_.max_size();
  if (static_cast<unsigned long>(capacity) > limit) return false;
  try {
    name_ = name ? name : "stack";
    size_t first = static_cast<size_t>(capacity) < kFirstReserve ? static_cast<size_t>(capacity) : kFirstReserve;
    if (owns_strings)
      strings_.reserve(first);
    else
      values_.reserve(first);
  } catch (const std::bad_alloc&) {
    // Leaves capacity 0, so every later push is refused until create succeeds.
    destroy();
    return false;
  }
  capacity_ = capacity;
  owns_strings_ = owns_strings;
  return true;
}

long Stack::pushstr(const char* s) {
  if (!s || !*s) return -1;
  return push_text(s);
}

long Stack::push_text(std::string_view s) {
  if (!owns_strings_) return -1;
  if (count_ >= capacity_) {
    if (verbose_) {
      report_diagnostic("Stack(" + name_ + ")::pushstr(" + std::string(s) + ") Overflow at " +
                        std::to_string(count_) + " (" + std::to_string(capacity_) + ")\n");
    }
    return -1;
  }
  try {
    room_for_one(strings_, capacity_);
    strings_.emplace_back(s);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Post-increment returns the slot just filled, e.g. 0 for the first push.
  return count_++;
}

long Stack::push(intptr_t value) {
  if (owns_strings_) return -2;
  if (count_ >= capacity_) return -1;
  try {
    room_for_one(values_, capacity_);
    values_.push_back(value);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return count_++;
}

std::optional<std::string> Stack::popstr() {
  if (!owns_strings_ || count_ == 0) return std::nullopt;
  // Moves the string out before pop_back destroys the slot.
  std::optional<std::string> top(std::move(strings_.back()));
  strings_.pop_back();
  --count_;
  return top;
}

intptr_t Stack::pop() {
  if (owns_strings_ || count_ == 0) return 0;
  intptr_t top = values_.back();
  values_.pop_back();
  --count_;
  return top;
}

// On an empty stack count_ - 1 is -1, which itemstr rejects.
const char* Stack::peekstr() const { return itemstr(count_ - 1); }

intptr_t Stack::peek() const { return item(count_ - 1); }

const char* Stack::itemstr(long i) const {
  if (!owns_strings_ || i < 0 || i >= count_) return nullptr;
  return strings_[static_cast<size_t>(i)].c_str();
}

intptr_t Stack::item(long i) const {
  if (owns_strings_ || i < 0 || i >= count_) return 0;
  return values_[static_cast<size_t>(i)];
}

void Stack::clear() {
  strings_.clear();
  values_.clear();
  count_ = 0;
}

void Stack::destroy() {
  // Swapping with an empty vector releases the reserved memory, which clear keeps.
  std::vector<std::string>().swap(strings_);
  std::vector<intptr_t>().swap(values_);
  count_ = 0;
  capacity_ = 0;
  defaulted_ = false;
}

}  // namespace korva
