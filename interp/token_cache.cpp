#include "interp/internal/token_cache.h"

#include <cstring>
#include <functional>

namespace {

// Texts longer than this are parsed live every time (a whole script file is
// usually evaluated once); the recorded texts and streams together stay below
// kMaxBytes, after which the cache starts over.
constexpr size_t kMaxText = 64 * 1024;
constexpr size_t kMaxBytes = 2 * 1024 * 1024;

}  // namespace

std::shared_ptr<const korvaTokenStream> korvaRecordTokens(std::string_view text, const korvaBracketHint* hint) {
  if (text.size() > kMaxText) return nullptr;
  auto stream = std::make_shared<korvaTokenStream>();
  korvaParser p;
  korvaInitParser(&p, text.data(), static_cast<long>(text.size()));
  if (hint && hint->ends) {
    p.bracket_ends = hint->ends;
    p.bracket_base = hint->base;
  }
  for (;;) {
    if (korvaGetToken(&p)) return nullptr;
    korvaCachedToken t{};
    t.start = static_cast<int32_t>(p.start - p.text);
    t.end = static_cast<int32_t>(p.end - p.text);
    t.next = static_cast<int32_t>(p.p - p.text);
    t.len = static_cast<int32_t>(p.len);
    for (int k = 0; k < 4; ++k) t.subscript[k] = static_cast<int32_t>(p.subscript[k]);
    t.type = static_cast<int8_t>(p.type);
    t.insidequote = static_cast<int8_t>(p.insidequote);
    stream->tokens.push_back(t);
    stream->extra.emplace_back();
    if (p.type == PT_CMD && p.cmd_ends) {
      stream->extra.back().ends = p.cmd_ends;
      stream->extra.back().base = p.cmd_base;
    }
    if (p.type == PT_EOF) return stream;
    // The evaluator reads {*} as a separator unless a quote follows it.
    if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) p.type = PT_SEP;
  }
}

std::shared_ptr<const korvaTokenStream> korvaTokenCache::find(std::string_view text) {
  if (text.size() > kMaxText) return nullptr;
  Recent& r = recent_[(reinterpret_cast<uintptr_t>(text.data()) >> 3) % recent_.size()];
  if (r.at == text.data() && r.size == text.size() &&
      std::memcmp(r.recorded, text.data(), text.size()) == 0)
    return r.stream;
  uint64_t hash = std::hash<std::string_view>{}(text);
  auto& bucket = buckets_[hash % buckets_.size()];
  for (const Entry& e : bucket)
    if (e.key == text) {
      r = Recent{text.data(), e.key.data(), text.size(), e.stream};
      return e.stream;
    }
  uint64_t& seen = seen_[hash % seen_.size()];
  if (seen != hash) {
    seen = hash;
    return nullptr;
  }
  std::shared_ptr<const korvaTokenStream> stream = korvaRecordTokens(text);
  if (!stream) return nullptr;
  size_t bytes = text.size() + stream->tokens.size() * (sizeof(korvaCachedToken) + sizeof(korvaTokenExtra));
  if (bytes_ + bytes > kMaxBytes) clear();
  Entry e;
  e.text = std::make_unique<char[]>(text.size());
  std::memcpy(e.text.get(), text.data(), text.size());
  e.key = std::string_view(e.text.get(), text.size());
  e.stream = stream;
  bucket.push_back(std::move(e));  // clear() empties the buckets, it keeps them
  bytes_ += bytes;
  return stream;
}

void korvaTokenCache::clear() {
  for (auto& b : buckets_) b.clear();
  for (auto& r : recent_) r = Recent{};
  bytes_ = 0;
}

void korvaReplayTokens(korvaParser* p, const korvaTokenStream* stream) {
  p->replay = stream->tokens.data();
  p->replay_end = stream->tokens.data() + stream->tokens.size();
}
