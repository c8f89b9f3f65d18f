// The preprocessor's private interpreter and the state guard around a run.
#include "preproc/private_interp.h"

#include "preproc/preprocess.h"

namespace korva::pp {

PrivateInterp::~PrivateInterp() {
  if (i_) korvaFreeInterp(i_.get());
}

interp* PrivateInterp::get() {
  if (!i_) {
    auto fresh = std::make_unique<interp>();
    korvaInitInterp(fresh.get());
    if (auto make = korvaPreprocessor().make_interp) make(fresh.get());
    i_ = std::move(fresh);
  }
  return i_.get();
}

}  // namespace korva::pp

void korvaSetPreprocessorInterpMaker(void (*make)(interp*)) { korvaPreprocessor().make_interp = make; }
