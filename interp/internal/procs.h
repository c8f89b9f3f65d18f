// Procedures defined by scripts: the descriptor a procedure's command record
// carries and the routine that runs one call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interp/korva.h"

struct Formal {
  int parts = 0;            // 0 an empty item (skipped), 1 a name, 2 a name and a default
  std::string name;
  bool has_default = false;
  std::string def;          // substituted once, at definition
};

// Made with make_shared: a running call holds its own reference.
struct ProcDef : std::enable_shared_from_this<ProcDef> {
  bool has_args = false;    // false for a sub
  std::string args;         // the parameter list as written
  korva::Value body;        // keeps its parsed form from call to call
  std::vector<Formal> formals;
};

// The deepest procedure call level.
constexpr int kMaxProcLevel = 1000;

// The handler of every procedure's command record: the arguments are bound
// to the parameters as the values they are, not copied.
int korvaCallProcValues(interp* i, int argc, const korva::Value* argv, void* privdata);
// The same for callers that hold text.
int korvaCallProc(interp* i, int argc, char** argv, void* privdata);

