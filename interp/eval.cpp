// The evaluator: pulls tokens from the parser, substitutes variables and
// bracketed commands, assembles each command's words and dispatches them.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "interp/internal/caches.h"
#include "interp/internal/eval_internal.h"
#include "interp/internal/state.h"
#include "interp/internal/token_cache.h"
#include "platform/console.h"
#include "platform/process.h"
#include "support/list_text.h"

namespace {

// Numbers that identify the place in the evaluator that raised a variable error.
constexpr long kWherePlainVar = 1;
constexpr long kWhereIndirect = 2;
constexpr long kWhereIndirectArray = 3;

// Stack kept free for the handlers and reports below the deepest evaluation.
constexpr size_t kStackReserve = 256 * 1024;

// The words of the command being assembled, owned by one evaluation (on its
// stack: a few slots in place, the heap beyond them): values shared with the
// script's literals, the variables and the results they came from. Slots are
// reused from command to command; a finished command's words are released at
// once, so that no slot keeps a variable's value shared (which would make the
// next change of that variable copy it).
//
// A bracketed command of a compiled script assembles its words right after
// the words of the command it is part of (open/close): the command being
// assembled is always the slots from `base_` on.
class Words {
 public:
  Words() = default;
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
  ~Words() {
    release_from(0);
    ::operator delete(heap_);
  }

  std::string token;    // scratch for the token being substituted
  korva::Value value;   // scratch for a variable's value inside a word

  size_t size() const { return n_ - base_; }
  bool empty() const { return n_ == base_; }
  korva::Value* data() { return data_ + base_; }
  korva::Value& operator[](size_t k) { return data_[base_ + k]; }
  void clear() {
    release_from(base_);
    value = korva::Value();
  }
  // Starts a command inside the one being assembled; answers what close() needs.
  size_t open() {
    size_t outer = base_;
    base_ = n_;
    return outer;
  }
  void close(size_t outer) {
    release_from(base_);
    base_ = outer;
  }
  korva::Value& back() { return data_[n_ - 1]; }
  korva::Value& add_slot() {
    if (n_ == cap_) grow();
    return *new (data_ + n_++) korva::Value();
  }
  void add(std::string_view w) { add_slot() = korva::Value(w); }
  void add(const korva::Value& v) {
    if (n_ == cap_) grow();
    new (data_ + n_++) korva::Value(v);
  }
  void add_front(std::string_view w) {
    add(w);
    std::rotate(data_ + base_, data_ + n_ - 1, data_ + n_);
  }
  // The C vector text handlers receive (null-terminated). Handlers never
  // write into their words; the text of a shared value is shared here too.
  char** vector() {
    size_t n = size();
    char** argv = argv_in_place_;
    if (n + 1 > std::size(argv_in_place_)) {
      argv_heap_ = std::make_unique<char*[]>(n + 1);
      argv = argv_heap_.get();
    }
    for (size_t k = 0; k < n; ++k) argv[k] = const_cast<char*>(data_[base_ + k].c_str());
    argv[n] = nullptr;
    return argv;
  }

 private:
  // The slots below n_ hold values; those above are raw storage (nothing to
  // build when the words start, nothing to release when they end).
  static constexpr size_t kInPlace = 8;
  void release_from(size_t from) {
    for (size_t k = from; k < n_; ++k) data_[k].~Value();
    n_ = from;
  }
  void grow() {
    size_t cap = cap_ * 2;
    auto* bigger = static_cast<korva::Value*>(::operator new(cap * sizeof(korva::Value)));
    for (size_t k = 0; k < n_; ++k) {
      new (bigger + k) korva::Value(std::move(data_[k]));
      data_[k].~Value();
    }
    ::operator delete(heap_);
    heap_ = bigger;
    data_ = bigger;
    cap_ = cap;
  }
  alignas(korva::Value) unsigned char in_place_[kInPlace * sizeof(korva::Value)];
  korva::Value* heap_ = nullptr;
  korva::Value* data_ = reinterpret_cast<korva::Value*>(in_place_);
  size_t base_ = 0;
  size_t n_ = 0;
  size_t cap_ = kInPlace;
  char* argv_in_place_[kInPlace + 1];
  std::unique_ptr<char*[]> argv_heap_;
};

// The number rule for a command word: optional leading blanks, an optional
// sign followed by a digit or ".", digits with at most one ".", at least one digit.
bool is_number_word(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == '+' || *s == '-') {
    if (!((s[1] >= '0' && s[1] <= '9') || s[1] == '.')) return false;
    ++s;
  }
  int digits = 0, dots = 0;
  for (; *s; ++s) {
    if (*s >= '0' && *s <= '9') ++digits;
    else if (*s == '.' && ++dots <= 1) continue;
    else return false;
  }
  return digits > 0;
}

