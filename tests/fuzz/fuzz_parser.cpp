// The parser alone: any text yields a finite token stream or a parse error.
#include <cstdlib>

#include "fuzz_common.h"
#include "interp/internal/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz_text(data, size);
  korvaParser p;
  korvaInitParser(&p, text.c_str());
  // Every token consumes text or ends it; more tokens than characters means a loop.
  for (size_t n = 0; n <= 2 * text.size() + 4; ++n) {
    if (korvaGetToken(&p) != 0 || p.type == PT_EOF) return 0;
    if (p.start && p.end + 1 < p.start) std::abort();
  }
  std::abort();
}
