// The public interface of the Korva interpreter: the interpreter record, call
// frames and variables, the command table, evaluation and error reporting.
// Command families (commands/, expr/, plugin_host/) include this header only.
//
// Ownership: every value is a byte string, held in a korva::Value (shared,
// copied on change, see interp/value.h). Handlers never free their argument
// strings (the evaluator owns them) and hand results over with korvaSetResult:
// a text is copied, a value is shared.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interp/value.h"

namespace korva {
class hash_table;
class Stack;
}  // namespace korva

// Result codes. ORDER RESULT: keep in step with the names in interp/interp.cpp.
enum : int {
  KORVA_OK = 0,
  KORVA_ERROR = 1,
  KORVA_RETURN = 2,
  KORVA_BREAK = 3,
  KORVA_CONTINUE = 4,
  KORVA_EXIT = 5,
  KORVA_STOP = 6,
  KORVA_GOTO = 7,
  KORVA_DEFINED = 8,
};
constexpr int kResultCodeCount = 9;
// "ok" ... "defined"; "Unhandled error" outside 0..8.
const char* korvaCodeName(int code);

// Variable types. ORDER VARTYPE: keep in step with the names in interp/vars.cpp.
enum VarType : int {
  VT_AUTO = 0,
  VT_CONST = 1,
  VT_ARRAY = 2,
  VT_STRUCT = 3,
  VT_FIELD = 4,
  VT_POINTER = 5,
  VT_VARIANT = 6,
  VT_DICTIONARY = 7,
  VT_STACK = 8,
  VT_UNKNOWN = 9,
  VT_LIST = 10,
};
constexpr int kVarTypeCount = 11;
// "auto" ... "list"; "error" outside 0..10.
const char* korvaVarTypeName(int type);

struct interp;
// The text signature: every plug-in's handlers, and every command not yet
// written for values, which the evaluator calls through an adapter.
typedef int (*korvaCmdFunc)(interp* i, int argc, char** argv, void* privdata);
// The value signature of the core's own commands: the words as values (the
// command word first), shared with the evaluator; the handler sets a value as
// the result (korvaSetResult with a korva::Value) without copying its text.
typedef int (*korvaValueCmdFunc)(interp* i, int objc, const korva::Value* objv, void* privdata);

// One variable. Owned by the frame that lists it. The containers (elements,
// stack, struct members) belong to the record that made them; a link record
// (upvar, global, static) has none of its own and reads its target's through
// table(), stack() and members(). A link to one array element stands for that
// element only: it shows no container.
struct Var {
  korva::Value value;             // never "null": no value is ""
  std::string name;               // without any "::" prefix
  int type = VT_AUTO;
  long length = 0;                // byte length; struct block size; field width
  uint8_t pointer = 0;            // the value is an address (struct fields)
  uint8_t constant = 0;           // the const flag
  uint8_t is_static = 0;          // static storage and start-up constants: unset refuses
  uint8_t nocase = 0;             // arrays: subscripts match ignoring case
  int level = 0;                  // level of the frame it was created for
  Var* link = nullptr;            // the variable a link stands for
  uint8_t modified = 0;           // set by every assignment
  bool has_element_key = false;   // linked to one element of an array
  std::string element_key;
  // Struct blocks belong to the struct commands; they release them through this.
  void (*release_hook)(interp*, Var*) = nullptr;
  // Owned here; null on links. Member field records belong to their frame.
  std::unique_ptr<korva::hash_table> own_table;     // array and dictionary elements
  std::unique_ptr<korva::Stack> own_stack;          // stack variables
  std::unique_ptr<std::vector<Var*>> own_members;   // struct roots: member field records

  // The record whose containers this one shows: the end of its link chain.
  const Var* owner() const {
    const Var* v = this;
    while (v->link && !v->has_element_key) v = v->link;
    return v;
  }
  Var* owner() { return const_cast<Var*>(std::as_const(*this).owner()); }
  korva::hash_table* table() const { return owner()->own_table.get(); }
  korva::Stack* stack() const { return owner()->own_stack.get(); }
  std::vector<Var*>* members() const { return owner()->own_members.get(); }

  Var();
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  ~Var();
};

