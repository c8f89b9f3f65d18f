// A script value: its text, shared by reference count and copied only when
// someone changes a shared one, and beside the text, once asked for, a form
// parsed from it (an integer, a list of values, a parsed script ...).
//
// The text is the truth. A parsed form is a cache: it is made on demand, kept
// in step by the few changes that know how (appending a list element), and
// dropped by every other change. A value made from a form (an integer result)
// gets its text when someone first reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace korva {

class Value;

// A form that another layer attaches to a value (a parsed script, a resolved
// command). The value owns it and drops it with every change of its text.
struct ValueForm {
  virtual ~ValueForm() = default;
};

class Value {
 public:
  Value() = default;
  Value(std::string_view text);  // NOLINT: every text is a value
  Value(const char* text) : Value(std::string_view(text ? text : "")) {}  // NOLINT
  Value(const std::string& text) : Value(std::string_view(text)) {}      // NOLINT
  Value(std::string&& text);                                              // NOLINT
  // A value that is an integer; its text ("%li") is made when first read.
  static Value of_int(int64_t v);
  // A list value whose list form is given with its text. The caller promises
  // that the element reader gives back exactly `elements` from `text`, closes
  // every group and meets no quote before a line end (list_append_read
  // answers this for each element it writes).
  static Value of_list(std::string text, std::vector<Value> elements);

  Value(const Value& o) noexcept : rep_(o.rep_) {
    if (rep_) ++rep_->refs;
  }
  Value(Value&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  Value& operator=(const Value& o) noexcept {
    if (o.rep_) ++o.rep_->refs;
    release();
    rep_ = o.rep_;
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      release();
      rep_ = o.rep_;
      o.rep_ = nullptr;
    }
    return *this;
  }
  ~Value() { release(); }

  // ---- The text ----
  const std::string& text() const {
    if (!rep_) return empty_text();
    if (!rep_->has_text) make_text();
    return rep_->text;
  }
  const char* c_str() const { return text().c_str(); }
  size_t size() const { return text().size(); }
  bool empty() const { return !rep_ || (rep_->has_text ? rep_->text.empty() : false); }
  operator const std::string&() const { return text(); }  // NOLINT
  std::string_view view() const { return text(); }
  bool operator==(std::string_view t) const { return view() == t; }

  // ---- Changes (the value is unshared first; forms are dropped) ----
  Value& operator=(std::string_view t);
  Value& operator=(const char* t) { return *this = std::string_view(t ? t : ""); }
  Value& operator=(const std::string& t) { return *this = std::string_view(t); }
  Value& operator=(std::string&& t);
  void assign(const char* t, size_t n) { *this = std::string_view(t, n); }
  void assign(const char* t) { *this = t; }
  void clear() { *this = std::string_view(); }
  // The text to change in place; the caller's change drops every form.
  std::string& edit();
  Value& operator+=(std::string_view t) {
    edit().append(t);
    return *this;
  }
  void shrink_to_fit() {
    if (rep_ && rep_->refs == 1) rep_->text.shrink_to_fit();
  }

  // Makes this value the integer `v` (in place when it is not shared).
  void set_int(int64_t v);
  // Whether the text is written out already (an integer's may not be yet).
  bool has_text() const { return !rep_ || rep_->has_text; }
  // Whether another holder shares this value (a change would copy it).
  bool shared() const { return rep_ && rep_->refs > 1; }
  // Whether two values are the same shared value (not merely equal text).
  bool same(const Value& o) const { return rep_ == o.rep_; }

  // ---- Forms ----
  // The integer this value's text is the canonical decimal writing of (no
  // blanks, no "+", no leading zeros, no "-0"), read once and kept. Every
  // reading rule of the language gives exactly this integer for such text;
  // other texts answer false and the caller reads the text by its own rule.
  bool int_form(int64_t& out) const {
    if (rep_ && rep_->int_state == kIntYes) return out = rep_->integer, true;
    return read_int_form(out);
  }
  // The list form: the elements as the element reader splits the text, made
  // once and kept until the text changes.
  const std::vector<Value>& list() const;
  // Whether the reader met a closing quote directly before a line end while
  // making the list form (some commands refuse such lists).
  bool list_quote_before_line_end() const {
    list();
    return rep_ && rep_->quote_before_line_end;
  }
  // Appends one list element in place (amortised O(1) when the value is not
  // shared), keeping the text and a list form already made in step.
  void list_append(const Value& element);
  // A form another layer attached, or null; attaching replaces any other.
  template <class T>
  const T* form() const {
    if (!rep_ || !rep_->other) return nullptr;
    const ValueForm& f = *rep_->other;
    return typeid(f) == typeid(T) ? static_cast<const T*>(&f) : nullptr;
  }
  void set_form(std::shared_ptr<const ValueForm> f) const;

 private:
  enum : uint8_t { kNoInt = 0, kIntYes = 1, kIntNo = 2 };
  struct Rep {
    long refs = 1;
    bool has_text = true;
    uint8_t int_state = kNoInt;
    int64_t integer = 0;
    std::string text;
    std::unique_ptr<std::vector<Value>> elements;
    bool well_formed = false;  // the text the elements were read from closes every group
    bool quote_before_line_end = false;
    std::shared_ptr<const ValueForm> other;
    Rep* next_free = nullptr;  // in the thread's list of records kept for reuse
  };
  static const std::string& empty_text() {
    static const std::string empty;  // never changed
    return empty;
  }
  bool read_int_form(int64_t& out) const;

 public:
  struct RepPool;  // the records a thread keeps for reuse (value.cpp)

 private:
  static Value fresh_int(int64_t v);  // of_int's value of its own
  static Rep* new_rep();
  static void free_rep(Rep* r) noexcept;
  void release() noexcept {
    if (rep_ && --rep_->refs == 0) free_rep(rep_);
    rep_ = nullptr;
  }
  // A rep of its own with the text, forms dropped.
  Rep* own_text();
  void make_text() const;

  Rep* rep_ = nullptr;  // null: the empty text
};


}  // namespace korva
