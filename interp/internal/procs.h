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
  std::string body;
  std::vector<Formal> formals;
};

// The deepest procedure call level.
constexpr int kMaxProcLevel = 1000;

// The handler of every procedure's command record.
int korvaCallProc(interp* i, int argc, char** argv, void* privdata);