// Up to `n` characters of script before `pos`, blank runs shown as one space.
std::string context_before(const char* text, const char* pos, long n) {
  const char* from = pos - n < text ? text : pos - n;
  std::string out;
  bool blank = false;
  for (const char* q = from; q < pos; ++q) {
    if (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') {
      if (!blank) out += ' ';
      blank = true;
    } else {
      out += *q;
      blank = false;
    }
  }
  return out;
}

void report_missing_variable(interp* i, korvaParser* p, const std::string& name) {
  char msg[1024];
  std::snprintf(msg, sizeof msg, "(%li) eval: No variable '%s' at level %li in %s near term:\r\n'",
                kWherePlainVar, name.c_str(), static_cast<long>(korvaLevel(i)), korvaProcName(i));
  if (korvaReport(i, msg) != ReportOutcome::printed) return;
  using platform::Stream;
  const char* token = p->start ? p->start : p->text;
  platform::console_write(Stream::err, context_before(p->text, token, 30));
  platform::console_set_color(Stream::err, 224);
  std::string from_token;
  for (const char* q = token; *q && from_token.size() < 31 && *q != ' ' && *q != '\t' && *q != '"'; ++q)
    from_token += *q;
  platform::console_write(Stream::err, from_token);
  platform::console_reset_color(Stream::err);
  platform::console_write(Stream::err, "'\r\n");
  if (korva_state.expand_warning_line) platform::console_write(Stream::err, "Check for problematic {*} operator\r\n");
}

// Counts a handler as running for as long as it lives.
struct CommandDepth {
  CommandDepth() { ++korva_state.command_depth; }
  ~CommandDepth() { --korva_state.command_depth; }
  CommandDepth(const CommandDepth&) = delete;
  CommandDepth& operator=(const CommandDepth&) = delete;
};

// Keeps a command on the stack that error reports show (option stacktrace)
// until it is done.
class StackedCommand {
 public:
  StackedCommand(bool on, int argc, char** argv) : on_(on) {
    if (on_) korva_state.command_stack.push_back(korvaStackEntry(argc, argv));
  }
  ~StackedCommand() { pop(); }
  StackedCommand(const StackedCommand&) = delete;
  StackedCommand& operator=(const StackedCommand&) = delete;
  void pop() {
    if (on_ && !korva_state.command_stack.empty()) korva_state.command_stack.pop_back();
    on_ = false;
  }

 private:
  bool on_;
};

// Reports a handler that threw (`what`: the exception's text, null when it
// ran out of memory) once it no longer counts as running.
[[gnu::noinline]] int handler_failed(interp* i, const char* name, const char* what) {
  if (!what) {
    korvaReportException(name, "out of memory");
    return korvaError(i, name, "Out of memory");
  }
  korvaReportException(name, what);
  return korvaError(i, name, "Exception near line %li", korva_source_position);
}

// Runs the handler of a found command with the evaluator's bookkeeping. A
// handler that throws is reported once it no longer counts as running.
// A value handler gets the words as values; `argv` is then made only for the
// reports that need text.
[[gnu::always_inline]] inline int call_handler(interp* i, Command* cmd, Words& w) {
  korvaCmdFunc handler = cmd->handler;
  korvaValueCmdFunc value_handler = cmd->value_handler;
  void* privdata = cmd->privdata;
  int argc = static_cast<int>(w.size());
  if (argc < cmd->min_words || (cmd->max_words >= 0 && argc > cmd->max_words)) {
    CommandDepth depth;
    return korvaWrongArgs(i, argc, w.vector());
  }
  // The handler counts as running (command_depth) until it returns or throws.
  ++korva_state.command_depth;
  try {
    int rc = value_handler ? value_handler(i, argc, w.data(), privdata) : handler(i, argc, w.vector(), privdata);
    --korva_state.command_depth;
    return rc;
  } catch (const std::bad_alloc&) {
    --korva_state.command_depth;
    return handler_failed(i, w[0].c_str(), nullptr);
  } catch (const std::exception& e) {
    --korva_state.command_depth;
    return handler_failed(i, w[0].c_str(), e.what());
  } catch (...) {
    --korva_state.command_depth;
    throw;
  }
}

