// Procedures: definition (the descriptor and its formals) and the call.
#include "interp/internal/procs.h"

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "support/list_text.h"

namespace {

std::string strip_quotes(const std::string& s) {
  // Removes one pair of enclosing quotes only when both ends are quotes; a lone quote character is
  // returned unchanged.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Builds the formals from a parameter list; false (reported) on a bad item.
bool parse_formals(interp* i, const char* cmd, const char* params, std::vector<Formal>& formals) {
  std::vector<std::string> items;
  korva::list_split_words(params, items);
  for (auto& item : items) {
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    std::vector<std::string> parts;
    korva::list_split_words(item, parts);
    // Each item is a name or a {name default} pair; three or more words is an error. An empty item
    // gets parts 0 and is skipped at call and description time.
    if (parts.size() > 2) {
      korvaError(i, cmd, "Invalid argument '%s'", item.c_str());
      return false;
    }
    Formal f;
    f.parts = static_cast<int>(parts.size());
    if (f.parts >= 1) f.name = strip_quotes(parts[0]);
    if (f.parts == 2) {
      f.has_default = true;
      std::string def = strip_quotes(parts[1]);
      // An empty default, "{}" or a pair of quotes all give an empty default without substitution.
      if (def.empty() || def == "{}" || def == "\"\"") {
        f.def.clear();
      } else {
        // Defaults are substituted once, here, with commands only.
        int code = korvaSubst(i, def.c_str(), KORVA_SUBST_COMMANDS, f.def);
        if (code == KORVA_ERROR) return false;
      }
    }
    formals.push_back(std::move(f));
  }
  return true;
}

// "a b {c d}": the surplus arguments joined for a trailing `args`.
std::string join_rest(int from, int argc, const korva::Value* argv) {
  std::string out;
  for (int k = from; k < argc; ++k) korva::list_append_element(out, argv[k].view());
  return out;
}

// Pushes a frame and drops it again on every way out of a call.
struct FrameScope {
  interp* i;
  Callframe* frame;
  explicit FrameScope(interp* in) : i(in), frame(korvaPushCallFrame(in)) {}
  ~FrameScope() {
    // Makes this frame current before dropping it, so the drop removes the frame pushed here.
    i->callframe = frame;
    korvaDropCallFrame(i);
  }
};

int run_call(interp* i, int argc, const korva::Value* argv, const ProcDef& pd) {
  FrameScope scope(i);
  // Index of the last named formal; only that one can take surplus arguments.
  int last = -1;
  for (int k = 0; k < static_cast<int>(pd.formals.size()); ++k)
    if (pd.formals[k].parts > 0) last = k;
  // j counts named formals, so formal j takes argv[j], with argv[0] being the command name.
  int j = 0;
  for (int k = 0; k < static_cast<int>(pd.formals.size()); ++k) {
    const Formal& f = pd.formals[k];
    if (f.parts == 0) continue;
    ++j;
    korva::Value value;
    // For formals {a {b 2} args}: "p 1" gives a=1, b=2 from the default, args empty; "p 1 2 3 4"
    // gives args "3 4". If the last formal is not named args, the surplus is ignored.
    if (j >= argc) value = f.has_default ? korva::Value(f.def) : korva::Value();
    else if (k != last || j == argc - 1) value = argv[j];
    else if (f.name == "args") value = join_rest(j, argc, argv);
    else value = argv[j];
    if (korvaSetVarValue(i, f.name.c_str(), value) != KORVA_OK) {
      korvaErrorf(i, "proc '%s' Failed to set variable '%s'", argv[0].c_str(), f.name.c_str());
      korvaErrorf(i, "proc: Exception calling '%s'", argv[0].c_str());
      korvaSetResult(i, "", 0);
      return KORVA_ERROR;
    }
  }
  const char* called = argv[0].c_str();
  // A leading "::" is dropped from the name stored in the frame.
  if (called[0] == ':' && called[1] == ':') called += 2;
  scope.frame->procname = called;
  scope.frame->has_procname = true;
  korva::Value body = pd.body;  // shared with the descriptor, which keeps the parsed form
  int code = korvaEvalValue(i, body);
  // KORVA_RETURN ends only this procedure, so it becomes KORVA_OK for the caller.
  return code == KORVA_RETURN ? KORVA_OK : code;
}

bool call_depth_ok(interp* i, const char* name) {
  // Checked against korvaLevel before any frame is pushed.
  if (korvaLevel(i) < kMaxProcLevel) return true;
  korvaReportError(i, "Stack overflow in proc '%s' at level %li (check recursion) in %s\r\n", name,
                   static_cast<long>(korvaLevel(i)), korvaProcName(i));
  return false;
}

int guarded_call(interp* i, int argc, const korva::Value* argv, const ProcDef& pd) {
  // Exceptions from binding or the body become KORVA_ERROR; FrameScope still drops the frame
  // during unwinding.
  try {
    return run_call(i, argc, argv, pd);
  } catch (const std::exception& e) {
    korvaReportException("proc", e.what());
    return KORVA_ERROR;
  }
}

}  // namespace

int korvaCallProc(interp* i, int argc, char** argv, void* privdata) {
  return korvaCallValueHandler(i, korvaCallProcValues, argc, argv, privdata);
}

int korvaCallProcValues(interp* i, int argc, const korva::Value* argv, void* privdata) {
  auto* pd = static_cast<ProcDef*>(privdata);
  if (!pd) return korvaErrorf(i, "proc: NULL pointer in pd");
  if (!call_depth_ok(i, argv[0].c_str())) return KORVA_ERROR;
  // The command record may be removed while the body runs (undef, rename);
  // the shared descriptor keeps the body alive until the call ends.
  std::shared_ptr<ProcDef> keep = pd->weak_from_this().lock();
  return guarded_call(i, argc, argv, *pd);
}

int korvaApplyLambda(interp* i, const char* cmd, const char* params, const char* body, int argc, char** argv) {
  // A local descriptor: formals are parsed and defaults substituted anew on every apply.
  ProcDef pd;
  pd.has_args = true;
  pd.args = params;
  pd.body = body;
  if (!parse_formals(i, cmd, params, pd.formals)) return KORVA_ERROR;
  if (!call_depth_ok(i, argv[0])) return KORVA_ERROR;
  // Copies the char* words into Values, the form run_call takes.
  std::vector<korva::Value> words(argv, argv + argc);
  return guarded_call(i, argc, words.data(), pd);
}

int korvaDefineProc(interp* i, const char* cmd, const char* name, const char* params, const char* body) {
  if (!name) return KORVA_ERROR;
  auto pd = std::make_shared<ProcDef>();
  // Without params there are no formals and has_args is false.
  pd->has_args = params != nullptr;
  pd->args = params ? params : "";
  pd->body = body ? body : "";
  if (params && !parse_formals(i, cmd, params, pd->formals)) return KORVA_ERROR;
  // privdata is the raw descriptor that korvaCallProcValues and korvaProcDescription cast back;
  // the shared pointer is passed to registration alongside it.
  CommandDef def{name, korvaCallProc, 0, -1, nullptr, KORVA_CMD_PROC, pd.get(), korvaCallProcValues};
  int rc = korvaRegisterCommandDef(i, def, pd);
  if (rc == KORVA_DEFINED) return korvaError(i, cmd, "'%s' is already defined", name);
  if (rc != KORVA_OK) return korvaError(i, cmd, "Failed to define '%s'", name);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

bool korvaProcDescription(interp* i, const char* name, std::vector<korvaProcParam>& params, std::string& body) {
  params.clear();
  body.clear();
  Command* c = korvaGetCommand(i, name);
  // Only commands made by korvaDefineProc qualify; for anything else it returns false with both
  // outputs left empty.
  if (!c || !(c->flags & KORVA_CMD_PROC) || c->handler != korvaCallProc || !c->privdata) return false;
  const auto* pd = static_cast<const ProcDef*>(c->privdata);
  for (const Formal& f : pd->formals) {
    if (f.parts == 0) continue;
    params.push_back({f.name, f.has_default, f.def});
  }
  body = pd->body;
  return true;
}
