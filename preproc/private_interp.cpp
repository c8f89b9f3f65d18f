// The preprocessor's private interpreter and the state guard around a run.
#include "preproc/private_interp.h"

#include "host/common/startup.h"

namespace korva::pp {

ProcessStateGuard::ProcessStateGuard()
    : saved_global_(_pglobal_interp),
      saved_options_(korvaOptions),
      saved_state_(korva_state),
      saved_position_(korva_source_position) {
  korvaOptions.autoexec = false;
  korvaProcessState fresh;
  // Nested evaluations still count toward the evaluator's depth limit.
  fresh.eval_depth = saved_state_.eval_depth;
  fresh.debug_output = saved_state_.debug_output;
  korva_state = std::move(fresh);
}

ProcessStateGuard::~ProcessStateGuard() {
  _pglobal_interp = saved_global_;
  korvaOptions = saved_options_;
  korva_state = std::move(saved_state_);
  korva_source_position = saved_position_;
}

PrivateInterp::~PrivateInterp() {
  if (i_) korvaFreeInterp(i_.get());
}

interp* PrivateInterp::get() {
  if (!i_) {
    auto fresh = std::make_unique<interp>();
    korvaCreateInterp(fresh.get());
    korvaSetStartVarsAgain(fresh.get());
    i_ = std::move(fresh);
  }
  return i_.get();
}

}  // namespace korva::pp