// The command a command word names: remembered in the script's token (`slot`,
// null for a word that is not one literal token) while the command table is
// unchanged, looked up otherwise.
[[gnu::always_inline]] inline Command* find_command(interp* i, const char* name, korvaTokenExtra* slot) {
  if (!slot) return korvaGetCommand(i, name);
  uint64_t epoch = korvaCachesOf(i).command_epoch;
  if (slot->command && slot->epoch == epoch) return slot->command;
  Command* cmd = korvaGetCommand(i, name);
  slot->command = cmd;
  slot->epoch = epoch;
  return cmd;
}

// After a handler other than OK: whether the evaluation goes on (`rc` may change).
bool after_handler(interp* i, int& rc, uint16_t flags) {
  if (rc == KORVA_RETURN) {
    if (!(flags & KORVA_CMD_PROC)) {
      rc = korva_state.command_depth == 0 ? KORVA_OK : KORVA_RETURN;
      return false;
    }
    if (i->callframe->level == 0) rc = KORVA_OK;
    return true;
  }
  return false;
}

bool dispatch_watched(interp* i, Words& w, int& rc, korvaTokenExtra* slot);

// Dispatches one complete command. Sets `rc` and tells whether the evaluation
// goes on. The common case (a command with a value handler, named without
// "::", no budget, trace, command stack or step mode) takes the short way.
bool dispatch(interp* i, Words& w, int& rc, korvaTokenExtra* slot) {
  const char* word0 = w[0].c_str();
  char c0 = word0[0];
  // A sign starts a number only before a digit or "." ("+" and "++" are commands).
  char c1 = c0 ? word0[1] : 0;
  bool numeric = (c0 >= '0' && c0 <= '9') || c0 == '.' ||
                 ((c0 == '+' || c0 == '-') && ((c1 >= '0' && c1 <= '9') || c1 == '.'));
  bool plain_word = !numeric && c0 != ':';
  if (plain_word && i->command_budget < 0 && !i->trace_enabled && !korvaOptions.stacktrace &&
      !korva_state.step_mode) {
    Command* cmd = find_command(i, word0, slot);
    if (cmd && cmd->value_handler) {
      ++i->command_counter;
      i->callframe->argc = static_cast<int>(w.size());
      i->callframe->argv = nullptr;
      if (i->result_kind && std::strcmp(word0, "set") != 0) i->result_kind = 0;
      uint16_t flags = cmd->flags;
      rc = call_handler(i, cmd, w);
      return rc == KORVA_OK || after_handler(i, rc, flags);
    }
  }
  return dispatch_watched(i, w, rc, slot);
}

