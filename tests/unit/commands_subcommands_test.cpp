// The shared subcommand dispatcher as scripts see it: each family's case
// rule, its report for an unknown word, and the "/?" path.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

TEST(Subcommands, CaseRulePerFamily) {
  check_scripts({
      {"string TOUPPER abc", KORVA_OK, "ABC"},
      {"stack CREATE s 2; stack Push s a; stack COUNT s", KORVA_OK, "1"},
      {"struct CREATE P {x 4}; struct SIZE P", KORVA_OK, "4"},
      {"console WIDTH", KORVA_OK, nullptr},
      {"file EXISTS /", KORVA_OK, "1"},
      // Arrays compare exactly, except that any "exist..." asks whether an element is set.
      {"array set a {k 1}; array size a", KORVA_OK, "1"},
      {"array set a {k 1}; array SIZE a", KORVA_ERROR, "array SIZE: Not implemented at level 0 in root\r\n"},
      {"array set a {k 1}; list [array EXISTS a] [array existence b]", KORVA_OK, "1 0"},
  });
}

TEST(Subcommands, UnknownWordReports) {
  check_scripts({
      {"string frob x", KORVA_ERROR, "string frob: Unhandled command at level 0 in root\r\n"},
      {"stack frob s", KORVA_ERROR, "stack: Unknown argument 'frob' at level 0 in root\r\n"},
      {"file frob x", KORVA_ERROR, "file: Invalid command 'frob' at level 0 in root\r\n"},
      {"array frob a", KORVA_ERROR, "array frob: Not implemented at level 0 in root\r\n"},
      // For struct any other word is the name of a struct to define.
      {"struct frob {x 4}; struct size frob", KORVA_OK, "4"},
  });
}

TEST(Subcommands, HelpWordPrintsTheRowUsage) {
  ScriptRun r = run_script("string length a b /?");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.out, "string length text ?-var? -- the number of bytes\n");
  r = run_script("file close a b --HELP");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.out, "file close handle -- close an open file\n");
  // A word count the row accepts reads "/?" as an operand.
  EXPECT_EQ(run_script("string length /?").result, "2");
}

}  // namespace
