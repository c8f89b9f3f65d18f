#include "interp/value.h"

#include <cassert>
#include <charconv>

#include "support/list_text.h"

namespace korva {

namespace {

// Whether `text` is exactly how an integer is written as a result: an
// optional "-", then digits without a leading zero (a lone "0" aside), within
// 64 bits, and not "-0". Such text reads as that integer under every rule.
bool canonical_int(std::string_view text, int64_t& out) {
  if (text.empty() || text.size() > 20) return false;
  const char* b = text.data();
  const char* e = b + text.size();
  const char* digits = *b == '-' ? b + 1 : b;
  if (digits == e || *digits < '0' || *digits > '9') return false;
  if (*digits == '0' && (digits + 1 != e || digits != b)) return false;
  auto [end, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && end == e;
}

// Records of values that died, kept for the next values this thread makes:
// a loop that makes a number and drops the last one allocates nothing, and a
// list of a few thousand elements that dies gives its records to the next
// one. At most kPooledReps are kept (under a megabyte), never with a big text
// buffer. The list is plain
// thread-local data (no constructor, so reaching it costs nothing); the
// records still in it when the thread ends are freed by `pool_owner`, which
// the first record put in the list brings to life.
constexpr size_t kPooledReps = 8192;
constexpr size_t kPooledTextBytes = 64;

}  // namespace

struct Value::RepPool {
  static thread_local Rep* head;
  static thread_local size_t count;
  static thread_local bool owned;   // pool_owner exists
  static thread_local bool closed;  // pool_owner is gone: records are freed at once
  bool armed = false;
  ~RepPool() {
    closed = true;
    while (head) {
      Rep* r = head;
      head = r->next_free;
      delete r;
    }
    count = 0;
  }
};
thread_local Value::Rep* Value::RepPool::head = nullptr;
thread_local size_t Value::RepPool::count = 0;
thread_local bool Value::RepPool::owned = false;
thread_local bool Value::RepPool::closed = false;

namespace {
thread_local Value::RepPool pool_owner;
}  // namespace

Value::Rep* Value::new_rep() {
  Rep* r = RepPool::head;
  if (!r) return new Rep;
  RepPool::head = r->next_free;
  --RepPool::count;
  r->next_free = nullptr;
  return r;
}

void Value::free_rep(Rep* r) noexcept {
  if (RepPool::closed || RepPool::count >= kPooledReps || r->text.capacity() > kPooledTextBytes) {
    delete r;
    return;
  }
  if (!RepPool::owned) {
    RepPool::owned = true;
    pool_owner.armed = true;
  }
  // Its forms go now (a list's elements may come back to the pool here).
  if (r->elements) r->elements.reset();
  if (r->other) r->other.reset();
  r->text.clear();
  r->refs = 1;
  r->has_text = true;
  r->int_state = kNoInt;
  r->well_formed = false;
  r->quote_before_line_end = false;
  r->next_free = RepPool::head;
  RepPool::head = r;
  ++RepPool::count;
}

Value::Value(std::string_view text) {
  if (text.empty()) return;
  rep_ = new_rep();
  rep_->text.assign(text.data(), text.size());
}

Value::Value(std::string&& text) {
  if (text.empty()) return;
  rep_ = new_rep();
  rep_->text = std::move(text);
}

namespace {

// 0 and 1, the answers of every comparison, are values each thread makes once
// and shares (a change copies a shared value first, so sharing is safe).
struct SmallInts {
  Value zero, one;
};

}  // namespace

Value Value::of_int(int64_t v) {
  if (v == 0 || v == 1) {
    static thread_local const SmallInts small{fresh_int(0), fresh_int(1)};
    return v ? small.one : small.zero;
  }
  return fresh_int(v);
}

Value Value::fresh_int(int64_t v) {
  Value out;
  out.rep_ = new_rep();
  out.rep_->has_text = false;
  out.rep_->int_state = kIntYes;
  out.rep_->integer = v;
  return out;
}

Value Value::of_list(std::string text, std::vector<Value> elements) {
  Value out(std::move(text));
  if (!out.rep_) return out;  // the empty list needs no form
  out.rep_->elements = std::make_unique<std::vector<Value>>(std::move(elements));
  out.rep_->well_formed = true;
#ifndef NDEBUG
  // Debug builds hold the caller to the promise.
  const std::vector<Value>& want = *out.rep_->elements;
  size_t k = 0;
  ListReading r = list_read_elements(out.rep_->text, [&](std::string_view e) {
    assert(k < want.size() && e == want[k].view());
    ++k;
  });
  assert(r.well_formed && !r.quote_before_line_end && k == want.size());
#endif
  return out;
}

void Value::make_text() const {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rep_->integer);
  (void)ec;
  rep_->text.assign(buf, end);
  rep_->has_text = true;
}

Value::Rep* Value::own_text() {
  if (!rep_) {
    rep_ = new_rep();
    return rep_;
  }
  if (rep_->refs > 1) {
    Rep* fresh = new_rep();
    fresh->text = text();
    --rep_->refs;
    rep_ = fresh;
    return rep_;
  }
  if (!rep_->has_text) make_text();
  rep_->int_state = kNoInt;
  rep_->elements.reset();
  rep_->other.reset();
  return rep_;
}

Value& Value::operator=(std::string_view t) {
  if (t.empty()) {
    release();
    return *this;
  }
  if (rep_ && rep_->refs == 1 && rep_->has_text && t.data() >= rep_->text.data() &&
      t.data() <= rep_->text.data() + rep_->text.size()) {
    // Assigning a piece of its own text: copy it out first.
    std::string copy(t);
    return *this = std::move(copy);
  }
  if (rep_ && rep_->refs == 1) {
    own_text()->text.assign(t.data(), t.size());
    return *this;
  }
  release();
  rep_ = new_rep();
  rep_->text.assign(t.data(), t.size());
  return *this;
}

Value& Value::operator=(std::string&& t) {
  if (t.empty()) {
    release();
    return *this;
  }
  if (rep_ && rep_->refs == 1) {
    own_text()->text = std::move(t);
    return *this;
  }
  release();
  rep_ = new_rep();
  rep_->text = std::move(t);
  return *this;
}

std::string& Value::edit() { return own_text()->text; }

void Value::set_int(int64_t v) {
  if (!rep_ || rep_->refs > 1) {
    *this = of_int(v);
    return;
  }
  rep_->text.clear();
  rep_->has_text = false;
  rep_->int_state = kIntYes;
  rep_->integer = v;
  rep_->elements.reset();
  rep_->other.reset();
}

bool Value::read_int_form(int64_t& out) const {
  if (!rep_) return false;
  if (rep_->int_state == kNoInt) {
    int64_t v = 0;
    bool yes = canonical_int(rep_->text, v);
    rep_->int_state = yes ? kIntYes : kIntNo;
    rep_->integer = v;
  }
  out = rep_->integer;
  return rep_->int_state == kIntYes;
}

const std::vector<Value>& Value::list() const {
  static const std::vector<Value> none;  // never changed
  if (!rep_) return none;
  if (!rep_->elements) {
    auto elements = std::make_unique<std::vector<Value>>();
    ListReading r = list_read_elements(text(), [&](std::string_view e) { elements->emplace_back(e); });
    rep_->quote_before_line_end = r.quote_before_line_end;
    rep_->well_formed = r.well_formed;
    rep_->elements = std::move(elements);
  }
  return *rep_->elements;
}

void Value::list_append(const Value& element) {
  // The list form stays in step only where the text read after the append is
  // known to give one more element, this one; otherwise it is dropped and
  // made again. An empty value starts a list form here: a list grown from
  // nothing by appends is read through it without ever being split.
  bool from_empty = !rep_ || (rep_->has_text && rep_->text.empty());
  // (A value appended to itself must not end up in its own list form.)
  bool had_form = &element != this && (from_empty || (rep_->refs == 1 && rep_->elements && rep_->well_formed));
  std::unique_ptr<std::vector<Value>> elements;
  if (had_form) elements = from_empty ? std::make_unique<std::vector<Value>>() : std::move(rep_->elements);
  std::string& t = edit();
  if (list_append_element(t, element.view()) && had_form) {
    elements->push_back(element);
    rep_->elements = std::move(elements);
    if (from_empty) {  // a record from the pool may carry an old reading's flags
      rep_->well_formed = true;
      rep_->quote_before_line_end = false;
    }
  }
}

void Value::set_form(std::shared_ptr<const ValueForm> f) const {
  if (rep_) rep_->other = std::move(f);
}

}  // namespace korva