// dispatch() for everything else: numbers, "::name", commands not found, text
// handlers, and whatever a budget, trace, command stack or step mode watches.
bool dispatch_watched(interp* i, Words& w, int& rc, korvaTokenExtra* slot) {
  int argc = static_cast<int>(w.size());
  const char* word0 = w[0].c_str();
  // "::name" runs the command in the global frame.
  CallframeSwitch to_global(i, word0[0] == ':' && word0[1] == ':' ? i->frames.front().get() : nullptr);

  char c0 = word0[0];
  if (((c0 >= '0' && c0 <= '9') || c0 == '.' || c0 == '+' || c0 == '-') && is_number_word(word0)) {
    korvaSetResult(i, w[0]);
    rc = KORVA_OK;
    return true;
  }
  Command* cmd = find_command(i, word0, slot);
  char** argv = nullptr;
  if (!cmd) {
    argv = w.vector();
    // A sandboxed interpreter never hands words to the system's command runner.
    if (!korvaOptions.autoexec || i->sandboxed) {
      Command* unknown = korvaGetCommand(i, "unknown");
      if (!unknown) {
        korvaReportError(i, "eval: Command, proc or sub '%.50s' was not found at level %i in %s (autoexec is OFF)\r\n",
                         argv[0], korvaLevel(i), korvaProcName(i));
        rc = KORVA_ERROR;
        return false;
      }
      w.add_front("unknown");
      argc = static_cast<int>(w.size());
      argv = w.vector();
      ++i->command_counter;
      i->callframe->argc = argc;
      i->callframe->argv = argv;
      rc = call_handler(i, unknown, w);
      return rc == KORVA_OK;
    }
    ++i->command_counter;
    rc = korvaRunCommandLine(i, argc, argv);
    return rc == KORVA_OK;
  }

  if (!korvaSpendBudget(i, "eval")) {
    rc = KORVA_ERROR;
    return false;
  }
  long counter_before = i->command_counter;
  bool traced = i->trace_enabled && korvaTraced(i, word0);
  // The words as text only for the trace and the command stack (and for a
  // text handler, which makes them itself).
  if (traced || korvaOptions.stacktrace || !cmd->value_handler) argv = w.vector();
  if (traced) korvaTraceExec(i, counter_before, argc, argv);
  ++i->command_counter;
  i->callframe->argc = argc;
  i->callframe->argv = argv;
  StackedCommand stacked(korvaOptions.stacktrace, argc, argv);
  if (korva_state.step_mode && korvaStepPrompt(i, word0) != KORVA_OK) {
    rc = KORVA_STOP;
    return false;
  }
  if (i->result_kind && std::strcmp(word0, "set") != 0) i->result_kind = 0;
  uint16_t flags = cmd->flags;
  rc = call_handler(i, cmd, w);
  to_global.restore();
  stacked.pop();
  if (traced && !korva_state.trace_to_file) korvaTraceReturn(i, counter_before, word0);
  return rc == KORVA_OK || after_handler(i, rc, flags);
}

struct DepthGuard {
  DepthGuard() { ++korva_state.eval_depth; }
  ~DepthGuard() { --korva_state.eval_depth; }
};

int eval_words_only(interp* i, Words& w) {
  korvaSetResult(i, korvaJoinWords(static_cast<int>(w.size()), w.vector()));
  return KORVA_OK;
}

}  // namespace

// The value a variable reference stands for; 1 after reporting an error.
int korvaSubstituteVariable(interp* i, korvaParser* p, const std::string& t, korva::Value& out) {
  bool has_subscript = p->subscript[0] != 0;
  if (!t.empty() && (t[0] == '$' || t[0] == '{')) {
    if (!has_subscript) {
      std::string text;
      if (korvaExpandName(i, t, text)) return out = std::move(text), 0;
      korvaReportError(i, "(%li) eval: No variable reference to '%s' at level %li in %s\r\n", kWhereIndirect,
                       t.c_str(), static_cast<long>(korvaLevel(i)), korvaProcName(i));
      return 1;
    }
    size_t dollars = t.find_first_not_of('$');
    std::string element;
    if (evalResolveArray(i, p, t.c_str() + dollars, element)) {
      korvaReportError(i, "(%li) eval: No variable reference to '%s' at level %li\r\n", kWhereIndirectArray,
                       t.c_str(), static_cast<long>(korvaLevel(i)));
      return 1;
    }
    std::string ref(dollars - 1, '$');
    ref += element;
    const char* v = korvaResolveVarValue(i, ref.c_str());
    if (!v) {
      report_missing_variable(i, p, ref);
      return 1;
    }
    out = i->result;  // where v points: shared, not copied
    return 0;
  }
  if (has_subscript && p->subscript[3] > 0) {
    std::string text;
    if (evalResolveArray(i, p, t.c_str(), text) == 0) return out = std::move(text), 0;
    return 1;
  }
  Var* v = korvaGetVar(i, t.c_str(), -1);
  if (!v) {
    report_missing_variable(i, p, t);
    return 1;
  }
  if (v->value.empty()) {
    out.clear();
  } else if (v->type == VT_FIELD) {
    std::string text;
    if (!korvaFieldText(i, v, text)) {
      korvaErrorf(i, "eval: Invalid struct field '%s'", t.c_str());
      return 1;
    }
    out = std::move(text);
  } else {
    out = v->value;
  }
  return 0;
}

