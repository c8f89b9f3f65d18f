#include "interp/internal/token_cache.h"

#include <cstring>
#include <functional>

namespace {

// Texts longer than this are parsed live every time (a whole script file is
// usually evaluated once); the recorded texts and streams together stay below
// kMaxBytes, after which the cache starts over.
constexpr size_t kMaxText = 64 * 1024;
constexpr size_t kMaxBytes = 2 * 1024 * 1024;

bool is_plain_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// Splits the text of a "${...}" reference token ("{${s}.x}") into literal text
// and "${name}" pieces naming plain variables; false for any other shape
// (nested groups, "$name" without braces, backslashes, subscripts), which
// the evaluator expands from the text.
bool read_name_pieces(std::string_view token, std::vector<korvaNamePiece>& pieces) {
  if (token.size() < 2 || token.front() != '{' || token.back() != '}') return false;
  std::string_view inner = token.substr(1, token.size() - 2);
  for (size_t k = 0; k < inner.size();) {
    char c = inner[k];
    if (c == '{' || c == '}' || c == '\\') return false;
    if (c != '$') {
      if (pieces.empty() || pieces.back().variable) pieces.emplace_back();
      pieces.back().text += c;
      ++k;
      continue;
    }
    if (k + 1 >= inner.size() || inner[k + 1] != '{') return false;
    size_t close = inner.find('}', k + 2);
    if (close == std::string_view::npos || close == k + 2) return false;
    std::string_view name = inner.substr(k + 2, close - k - 2);
    for (char n : name)
      if (!is_plain_name_char(n)) return false;
    korvaNamePiece piece;
    piece.text.assign(name);
    piece.variable = true;
    pieces.push_back(std::move(piece));
    k = close + 1;
  }
  return !pieces.empty();
}

// Builds the command list of a recorded stream when every word is one token;
// leaves `compiled` false otherwise. The words are grouped exactly as the
// evaluator groups tokens: a separator or a line end starts a new word.
void compile(std::string_view text, korvaTokenStream& s) {
  int prev = PT_EOL;
  size_t command_words = 0;
  for (size_t k = 0; k < s.tokens.size(); ++k) {
    const korvaCachedToken& t = s.tokens[k];
    int type = t.type;
    if (type == PT_EXPAND) return;
    if (type == PT_EOF) break;
    if (type == PT_SEP || type == PT_EOL) {
      if (type == PT_EOL && command_words > 0) {
        s.commands.push_back({static_cast<int32_t>(s.words.size() - command_words), static_cast<int32_t>(command_words)});
        command_words = 0;
      }
      prev = type;
      continue;
    }
    bool new_word = prev == PT_SEP || prev == PT_EOL || command_words == 0;
    int before = prev;
    prev = type;
    if (type != PT_VAR && type != PT_CMD && type != PT_ESC && type != PT_STR) return;
    std::string_view token = text.substr(static_cast<size_t>(t.start), static_cast<size_t>(t.end - t.start + 1));
    if (type == PT_VAR && t.subscript[0] == 0 && !read_name_pieces(token, s.extra[k].pieces)) s.extra[k].pieces.clear();
    if (type == PT_ESC || type == PT_STR || (type == PT_CMD && !token.empty() && token[0] >= '0' && token[0] <= '9'))
      s.extra[k].literal = korva::Value(token);
    if (!new_word) {
      // "$a(i).x" decides at run time whether ".x" names a struct member (and
      // then takes it from the text): such words stay with the token replay.
      if (before == PT_VAR && s.tokens[k - 1].subscript[0] != 0 && !token.empty() && token[0] == '.') return;
      korvaCompiledWord& w = s.words.back();
      w.kind = korvaCompiledWord::joined;
      w.last_token = static_cast<int32_t>(k);
      continue;
    }
    korvaCompiledWord w{korvaCompiledWord::literal, static_cast<int32_t>(k), static_cast<int32_t>(k), {}, false, nullptr, nullptr};
    if (type == PT_VAR) {
      w.kind = korvaCompiledWord::variable;
      w.name.assign(token);
      w.plain = t.subscript[0] == 0 && !token.empty() && token[0] != '$' && token[0] != '{';
    } else if (type == PT_CMD && s.extra[k].literal.empty() && !(!token.empty() && token[0] >= '0' && token[0] <= '9')) {
      w.kind = korvaCompiledWord::command;
    }
    s.words.push_back(std::move(w));
    ++command_words;
  }
  if (command_words > 0) return;  // the evaluator dispatches only at a line end
  s.compiled = true;
}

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
    if (p.type == PT_EOF) {
      compile(text, *stream);
      if (!stream->compiled) {
        stream->commands.clear();
        stream->words.clear();
      }
      for (korvaCompiledWord& w : stream->words) {
        w.at = &stream->tokens[static_cast<size_t>(w.token)];
        w.extra = &stream->extra[static_cast<size_t>(w.token)];
      }
      return stream;
    }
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
