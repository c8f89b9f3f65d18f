// Replaying a recorded token stream must leave the parser exactly where live
// parsing would, token by token, and scripts must not tell the two apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/internal/token_cache.h"
#include "korva_test.h"

namespace {

// Every field of the parser after each token, driven the way the evaluator
// drives it ({*} reads as a separator unless a quote follows).
std::vector<std::string> states(korvaParser& p) {
  std::vector<std::string> out;
  for (int guard = 0; guard < 1000; ++guard) {
    if (korvaGetToken(&p)) {
      out.push_back("ERROR");
      return out;
    }
    std::string s = std::to_string(p.type) + " " + std::to_string(p.start - p.text) + " " +
                    std::to_string(p.end - p.text) + " " + std::to_string(p.p - p.text) + " " +
                    std::to_string(p.len) + " " + std::to_string(p.insidequote);
    for (long v : p.subscript) s += " " + std::to_string(v);
    out.push_back(s);
    if (p.type == PT_EOF) return out;
    if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) p.type = PT_SEP;
  }
  out.push_back("LOOP");
  return out;
}

TEST(TokenCache, ReplayMatchesLiveParsing) {
  const char* texts[] = {
      "set a \"x y\"",
      "puts a;b\n  # note\nx #y",
      "lappend l {*}$m {*}\"a b\" {*}{c d}",
      "set v $a(k$i).x; set w ${b}c$$d",
      "while {< $i $n} {\n  set s [+ $s $i]\n  ++ i\n}",
      "\"open quote $x [y] \\\" z",
      "set x [cmd {a} \"b;c\"]; # trailing",
      "",
  };
  for (const char* text : texts) {
    korvaParser live;
    korvaInitParser(&live, text);
    std::vector<std::string> expected = states(live);

    korvaTokenCache cache;
    EXPECT_EQ(cache.find(text), nullptr) << "recorded on first sight: " << text;
    auto stream = cache.find(text);
    ASSERT_NE(stream, nullptr) << text;
    EXPECT_EQ(cache.find(text), stream) << "not kept: " << text;
    korvaParser replayed;
    korvaInitParser(&replayed, text);
    korvaReplayTokens(&replayed, stream.get());
    EXPECT_EQ(states(replayed), expected) << text;
  }
}

TEST(TokenCache, TextsThatFailToParseAreNotRecorded) {
  korvaTokenCache cache;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cache.find("set x $("), nullptr);
}

// "$a(k).x" consumes ".x" only when the element names a struct, a decision
// taken while evaluating: the same loop body must serve both cases.
TEST(TokenCache, StructMemberAfterSubscriptIsDecidedOnEveryRun) {
  check_scripts({
      {"struct c3 {x 20}; => c3.x v; set a(1) c3; set a(2) plain\n"
       "set out {}; foreach k {1 2 1 2} { lappend out \"$a($k).x\" }; set out",
       KORVA_OK, "v plain.x v plain.x"},
      {"proc f {s} { return [+ [string length $s] 1] }\n"
       "set t 0; set i 0; while {< $i 50} { set t [+ $t [f \"ab$i\"]]; ++ i }; set t",
       KORVA_OK, "240"},
  });
}

}  // namespace