std::string korvaJoinWords(int argc, char* const* argv) {
  if (argc == 1) return argv[0];
  std::string out;
  for (int k = 0; k < argc; ++k) {
    if (k) out += ' ';
    const char* w = argv[k];
    if (!*w) out += "{}";
    else if (std::strchr(w, ' ')) (out += '{', out += w, out += '}');
    else out += w;
  }
  return out;
}

namespace {
int eval_text(interp* i, const char* text, long length, int words_only, const korvaTokenStream* given);
int run_whole(interp* i, std::string_view text, const korvaTokenStream& s);

// The recorded stream of a script value, made and kept with the value the
// first time it runs (null when it cannot be recorded: it is parsed live).
const korvaTokenStream* stream_of(const korva::Value& script) {
  if (const auto* form = script.form<korvaScriptForm>()) return form->stream.get();
  std::shared_ptr<const korvaTokenStream> stream = korvaRecordTokens(script.view());
  if (!stream) return nullptr;
  auto form = std::make_shared<korvaScriptForm>();
  form->stream = std::move(stream);
  const korvaTokenStream* raw = form->stream.get();
  script.set_form(std::move(form));
  return raw;
}
}  // namespace

int korvaEval(interp* i, const char* text, int words_only) {
  assert(i != nullptr && "i != NULL");
  return eval_text(i, text, text ? static_cast<long>(std::strlen(text)) : 0, words_only, nullptr);
}

int korvaEvalValue(interp* i, const korva::Value& script) {
  assert(i != nullptr && "i != NULL");
  // A value nobody else holds (made from text for this one run) would take
  // its recorded stream with it: it goes through the interpreter's cache of
  // texts seen before instead.
  if (!script.shared() && !script.form<korvaScriptForm>())
    return eval_text(i, script.c_str(), static_cast<long>(script.size()), 0, nullptr);
  // The value is held for the whole run: the script may change the variable
  // it came from, and the recorded stream is kept alive by the value.
  korva::Value keep = script;
  const korvaTokenStream* stream = stream_of(keep);
  if (stream && stream->compiled) return run_whole(i, keep.view(), *stream);
  return eval_text(i, keep.c_str(), static_cast<long>(keep.size()), 0, stream);
}

namespace {

// The stream of a bracketed command of a recorded script, recorded when it
// first runs (null when it cannot be: it is then parsed live each time).
const korvaTokenStream* nested_stream(korvaTokenExtra& extra, std::string_view text) {
  if (!extra.nested_tried) {
    extra.nested_tried = true;
    korvaBracketHint inner{extra.ends, extra.base};
    extra.nested = korvaRecordTokens(text, &inner);
  }
  return extra.nested.get();
}

// Puts the parser where it stands right after token `t`, for a substitution.
void at_token(korvaParser& p, const korvaCachedToken& t) {
  p.start = p.text + t.start;
  p.end = p.text + t.end;
  p.p = p.text + t.next;
  p.len = t.len;
  p.type = t.type;
  for (int n = 0; n < 4; ++n) p.subscript[n] = t.subscript[n];
}

// The parser a compiled script's substitutions read (a variable word's
// subscript, the token its reports show), set up the first time a word needs
// it: most words do not.
class ParserAt {
 public:
  // `hint`: the bracket ends an enclosing scan found (null: none); taken
  // only if the parser is needed.
  ParserAt(const char* text, long length, korvaBracketHint* hint) : text_(text), length_(length), hint_(hint) {}
  ParserAt(const ParserAt&) = delete;
  ParserAt& operator=(const ParserAt&) = delete;
  ~ParserAt() {
    if (ready_) p_.~korvaParser();
  }
  korvaParser& at(const korvaCachedToken& t) {
    if (!ready_) {
      new (&p_) korvaParser();
      korvaInitParser(&p_, text_, length_);
      if (hint_) {
        p_.bracket_ends = std::move(hint_->ends);
        p_.bracket_base = hint_->base;
      }
      ready_ = true;
    }
    at_token(p_, t);
    return p_;
  }
  const char* text() const { return text_; }