// What an assignment of a plain value leaves in `length`: the value's own
// byte length, asked for only when someone reads it (an integer's text is not
// written out just to be counted).
constexpr long kValueLength = -1;
inline long korvaVarLength(const Var* v) {
  return v->length == kValueLength ? static_cast<long>(v->value.size()) : v->length;
}

// A number never handed out before in this process. A list of variables
// takes a new one at its birth and with every record added or removed; the
// command table of an interpreter takes one with every change.
uint64_t korvaNextStamp();

// The variables of one frame: the records in creation order; a lookup answers
// the newest record of a name (by a scan, or through an index by name in big
// frames).
//
// The stamp tells a remembered lookup whether it still holds: a record found
// in this list under a stamp is what a lookup of that name answers for as long
// as the list carries the same stamp (stamps are never reused, so a list made
// later at the same address does not match either).
class VarList {
 public:
  using Records = std::vector<std::unique_ptr<Var>>;
  VarList() = default;
  VarList(const VarList&) = delete;
  VarList& operator=(const VarList&) = delete;
  uint64_t stamp() const { return stamp_; }
  Var* find(std::string_view name) const {
    if (!indexed_) {
      // Procedure frames hold a few variables: a scan beats hashing the name.
      for (size_t k = records_.size(); k-- > 0;)
        if (records_[k]->name == name) return records_[k].get();
      return nullptr;
    }
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  // Takes a record whose name is set and stays as it is.
  Var* push_back(std::unique_ptr<Var> v) {
    Var* raw = v.get();
    records_.push_back(std::move(v));
    stamp_ = korvaNextStamp();
    if (indexed_) index_[raw->name] = raw;
    else if (records_.size() >= kIndexFrom) build_index();
    return raw;
  }
  // Removes (and frees) one record; false when it is not in this list.
  bool erase(Var* v);
  void clear() {
    index_.clear();
    indexed_ = false;
    records_.clear();
    stamp_ = korvaNextStamp();
  }
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const std::unique_ptr<Var>& operator[](size_t k) const { return records_[k]; }
  const std::unique_ptr<Var>& back() const { return records_.back(); }
  Records::const_iterator begin() const { return records_.begin(); }
  Records::const_iterator end() const { return records_.end(); }
  Records::const_reverse_iterator rbegin() const { return records_.rbegin(); }
  Records::const_reverse_iterator rend() const { return records_.rend(); }

 private:
  // From this many records on, lookups go through an index by name (the
  // newest record of a name wins, as in the scan).
  static constexpr size_t kIndexFrom = 16;
  void build_index() {
    for (auto& r : records_) index_[r->name] = r.get();
    indexed_ = true;
  }
  Records records_;
  bool indexed_ = false;
  std::unordered_map<std::string_view, Var*> index_;
  uint64_t stamp_ = korvaNextStamp();
};

// One call frame: the global frame (level 0) or a procedure call in progress.
struct Callframe {
  int level = 0;
  int argc = 0;                   // words of the command last dispatched here
  char** argv = nullptr;          // (owned by the evaluator)
  // The frame's variables, oldest first (indexed by name once there are
  // many, so that frames with thousands of variables stay cheap).
  VarList variables;
  Callframe* parent = nullptr;
  bool has_procname = false;
  std::string procname;           // the name the running procedure was called by
};

// Flags of a command table record.
enum : uint16_t {
  KORVA_CMD_PROC = 1,     // a procedure or sub defined by a script
  // Reaches outside the process (files, programs, the terminal, the current
  // folder, plug-ins): never registered in a sandboxed interpreter.
  KORVA_CMD_OUTSIDE = 2,
  // Registered only so that the name fails plainly ("not available in this
  // build") instead of reaching the shell; listed apart in the reference.
  KORVA_CMD_UNAVAILABLE = 4,
};

// One command table record.
struct Command {
  std::string name;
  korvaCmdFunc handler = nullptr;
  // Set for commands written for values: the evaluator calls it instead of
  // `handler` (which then is the text adapter of the same command).
  korvaValueCmdFunc value_handler = nullptr;
  void* privdata = nullptr;       // a procedure's descriptor; null for built-ins
  uint16_t flags = 0;             // KORVA_CMD_* bits
  // Word counts (including the command word) the handler accepts; the
  // evaluator sends any other count to korvaWrongArgs. max -1: no upper limit.
  int min_words = 0;
  int max_words = -1;
  const char* usage = nullptr;    // one-line usage shown by `help`
  const char* family = nullptr;   // the family it is listed under in the reference
  // Keeps `privdata` alive; aliases share it, so it is freed with the last one.
  std::shared_ptr<void> owner;
};

// The interpreter record.
struct interp {
  Callframe* callframe = nullptr;     // the current frame
  std::vector<Command> commands;      // sorted by name (plain byte order)
  int command_count = 0;
  int16_t commands_sorted = 0;
  korva::Value result;
  unsigned long result_length = 0;
  long command_counter = 0;           // commands dispatched
  std::string trace_text;
  int16_t trace_enabled = 0;
  std::vector<std::string> trace_names;
  int trace_count = 0;
  int16_t watch_enabled = 0;
  std::vector<std::string> watch_names;
  int watch_count = 0;
  int subst_code = 0;                 // code of the last accepted [command] substitution
  int result_kind = 0;                // 7: the result is a dictionary (read by `set`)
  // Evaluations and dispatches left before the script is stopped with an
  // error; -1 (the default) for no limit. Embedders that run untrusted text
  // set it so that no script can run forever. Storing an array element spends
  // from it too, so that one command cannot fill an array without end.
  long command_budget = -1;
  bool sandboxed = false;
  // The longest value a word, a variable or an array element may hold.
  size_t max_value_bytes = size_t{64} << 20;
  // The most elements (array buckets or elements, stack items) one command
  // may ask for by count.
  size_t max_elements = size_t{1} << 24;
  // Recently found commands by a hash of their name. An entry is trusted only
  // when the record at its index still has that name, so changes to the
  // table need no bookkeeping here.
  struct LookupSlot {
    uint64_t hash = 0;
    size_t index = 0;
  };
  std::array<LookupSlot, 512> lookup_cache{};
  // The evaluator's caches (interp/internal/caches.h): token streams of texts
  // evaluated more than once, the epoch of the command table.
  std::shared_ptr<struct korvaCaches> caches;
  // Every frame in push order; frames[0] is the global frame.
  std::vector<std::unique_ptr<Callframe>> frames;
  // Dropped frames kept empty for the next calls (a few, see vars.cpp).
  std::vector<std::unique_ptr<Callframe>> spare_frames;
  // State the layers above keep per interpreter (the open file handles, and
  // next the plug-in host's modules): one slot per owner, keyed by an address
  // the owner chooses, released after the variables when the record is torn
  // down. See korvaExtension.
  std::unordered_map<const void*, std::shared_ptr<void>> extensions;
};

// The extension slot `key` of an interpreter, made (value-initialised) on
// first use.
template <class T>
T& korvaExtension(interp* i, const void* key) {
  std::shared_ptr<void>& slot = i->extensions[key];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

// ---- The process record ----
//
// What is process-wide by design lives in one record with one reset
// (interp/process.cpp): the core's part (the process-wide interpreter, the
// options, the core's switches, depths and command stack, the progress
// number) and slots for the layers above (the preprocessor's switches, the
// option stack, the start-up list, the plug-in host's module list). A slot is
// keyed by an address its owner chooses and made value-initialised on first
// use; owners reach it on every use rather than keep the reference, because a
// reset replaces it.
std::shared_ptr<void>& korvaProcessSlotRef(const void* key);
template <class T>
T& korvaProcessSlot(const void* key) {
  std::shared_ptr<void>& slot = korvaProcessSlotRef(key);
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}
// Puts the whole record back to its start-up values and empties every slot.
// Only while no interpreter exists: the tests and fuzz targets call it before
// they make one.
void korvaResetProcess();

// The process-wide interpreter: the record the program runs its script in
// (a name for the record's field).
extern interp*& _pglobal_interp;

// Process-wide interpreter options, switched by the `option` command.
struct korvaOptionSet {
  bool autoexec = true;
  bool console_echo = false;          // echo of command results
  bool verbose = true;                // error echo: messages are printed
  bool escape = true;
  bool expression = false;            // conditions are infix expressions
  bool preprocessor = true;
  bool stacktrace = false;
  bool breakpoint = false;
};
extern korvaOptionSet& korvaOptions;  // the record's options

// Sets the process-wide interpreter state (the global interpreter pointer,
// the options, the core's switches, depths and command stack, the progress
// number) aside and restores it when destroyed, however a run ends. Between
// the two, unknown commands are not handed to the operating system (autoexec
// off) and the core's state starts fresh, so a caller's single-step mode or
// command stack does not leak into a private interpreter's commands.
class korvaProcessStateGuard {
 public:
  korvaProcessStateGuard();
  ~korvaProcessStateGuard();
  korvaProcessStateGuard(const korvaProcessStateGuard&) = delete;
  korvaProcessStateGuard& operator=(const korvaProcessStateGuard&) = delete;
  // The debug switch as the caller had it.
  bool caller_debug() const;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// ---- Interpreter record and command table ----

// Prepares a record: empty table, empty result, the global frame current.
void korvaInitInterp(interp* i);
// Tears an interpreter down completely. A null record is ignored.
void korvaFreeInterp(interp* i);
// The command table. Only these routines change it; a name given with a "::"
// prefix names the global command. Every routine that adds a command refuses
// one flagged KORVA_CMD_OUTSIDE in a sandboxed interpreter (KORVA_ERROR).
//
// Registers one command: KORVA_OK; KORVA_ERROR for a null name, no memory or
// a refused command; KORVA_DEFINED when the name exists.
int korvaRegisterCommand(interp* i, const char* name, korvaCmdFunc handler, void* privdata, int flags);
struct CommandDef;
// Registers one command from a table row, with its word counts, usage, flags
// and private data (kept alive by `owner` when given). Results as above.
int korvaRegisterCommandDef(interp* i, const CommandDef& def, std::shared_ptr<void> owner = nullptr);
// Removes a command; false when there is none of that name.
bool korvaUnregisterCommand(interp* i, const char* name);
// Gives a command another name: KORVA_OK; KORVA_ERROR when `from` does not
// exist; KORVA_DEFINED when `to` does.
int korvaRenameCommand(interp* i, const char* from, const char* to);
// Registers `fresh` as a second name of the command `existing` (same handler,
// counts, usage, flags and private data): results as korvaRenameCommand.
int korvaAliasCommand(interp* i, const char* fresh, const char* existing);
// The record, or null. Valid only until the table next changes.
Command* korvaGetCommand(interp* i, const char* name);
// Replaces the result by a copy of text (its first `length` bytes when length
// is 1 or more). A null text leaves an empty result.
void korvaSetResult(interp* i, const char* text, long length = 0);
void korvaSetResult(interp* i, const std::string& text);
// Makes `value` the result, shared (no copy of its text). The result's
// length field is not read back by the core (asking the size would write out
// a number's text).
inline void korvaSetResult(interp* i, const korva::Value& value) {
  i->result = value;
  i->result_length = 0;
}
inline void korvaSetResult(interp* i, korva::Value&& value) {
  i->result = std::move(value);
  i->result_length = 0;
}
// The wrong-arguments report; returns the code the handler must return.
int korvaWrongArgs(interp* i, int argc, char** argv);

// A row of a command family's registration table.
struct CommandDef {
  const char* name;
  korvaCmdFunc handler;
  int min_words;    // including the command word
  int max_words;    // -1: no limit
  const char* usage;  // one line: arguments, then what it does
  uint16_t flags = 0;       // KORVA_CMD_* bits
  void* privdata = nullptr;
  korvaValueCmdFunc value_handler = nullptr;
};

// Runs a value handler for a caller that holds the words as text.
int korvaCallValueHandler(interp* i, korvaValueCmdFunc f, int argc, char** argv, void* privdata);
// The other way: a value handler's words as the null-terminated text vector a
// text routine takes (the texts are the values' own, not copies).
std::vector<char*> korvaTextWords(int objc, const korva::Value* objv);
template <korvaValueCmdFunc F>
int korvaTextAdapter(interp* i, int argc, char** argv, void* privdata) {
  return korvaCallValueHandler(i, F, argc, argv, privdata);
}
// A registration row for a command written for values; its text handler is
// the adapter, for callers that hold text.
template <korvaValueCmdFunc F>
constexpr CommandDef korvaValueCommand(const char* name, int min_words, int max_words, const char* usage,
                                       uint16_t flags = 0) {
  CommandDef d{name, korvaTextAdapter<F>, min_words, max_words, usage, flags, nullptr};
  d.value_handler = F;
  return d;
}
// Registers a whole table at once (names already present are kept; rows a
// sandbox refuses are left out).
// `family` (a literal) names the group the rows are listed under by `help` and
// in the command reference.
void korvaRegisterCommands(interp* i, const CommandDef* defs, size_t count, const char* family);
template <size_t N>
void korvaRegisterCommands(interp* i, const CommandDef (&defs)[N], const char* family) {
  korvaRegisterCommands(i, defs, N, family);
}

// ---- Evaluation ----

// Runs a script (words_only 0), or substitutes the first command's words and
// leaves them as a list in the result (words_only 1).
int korvaEval(interp* i, const char* text, int words_only = 0);
inline int korvaEval(interp* i, const std::string& text, int words_only = 0) {
  return korvaEval(i, text.c_str(), words_only);
}
// Runs a script value: its parsed form is kept with the value, so a body or
// condition evaluated again is not parsed again.
int korvaEvalValue(interp* i, const korva::Value& script);
// Whether `text` ends outside every brace, bracketed command and double
// quote the parser would leave open, so that it may be run as it is; false
// when the last word goes on past the end or the text ends in a backslash
// that continues the line (an interactive reader then asks for another
// line; `info complete` answers the same). Other faults of the text count as complete: evaluating
// it reports them.
bool korvaCommandComplete(const char* text);

// Substitution of a text without evaluating it as a script: bracketed
// commands, $ references and backslash escapes, each when its flag is on.
enum : int { KORVA_SUBST_COMMANDS = 1, KORVA_SUBST_VARIABLES = 2, KORVA_SUBST_BACKSLASHES = 4 };
int korvaSubst(interp* i, const char* text, int flags, std::string& out);

// The deepest nesting of evaluations (brackets within brackets, procedure
// bodies, eval ...) before the evaluator refuses to go deeper.
constexpr int kMaxEvalDepth = 10000;

// ---- Call frames and variables ----

Var* korvaGetVar(interp* i, const char* name, int scope = -1);
// A lookup remembered where a name is kept (a variable word of a script, a
// name value): the record found, in which list, under which stamp. Dropping
// it is always safe; it is used only while the list still carries the stamp.
struct korvaVarCache {
  const VarList* list = nullptr;
  uint64_t stamp = 0;
  Var* var = nullptr;
};
Var* korvaGetVarSearch(interp* i, const char* name, korvaVarCache& cache);
// Puts a link's target's current value (or element) into the link record.
void korvaReadLink(interp* i, Var* link);
inline Var* korvaGetVarCached(interp* i, const char* name, korvaVarCache& cache) {
  // Answered without a search while the lookup was made in the running
  // frame, whose list is unchanged; a link reads its target's value at every
  // lookup.
  if (i->callframe && cache.list == &i->callframe->variables && cache.stamp == cache.list->stamp() && cache.var) {
    if (cache.var->link) korvaReadLink(i, cache.var);
    return cache.var;
  }
  return korvaGetVarSearch(i, name, cache);
}
// The same lookups for a name given as a value: it remembers the lookup in
// the value, so a name word of a loop body is looked up once per frame.
// Null also for the name of an array element ("a(k)").
struct korvaVarNameForm : korva::ValueForm {
  bool element = false;  // the name is that of an array element
  mutable korvaVarCache cache;
};
Var* korvaGetVarNamed(interp* i, const korva::Value& name);
inline Var* korvaGetVar(interp* i, const korva::Value& name) {
  const auto* form = name.form<korvaVarNameForm>();
  if (!form) return korvaGetVarNamed(i, name);
  return form->element ? nullptr : korvaGetVarCached(i, name.c_str(), form->cache);
}
int korvaAccessVarValue(interp* i, const korva::Value& name, const korva::Value* value, int report);
// Whether a variable name names an array element: "a(k)" (a "(" after the
// first character; never true for the empty name).
bool korvaIsElementName(const char* name);
Var* korvaGetVarGlob(interp* i, const char* pattern, bool nocase, int scope = -1);
int set_var(interp* i, const char* name, const char* value);
int korvaSetConst(interp* i, const char* name, const char* value, int static_flag, int replace);
// Yes/no: the variable exists; it exists in the current frame and took the
// type, length or pointer flag.
bool korvaVarExists(interp* i, const char* name);
bool korvaSetVarType(interp* i, const char* name, int type);
bool korvaSetVarSize(interp* i, const char* name, long size);
bool korvaSetVarPointer(interp* i, const char* name, int flag);
int korvaAccessVar(interp* i, const char* name, const char* value, int report);
// The same with a value that is shared, not copied (null: read).
int korvaAccessVarValue(interp* i, const char* name, const korva::Value* value, int report);
int korvaSetVarValue(interp* i, const char* name, const korva::Value& value);
// The value (held in the interpreter result), or null.
const char* korvaResolveVarValue(interp* i, const char* text);
// Pushes a new frame for a procedure call; korvaDropCallFrame releases it.
Callframe* korvaPushCallFrame(interp* i);
void korvaDropCallFrame(interp* i);
// Makes `frame` the current frame until destroyed (or restore() is called),
// then puts back the frame that was current; a null frame switches nothing.
class CallframeSwitch {
 public:
  CallframeSwitch(interp* i, Callframe* frame) : i_(frame ? i : nullptr), saved_(i->callframe) {
    if (frame) i->callframe = frame;
  }
  ~CallframeSwitch() { restore(); }
  CallframeSwitch(const CallframeSwitch&) = delete;
  CallframeSwitch& operator=(const CallframeSwitch&) = delete;
  void restore() {
    if (i_) i_->callframe = saved_;
    i_ = nullptr;
  }

 private:
  interp* i_;
  Callframe* saved_;
};
// A new record `name` in frame f (throws std::bad_alloc).
Var* korvaAddVar(Callframe* f, const char* name, const korva::Value& value = korva::Value());
// Link records in the running frame (throw std::bad_alloc): `local` standing
// for `target` (upvar, global, static), or for element `key` of `array`.
Var* korvaMakeLink(interp* i, const char* local, Var* target);
Var* korvaMakeElementLink(interp* i, const char* local, Var* array, const std::string& key,
                          const korva::Value& value);
// Turns every link that stands for `target` into a plain empty variable;
// called before a record is removed so that no link is left pointing at it.
void korvaForgetLinksTo(interp* i, Var* target);
// Frees one variable record's storage as a frame drop or unset does.
void korvaReleaseVar(interp* i, Var* v);

// Array elements (the store behind `$a(k)`, `set a(k) v` and `argv`).
// Creates the array variable `name` (an array already there: null).
Var* korvaArrayCreate(interp* i, const char* name, long buckets, bool nocase);
// Sets an element, making the array (or turning a plain variable into one)
// when needed. Reports its own failures.
int korvaArrayElementSet(interp* i, const char* name, const char* key, const char* value, bool static_flag,
                         bool nocase);
// Stores into an existing array record; false when the array refuses the
// value (longer than the value limit, out of memory). Reports nothing.
bool korvaArraySet(interp* i, Var* array, const char* key, const char* value);
// True and the value when the element exists (ignoring case for a
// case-insensitive array).
bool korvaArrayGet(interp* i, Var* array, const char* key, std::string& value);
// True when the element was there.
bool korvaArrayUnset(interp* i, Var* array, const char* key);

// Struct blocks and fields. A block is one zero-filled allocation the
// interpreter owns; addresses scripts see are its real addresses in decimal,
// and an address handed back by a script is used only when it lies inside a
// block the interpreter allocated.
uintptr_t korvaBlockAlloc(interp* i, size_t size);
void korvaBlockFree(interp* i, uintptr_t address);
// True when [address, address + size) lies inside one allocated block.
bool korvaBlockContains(interp* i, uintptr_t address, size_t size);
// The address a struct root, field or pointer variable holds as its value
// (decimal text, read as strtoull reads it; 0 when there is none). The text
// is read once: the value keeps it as its integer form.
inline uintptr_t korvaVarAddress(const Var* v) {
  int64_t address = 0;
  if (v->value.int_form(address)) return static_cast<uintptr_t>(address);
  return static_cast<uintptr_t>(std::strtoull(v->value.c_str(), nullptr, 10));
}
// The text of a field variable: its bytes up to the first zero or its width.
bool korvaFieldText(interp* i, const Var* field, std::string& out);
// The member field record of a struct root: `member` is compared with the part
// of each member's name after its first "." (for_write) or after its last "."
// with any prefix up to a ":" removed.
Var* korvaStructMember(const Var* root, const char* member, bool for_write);
// A struct root's field text for "$a(i).member" and ${S.f} through links;
// false when `root_name` is no struct root with that member.
bool resolveStructMember(interp* i, const char* root_name, const char* member, std::string& out);
// Releases a struct: its field variables (unless the frame is going away
// anyway), its block and member list. Reports when asked.
int korvaStructRelease(interp* i, Var* root, bool remove_fields);
// Makes a frame drop (or interpreter tear-down) release the struct.
void korvaMarkStructRoot(Var* root);

// The level of the current frame and the running procedure's name ("root").
int korvaLevel(interp* i);
const char* korvaProcName(interp* i);

// ---- Procedures and the evaluator's switches ----

// Defines a procedure (params null for a sub). Reports its own failures.
int korvaDefineProc(interp* i, const char* cmd, const char* name, const char* params, const char* body);
// Runs an anonymous procedure once: params and body as `proc` takes them,
// argv[0] the name its frame runs under, argv[1..] the arguments. Reports its
// own failures.
int korvaApplyLambda(interp* i, const char* cmd, const char* params, const char* body, int argc, char** argv);
// One parameter of a script procedure, as `info args` and `info default` see it.
struct korvaProcParam {
  std::string name;
  bool has_default = false;
  std::string def;  // the default as stored (substituted at definition)
};
// The parameters and body of the script procedure `name` (empty items of the
// parameter list left out); false when no procedure has that name.
bool korvaProcDescription(interp* i, const char* name, std::vector<korvaProcParam>& params, std::string& body);
// The operating-system command runner behind autoexec and `exec`.
int korvaRunCommandLine(interp* i, int argc, char* const* argv);
// The next error report is recorded but not printed (catch/try -quiet).
void korvaSetQuietReport(bool quiet);
// The single-step prompt before every command.
void korvaSetStepMode(bool on);
// A suspicious {*} was seen after this line of the script being run.
void korvaSetExpandWarningLine(long line);
// Whether the interpreter's debug mode is on (commands print their progress).
bool korvaDebugMode();
// Switches the debug mode (the `debug` command).
void korvaSetDebugMode(bool on);
// Whether trace lines go to the file "trace.log" instead of the console.
bool korvaTraceToFile();
void korvaSetTraceToFile(bool on);
// Cuts a script into its commands as the evaluator would run them: the byte
// offsets of each command's first character and one past its last (comments
// and empty commands are left out). False when the text does not parse.
bool korvaScriptCommands(const char* text, std::vector<std::pair<size_t, size_t>>& commands);

// ---- Errors ----

// Records, hands to `on_error`, or prints a message. Returns 1 when recorded,
// 0 when dropped or taken over by on_error.
int korvaReportError(interp* i, const char* format, ...) __attribute__((format(printf, 2, 3)));
// How many error reports have been printed so far: a caller that sees an
// error code with no new report printed (`error` only sets the result) shows
// the result itself, as the interactive command line does.
unsigned long korvaPrintedReportCount();
// Reports "cmd: <text> at level N in NAME\r\n" and returns KORVA_ERROR: the
// message convention of every command.
int korvaError(interp* i, const char* cmd, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Reports "<text> at level N in NAME\r\n" and returns KORVA_ERROR.
int korvaErrorf(interp* i, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Takes one unit of the command budget; false, after the error "Command
// budget exhausted" in the name of `who`, when none is left.
bool korvaSpendBudgetSlow(interp* i, const char* who);
inline bool korvaSpendBudget(interp* i, const char* who) {
  if (i->command_budget < 0) return true;
  if (i->command_budget > 0) return --i->command_budget, true;
  return korvaSpendBudgetSlow(i, who);
}
void korvaReportCodedError(interp* i, int number, const char* message);
void korvaReportException(const char* name, const char* detail);
// The progress number that exception reports print.
extern long& korva_source_position;
