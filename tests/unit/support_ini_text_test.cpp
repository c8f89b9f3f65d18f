// The INI text rules: what the reader finds, and how an edit changes a text.
#include <gtest/gtest.h>

#include <string>

#include "support/ini_text.h"

namespace korva {
namespace {

struct FindCase {
  const char* text;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};

TEST(IniText, ReaderMatchesSectionsAndKeysAsTheyAreWritten) {
  const FindCase cases[] = {
      {"[Config]\nBallCount=25\n", "config", "ballcount", true, "25"},
      {"[Config]\r\nBallCount=25\r\n", "CONFIG", "BallCount", true, "25"},
      {"[ Config\t]\nBallCount=25\n", "Config", "BallCount", true, "25"},  // blanks round the name
      {"[Config]\nBallCount = 25\n", "Config", "BallCount", false, ""},    // blank before "="
      {"[Config]\n  BallCount=25   ; balls\n", "Config", "BallCount", true, "25"},
      {"[Config]\n\tBallCount=25\n", "Config", "BallCount", false, ""},  // only spaces lead in
      {"[Config]\nk=;all comment\n", "Config", "k", true, ""},
      {"[Config]\nk=  a b \t\n", "Config", "k", true, "a b"},
      {"[Config]\nk=x=y\n", "Config", "k", true, "x=y"},
      {"[Config]\nk=first\nk=second\n", "Config", "k", true, "first"},
      {"[Config]\n[Other]\nk=1\n", "Config", "k", false, ""},
      {"[Config]\nj=1\n[Config]\nk=2\n", "Config", "k", false, ""},  // only the first section counts
      {"[Config]\n[broken\nk=1\n", "Config", "k", false, ""},      // any "[" line ends the section
      {"[Config]\n [Indented]\nk=1\n", "Config", "k", true, "1"},
      {"[]\nk=1\n", "", "k", false, ""},
      {"[C]\nk=1\n", "C", "k", true, "1"},
      {"[Config]\nk=1\n", "Config", "", false, ""},
      {"k=1\n[Config]\n", "Config", "k", false, ""},
      {"[Config]\n\n\nk=1", "Config", "k", true, "1"},  // blank lines, no final line end
      {"[Config]\nkk=1\nk=2\n", "Config", "k", true, "2"},
      {"", "Config", "k", false, ""},
  };
  for (const auto& c : cases) {
    std::string value = "stale";
    EXPECT_EQ(ini_find(c.text, c.section, c.key, value), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(IniText, LongLinesAndSectionNamesAreReadOnlySoFar) {
  std::string name(300, 's');
  std::string text = "[" + name + "]\nk=1\n";
  std::string value;
  EXPECT_TRUE(ini_find(text, name.substr(0, 256) + "different tail", "k", value));
  // The part of an overlong line past the limit is never read as a line of
  // its own, so a value cannot forge a key or end the section.
  std::string forged = "[Config]\nlong=" + std::string(1100, 'x') + "k=forged\nk=real\n";
  EXPECT_TRUE(ini_find(forged, "Config", "k", value));
  EXPECT_EQ(value, "real");
  // A long name whose first 256 bytes end in a blank: the header is read back
  // as that cut with the blank removed, and a second write still finds it.
  std::string spaced = std::string(255, 's') + " tail" + std::string(40, 't');
  std::string once, twice;
  ASSERT_TRUE(ini_edit("", IniEdit::set_key, spaced, "k", "v", once));
  ASSERT_TRUE(ini_edit(once, IniEdit::set_key, spaced, "k", "v", twice));
  EXPECT_EQ(twice, once);
  EXPECT_TRUE(ini_find(once, spaced, "k", value));
}

TEST(IniText, Truth) {
  const std::pair<const char*, int> cases[] = {{"true", 1}, {"YES", 1}, {"1", 1},  {"False", 0},
                                               {"no", 0},   {"0", 0},   {"on", -1}, {"", -1}};
  for (const auto& [value, truth] : cases) EXPECT_EQ(ini_truth(value), truth) << value;
}

struct EditCase {
  const char* before;
  IniEdit what;
  const char* section;
  const char* key;
  const char* value;
  const char* after;  // null: refused
};

TEST(IniText, EditsChangeOnlyTheirLines) {
  const IniEdit set = IniEdit::set_key, del = IniEdit::delete_key, drop = IniEdit::delete_section;
  const EditCase cases[] = {
      // A new file, a new section at the end, a new key at the end of its section.
      {"", set, "Config", "BallCount", "25", "[Config]\nBallCount=25\n"},
      {"; top\n[A]\nx=1\n", set, "B", "k", "v", "; top\n[A]\nx=1\n[B]\nk=v\n"},
      {"[A]\nx=1", set, "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"[A]\nx=1\n\n[B]\ny=2\n", set, "a", "k", "v", "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
      {"[A]\n\n[B]\n", set, "A", "k", "v", "[A]\nk=v\n\n[B]\n"},
      {"[A]", set, "A", "k", "v", "[A]\nk=v"},
      // The first matching line is replaced in place, its own line end kept.
      {"[A]\r\n  X = 1\r\nx=1 ; old\r\nx=2\r\n", set, "A", "X", "9", "[A]\r\n  X = 1\r\nX=9\r\nx=2\r\n"},
      {"[A]\nx=1", set, "A", "x", "2", "[A]\nx=2"},
      {"[A]\nx=1\n[A]\nx=5\n", set, "A", "x", "2", "[A]\nx=2\n[A]\nx=5\n"},
      // The file's own line end for new lines.
      {"[A]\r\nx=1\r\n", set, "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"[A]\r\nx=1\r\n\r\n[C]\r\n", set, "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n\r\n[C]\r\n"},
      // Deleting a key: every line of it in the section, nothing else.
      {"[A]\nx=1\n; note\nx=2\ny=3\n[B]\nx=4\n", del, "A", "x", "", "[A]\n; note\ny=3\n[B]\nx=4\n"},
      {"[A]\ny=3\n", del, "A", "x", "", "[A]\ny=3\n"},
      {"[A]\ny=3\n", del, "Z", "x", "", "[A]\ny=3\n"},
      // Deleting a section: header and lines, every section of the name.
      {"; top\n[A]\nx=1\n\n[B]\ny=2\n[a]\nz=3\n", drop, "A", "", "", "; top\n[B]\ny=2\n"},
      {"[B]\ny=2\n", drop, "A", "", "", "[B]\ny=2\n"},
      // Refused: what the text could not hold or a reader could not find.
      {"[A]\n", set, "", "k", "v", nullptr},
      {"[A]\n", set, "A", "k=x", "v", nullptr},
      {"[A]\n", set, "A", "k", "two\nlines", nullptr},
      {"[A]\n", set, "A", "k\r", "v", nullptr},
      {"[A]\n", set, "A", "[k", "v", nullptr},
      {"[A]\n", set, "A", " k", "v", nullptr},
      {"[A]\n", set, "A]x", "k", "v", nullptr},
      {"[A]\n", set, " A", "k", "v", nullptr},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    bool done = ini_edit(c.before, c.what, c.section, c.key, c.value, out);
    EXPECT_EQ(done, c.after != nullptr) << c.before << " / " << c.section << " / " << c.key;
    EXPECT_EQ(out, c.after ? c.after : "untouched") << c.before << " / " << c.section << " / " << c.key;
  }
  std::string out;
  EXPECT_FALSE(ini_edit("", IniEdit::set_key, "A", "k", std::string(1100, 'v'), out));
}

TEST(IniText, WhatIsWrittenIsReadBack) {
  std::string text = "; settings\r\n[Config]\r\nBallCount=10\r\n\r\n[Other]\r\nk=1\r\n";
  const std::pair<const char*, const char*> writes[] = {
      {"BallCount", "25"}, {"Speed", "fast"}, {"ballcount", "30"}, {"New", "a=b"}};
  for (const auto& [key, value] : writes) {
    std::string out, read;
    ASSERT_TRUE(ini_edit(text, IniEdit::set_key, "config", key, value, out));
    text = out;
    ASSERT_TRUE(ini_find(text, "Config", key, read)) << text;
    EXPECT_EQ(read, value);
  }
  EXPECT_EQ(text, "; settings\r\n[Config]\r\nballcount=30\r\nSpeed=fast\r\nNew=a=b\r\n\r\n[Other]\r\nk=1\r\n");
}

}  // namespace
}  // namespace korva