 private:
  const char* text_;
  long length_;
  korvaBracketHint* hint_;
  bool ready_ = false;
  union {
    korvaParser p_;  // made by at() when first needed
  };
};

// A variable word's value, shared: a variable named directly is found through
// the token's remembered lookup; everything else (subscripts, indirect names,
// struct fields, a missing variable and its report) takes the substitution.
int variable_word(interp* i, ParserAt& parser, const korvaCompiledWord& word, const korvaCachedToken& t,
                  korvaTokenExtra& extra, korva::Value& out) {
  if (word.plain) {
    Var* v = korvaGetVarCached(i, word.name.c_str(), extra.var);
    if (v && v->type != VT_FIELD) {
      out = v->value;
      return 0;
    }
  } else if (!extra.pieces.empty() && korvaExpandNamePieces(i, extra.pieces, out)) {
    return 0;
  } else if (t.subscript[0] != 0 && t.subscript[3] > 0 && !word.name.empty() && word.name[0] != '$' &&
             word.name[0] != '{' && korvaReadCompiledElement(i, parser.text(), t, extra, word.name, out)) {
    return 0;
  }
  return korvaSubstituteVariable(i, &parser.at(t), word.name, out);
}

// A word of several tokens: their texts after substitution, joined.
int joined_word(interp* i, ParserAt& parser, const korvaTokenStream& s, const korvaCompiledWord& word, Words& w) {
  korva::Value& into = w.add_slot();
  for (int32_t n = word.token; n <= word.last_token; ++n) {
    const korvaCachedToken& t = s.tokens[static_cast<size_t>(n)];
    korvaTokenExtra& extra = s.extra[static_cast<size_t>(n)];
    std::string_view piece(parser.text() + t.start, static_cast<size_t>(t.end - t.start + 1));
    const korva::Value* whole = &extra.literal;  // the piece as a value, when it is one
    if (t.type == PT_VAR) {
      w.token.assign(piece);
      if ((extra.pieces.empty() || !korvaExpandNamePieces(i, extra.pieces, w.value)) &&
          korvaSubstituteVariable(i, &parser.at(t), w.token, w.value)) {
        korvaSetResult(i, "", 0);
        return KORVA_ERROR;
      }
      piece = w.value.view();
      whole = &w.value;
    } else if (t.type == PT_CMD && extra.literal.empty()) {
      int code = eval_text(i, piece.data(), static_cast<long>(piece.size()), 0, nested_stream(extra, piece));
      if (code != KORVA_OK && code != KORVA_RETURN && code != KORVA_BREAK) return code;
      i->subst_code = code;
      piece = i->result.view();
      whole = &i->result;
    }
    if (n == word.token) {
      into = *whole;
      continue;
    }
    if (into.size() + piece.size() > i->max_value_bytes) {
      korvaError(i, "eval", "Word longer than %zu bytes", i->max_value_bytes);
      return KORVA_ERROR;
    }
    into += piece;
  }
  return KORVA_OK;
}

int run_commands(interp* i, ParserAt& parser, const korvaTokenStream& s, Words& w);

// What every evaluation checks and resets before its first command: the
// depth of nesting, the stack left, the command budget and the result.
bool begin_evaluation(interp* i) {
  if (korva_state.eval_depth > kMaxEvalDepth || platform::stack_remaining() < kStackReserve) {
    korvaError(i, "eval", "Nesting too deep (more than %i evaluations)", kMaxEvalDepth);
    return false;
  }
  if (!korvaSpendBudget(i, "eval")) return false;
  i->result = korva::Value();
  i->result_length = 0;
  return true;
}

// A bracketed command of a compiled script whose own text compiled too: run
// with its words after those of the command around it, in the same Words.
int run_bracket(interp* i, std::string_view inner, const korvaTokenStream& nested, Words& w) {
  if (korva_state.bracket_hint.ends) korva_state.bracket_hint = {};  // meant for a text parsed live
  if (inner.empty()) return KORVA_OK;
  DepthGuard depth;
  if (!begin_evaluation(i)) return KORVA_ERROR;
  ParserAt parser(inner.data(), static_cast<long>(inner.size()), nullptr);
  size_t outer = w.open();
  int code = run_commands(i, parser, nested, w);
  w.close(outer);
  return code;
}

// Runs a script from its command list: each word is a literal value, a
// variable's value or a bracketed command's result, put in place as a value.
int run_compiled(interp* i, ParserAt& parser, const korvaTokenStream& s) {
  Words w;
  return run_commands(i, parser, s, w);
}

// A compiled script value run as a whole (a body, a condition): what
// eval_text does for it, without looking for its stream. The same steps as
// run_bracket but in words of its own: running it through run_bracket with a
// fresh Words cost loops 4% more instructions.
int run_whole(interp* i, std::string_view text, const korvaTokenStream& s) {
  if (korva_state.bracket_hint.ends) korva_state.bracket_hint = {};  // meant for a text parsed live
  if (text.empty()) return KORVA_OK;
  DepthGuard depth;
  if (!begin_evaluation(i)) return KORVA_ERROR;
  ParserAt parser(text.data(), static_cast<long>(text.size()), nullptr);
  return run_compiled(i, parser, s);
}

int run_commands(interp* i, ParserAt& parser, const korvaTokenStream& s, Words& w) {
  int rc = KORVA_OK;
  const korvaCompiledWord* const words = s.words.data();
  for (const korvaCompiledCommand& c : s.commands) {
    korvaTokenExtra* slot = nullptr;
    const korvaCompiledWord* const first = words + c.first_word;
    for (int32_t k = 0; k < c.words; ++k) {
      const korvaCompiledWord& word = first[k];
      korvaTokenExtra& extra = *word.extra;
      const korvaCachedToken& t = *word.at;
      switch (word.kind) {
        case korvaCompiledWord::literal:
          w.add(extra.literal);
          if (k == 0) slot = &extra;
          break;
        case korvaCompiledWord::variable:
          if (variable_word(i, parser, word, t, extra, w.add_slot())) {
            korvaSetResult(i, "", 0);
            return KORVA_ERROR;
          }
          break;
        case korvaCompiledWord::joined: {
          int code = joined_word(i, parser, s, word, w);
          if (code != KORVA_OK) return code;
          break;
        }
        case korvaCompiledWord::command: {
          std::string_view inner(parser.text() + t.start, static_cast<size_t>(t.end - t.start + 1));
          const korvaTokenStream* nested = nested_stream(extra, inner);
          int code = nested && nested->compiled
                         ? run_bracket(i, inner, *nested, w)
                         : eval_text(i, inner.data(), static_cast<long>(inner.size()), 0, nested);
          if (code != KORVA_OK && code != KORVA_RETURN && code != KORVA_BREAK) return code;
          i->subst_code = code;
          w.add(i->result);
          break;
        }
      }
    }
    bool go_on = dispatch(i, w, rc, slot);
    w.clear();
    if (!go_on) return rc;
  }
  return rc;
}

// Evaluates `length` characters from `text` (replaying `given`, its recorded
// stream, when there is one). A bracketed command's text is evaluated where it
// stands in the text around it (which outlives it, as the evaluation around
// it goes on reading that text afterwards): copying it out made each level of
// nesting hold its own copy of everything inside it.
int eval_text(interp* i, const char* text, long length, int words_only, const korvaTokenStream* given) {
  korvaBracketHint hint;  // meant for this text only
  if (korva_state.bracket_hint.ends) hint = std::exchange(korva_state.bracket_hint, {});
  if (!text || length <= 0) return KORVA_OK;
  DepthGuard depth;
  if (!begin_evaluation(i)) return KORVA_ERROR;
  // Held for the whole evaluation: a nested evaluation may start the cache over.
  std::shared_ptr<const korvaTokenStream> recorded;
  const korvaTokenStream* stream = given;
  if (!stream) {
    recorded = korvaCachesOf(i).tokens.find(std::string_view(text, static_cast<size_t>(length)));
    stream = recorded.get();
  }
  if (stream && stream->compiled && !words_only) {
    ParserAt parser(text, length, &hint);
    return run_compiled(i, parser, *stream);
  }
  korvaParser p;
  korvaInitParser(&p, text, length);
  p.bracket_ends = std::move(hint.ends);
  p.bracket_base = hint.base;
  const korvaCachedToken* first = nullptr;
  if (stream) {
    korvaReplayTokens(&p, stream);
    first = stream->tokens.data();
  }
  Words w;
  bool expand = false;
  int rc = KORVA_OK;
  // The command word's token while it is one literal token of the stream.
  korvaTokenExtra* command_slot = nullptr;
  for (;;) {
    int prev = p.type;
    const korvaCachedToken* at_token = p.replay;
    if (korvaGetToken(&p)) {
      const char* at = p.start ? p.start : p.p;
      if (!at || at < text) at = text;
      const char* from = at - 30 < text ? text : at - 30;
      int shown = static_cast<int>(std::min<long>(30, text + length - from));
      char msg[1024];
      std::snprintf(msg, sizeof msg, "eval: Parse error in %s near term:\r\n'%-.*s'...", korvaProcName(i), shown,
                    from);
      korvaReportCodedError(i, 1, msg);
      korvaSetResult(i, msg);
      return KORVA_ERROR;
    }
    korvaTokenExtra* extra = at_token ? &stream->extra[static_cast<size_t>(at_token - first)] : nullptr;
    if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) {
      expand = true;
      p.type = PT_SEP;
      continue;
    }
    if (p.type == PT_EOF) return rc;
    if (p.type == PT_SEP) continue;
    if (p.type == PT_EOL) {
      if (!w.empty()) {
        if (words_only) return eval_words_only(i, w);
        bool go_on = dispatch(i, w, rc, command_slot);
        w.clear();
        if (!go_on) return rc;
      }
      command_slot = nullptr;
      expand = false;
      continue;
    }
    // The token's text after substitution: the literal text itself, a
    // variable's value or a bracketed command's result, read in place.
    std::string_view t(p.start, static_cast<size_t>(p.end - p.start + 1));
    bool new_word = prev == PT_SEP || prev == PT_EOL || w.empty();
    if (!new_word) command_slot = w.size() == 1 ? nullptr : command_slot;
    if (p.type == PT_VAR) {
      // A variable that is a word of its own is read straight into the word.
      bool own_word = new_word && !expand;
      korva::Value& into = own_word ? w.add_slot() : w.value;
      w.token.assign(t);
      if (korvaSubstituteVariable(i, &p, w.token, into)) {
        korvaSetResult(i, "", 0);
        return KORVA_ERROR;
      }
      if (own_word) continue;
      t = w.value.view();
    } else if (p.type == PT_CMD) {
      if (!t.empty() && t[0] >= '0' && t[0] <= '9') {
        // A bracket that starts with a digit is text, not a command.
      } else {
        const korvaTokenStream* nested = nullptr;
        if (extra) {
          // A bracket of a recorded script keeps its own recorded stream.
          nested = nested_stream(*extra, t);
        } else if (p.cmd_ends) {
          korva_state.bracket_hint = {std::move(p.cmd_ends), p.cmd_base};
        }
        int code = eval_text(i, t.data(), static_cast<long>(t.size()), 0, nested);
        if (code != KORVA_OK && code != KORVA_RETURN && code != KORVA_BREAK) return code;
        i->subst_code = code;
        if (new_word && !expand) {
          w.add(i->result);  // the result's value, shared
          continue;
        }
        t = i->result.view();
      }
    }
    if (!new_word) {
      if (w.back().size() + t.size() > i->max_value_bytes) {
        korvaError(i, "eval", "Word longer than %zu bytes", i->max_value_bytes);
        return KORVA_ERROR;
      }
      w.back() += t;
      continue;
    }
    if (expand && p.type != PT_ESC) {
      expand = false;
      std::string list(t);
      korvaSetResult(i, list);
      std::vector<std::string> elements;
      korva::list_split_words(list, elements);
      for (auto& e : elements) w.add(e.empty() ? std::string_view("{}") : std::string_view(e));
      continue;
    }
    if (p.type == PT_ESC) expand = false;
    if (extra && (p.type == PT_ESC || p.type == PT_STR)) {
      // A literal word: the script's own value for it, shared.
      if (extra->literal.empty() && !t.empty()) extra->literal = korva::Value(t);
      w.add(extra->literal);
      if (w.size() == 1) command_slot = extra;
      continue;
    }
    w.add(t);
  }
}

}  // namespace
