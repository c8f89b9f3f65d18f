// Whole scripts: arbitrary text evaluated in a sandboxed interpreter with a
// command budget, so no input can reach outside or run forever.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInterp fi;
  korvaEval(fi.get(), fuzz_text(data, size));
  return 0;
}
