// The guard that sets the process-wide interpreter state aside while a
// private interpreter runs (the preprocessor's), and brings it back.
#include <utility>

#include "interp/internal/state.h"
#include "interp/korva.h"

struct korvaProcessStateGuard::Saved {
  interp* global;
  korvaOptionSet options;
  korvaProcessState state;
  long position;
};

korvaProcessStateGuard::korvaProcessStateGuard()
    : saved_(new Saved{_pglobal_interp, korvaOptions, korva_state, korva_source_position}) {
  korvaOptions.autoexec = false;
  korvaProcessState fresh;
  // Nested evaluations still count toward the evaluator's depth limit.
  fresh.eval_depth = saved_->state.eval_depth;
  fresh.debug_output = saved_->state.debug_output;
  korva_state = std::move(fresh);
}

korvaProcessStateGuard::~korvaProcessStateGuard() {
  _pglobal_interp = saved_->global;
  korvaOptions = saved_->options;
  korva_state = std::move(saved_->state);
  korva_source_position = saved_->position;
}

bool korvaProcessStateGuard::caller_debug() const { return saved_->state.debug_output; }
