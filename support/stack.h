// Stack: a fixed-capacity stack of owned strings or of plain values. There is no
// growth: a full stack refuses further pushes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

class Stack {
 public:
  Stack() = default;
  ~Stack() = default;

  // Capacity below 1 means 100 (and defaulted() becomes true). Returns false
  // when the slots cannot be allocated (or could never all exist); the stack is
  // then left empty with capacity 0. Slots are reserved as pushes need them.
  // Replaces whatever the stack held before.
  bool create(long capacity, bool owns_strings, const char* name = "stack");

  // Owning stacks only; s non-empty. Returns the index stored at, or -1 (full,
  // empty s, non-owning stack, out of memory). On overflow prints, when
  // verbose, "Stack(%s)::pushstr(%s) Overflow at %li (%li)\n" (name, s, count,
  // capacity) to stderr.
  long pushstr(const char* s);
  // The same for any text, the empty one included: scripts may push empty
  // values, and popping must give them back unchanged.
  long push_text(std::string_view s);
  // Non-owning stacks only: -2 on an owning stack, -1 when full (or out of
  // memory), else the index.
  long push(intptr_t value);

  // String stacks: the top string, removed; nullopt when empty.
  std::optional<std::string> popstr();
  // Value stacks: the top value, removed; 0 when empty.
  intptr_t pop();
  const char* peekstr() const;          // null when empty
  intptr_t peek() const;                // 0 when empty
  const char* itemstr(long i) const;    // null outside 0..count-1
  intptr_t item(long i) const;          // 0 outside 0..count-1

  long count() const { return count_; }
  long capacity() const { return capacity_; }
  bool is_empty() const { return count_ == 0; }
  bool defaulted() const { return defaulted_; }
  bool owns_strings() const { return owns_strings_; }
  void set_verbose(bool v) { verbose_ = v; }

  void clear();     // drops every item, count 0
  void destroy();   // drops the slots too; capacity 0

 private:
  std::vector<std::string> strings_;    // owning stacks
  std::vector<intptr_t> values_;        // non-owning stacks
  bool defaulted_ = false;
  long capacity_ = 0;
  long count_ = 0;
  bool owns_strings_ = false;
  bool verbose_ = false;
  std::string name_;
};

}  // namespace korva
