// The preprocessor and the number-literal pass over arbitrary text. Nothing is
// evaluated at preprocess time here (#if and #exec would run commands).
#include "fuzz_common.h"
#include "preproc/preprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_reset_state();
  std::string text = fuzz_text(data, size);
  if (korvaPreprocess(&text, "", false) > 0) korvaConvertNumberLiterals(text);
  std::string literal = fuzz_text(data, size);
  korvaConvertNumberLiterals(literal);
  return 0;
}
