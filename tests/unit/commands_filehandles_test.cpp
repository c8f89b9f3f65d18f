// open, close, eof, rewind, seek, tell, gets, and puts/flush through handles.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "korva_test.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a scratch folder under TempDir named after the test. It is cleared before the
// test, in case an earlier run left files, and removed afterwards.
class FileHandles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "korva_handles_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Written in binary, so \r\n pairs and zero bytes reach the file exactly as given.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The path is set inside braces, so the script takes it as one literal word.
  ScriptRun run(const std::string& script) { return run_script("set d {" + dir_ + "}; " + script); }

  std::string dir_;
};

// The loop every script writes: read lines until eof, join them with "|".
const char kReadAll[] =
    "set h [open $d/t.txt]; set all {}; set n 0;"
    "while {! [eof $h]} {gets $h line; set all \"$all|$line\"; ++ n};"
    "close $h; set r \"$n$all\"";

TEST_F(FileHandles, WriteThenReadBackUntilTheEnd) {
  ScriptRun r = run(
      "set h [open $d/t.txt w]; puts $h one; puts $h {two\\tparts}; puts -nonewline $h three;"
      "flush $h; close $h");
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  // The script's result is close's answer, 1 on success.
  EXPECT_EQ(r.result, "1");
  EXPECT_EQ(read("t.txt"), "one\ntwo\tparts\nthree");
  EXPECT_EQ(run(kReadAll).result, "3|one|two\tparts|three");
  // eof answers the stream's end-of-file indicator, which only a read that
  // runs into the end sets: after the last line's line end the loop reads once
  // more and gets the empty line; a file without a last line end stops at once.
  write("t.txt", "a\r\nb\r\n");
  // The \r before each line end is dropped from the line. Because the file ends with a line end,
  // the loop reads one extra empty line, giving 3.
  EXPECT_EQ(run(kReadAll).result, "3|a|b|");
  write("t.txt", "a\n\nb");
  EXPECT_EQ(run(kReadAll).result, "3|a||b");
  write("t.txt", "");
  // An empty file still gives one read, of an empty line, before eof turns 1.
  EXPECT_EQ(run(kReadAll).result, "1|");
}

// Reading the last full line does not set eof, and a seek clears it. Seeking to the end without
// reading leaves it at 0. A gets into a variable that hits the end answers 0 and empties the
// variable.
TEST_F(FileHandles, EofIsSetOnlyByAReadThatMeetsTheEnd) {
  struct Case {
    const char* bytes;
    const char* script;  // reads from the open handle h, then answers r
    const char* result;
  };
  const Case cases[] = {
      {"", "set r [eof $h]", "0"},
      {"", "gets $h; set r [eof $h]", "1"},
      {"a\nb\n", "set r [eof $h]", "0"},
      {"a\nb\n", "gets $h; gets $h; set r [eof $h]", "0"},
      {"a\nb\n", "gets $h; gets $h; set r \"[gets $h v] <$v> [eof $h]\"", "0 <> 1"},
      {"a\nb", "gets $h; gets $h; set r [eof $h]", "1"},
      {"a\nb", "gets $h; gets $h; seek $h 0; set r \"[eof $h] [gets $h]\"", "0 a"},
      {"a\n", "seek $h 0 2; set r [eof $h]", "0"},
  };
  for (const Case& c : cases) {
    write("t.txt", c.bytes);
    ScriptRun r = run(std::string("set h [open $d/t.txt]; ") + c.script + "; close $h; set r");
    EXPECT_EQ(r.code, KORVA_OK) << c.script << r.err;
    EXPECT_EQ(r.result, c.result) << c.bytes << " | " << c.script;
  }
}

TEST_F(FileHandles, SeekTellRewind) {
  // The file is 15 bytes: ten digits and a line end, then "abc" and a line end.
  write("t.txt", "0123456789\nabc\n");
  ScriptRun r = run(
      "set h [open $d/t.txt]; set r [seek $h 5]; set r \"$r [tell $h] [gets $h]\";"
      "set r \"$r [seek $h -4 9] [gets $h]\";"  // an origin above 2 is the end
      "set r \"$r [seek $h 2 -3] [tell $h]\";"   // below 0 is the start
      "set r \"$r [rewind $h] [tell $h] [eof $h]\"; seek $h 0 2; gets $h; set r \"$r [eof $h]\";"
      "set r \"$r [seek $h -100]\"; close $h; set r");
  // Trace: seek 5 answers 1, tell 5, gets "56789". Origin 9 counts from the end, so 15-4 = 11 and
  // the line read is "abc". Origin -3 counts from the start, so tell gives 2. rewind answers 1,
  // then tell 0 and eof 0. A read at the end gives eof 1, and seek -100 fails with 0.
  EXPECT_EQ(r.result, "1 5 56789 1 abc 1 2 1 0 0 1 0") << r.err;
}

// gets with -length 4 into v answers 4 with v = abcd, and the next gets returns the rest of the
// line, "ef". A line exactly as long as the limit leaves no empty remainder, so the next gets is
// "last".
TEST_F(FileHandles, GetsIntoAVariableAndWithALengthLimit) {
  write("t.txt", "abcdef\nxyz\nlast");
  ScriptRun r = run(
      "set h [open $d/t.txt]; set r [gets $h v -length 4]; set r \"$r $v [gets $h]\";"
      "set r \"$r [gets $h -length 3] [gets $h]\";"  // ends exactly at the limit: no empty rest
      "set r \"$r [gets $h w] <$w> [eof $h]\"; close $h; set r");
  EXPECT_EQ(r.result, "4 abcd ef xyz last 0 <> 1") << r.err;
  // A zero byte ends the value; the line after it is still the next line.
  write("z.bin", std::string("a\0b\nc\n", 6));
  // gets stops at the zero byte, but still moves on to the next line, so the second gets returns
  // "c".
  EXPECT_EQ(run("set h [open $d/z.bin]; set r \"[gets $h] [gets $h]\"; close $h; set r").result, "a c");
}

// With r+, the write after the first line overwrites "two" in place at offset 4. w+ creates the
// file and lets it be read back after a rewind, and mode a appends.
TEST_F(FileHandles, UpdateModesSwitchBetweenReadingAndWriting) {
  write("t.txt", "one\ntwo\n");
  ScriptRun r =
      run("set h [open $d/t.txt r+]; gets $h; puts -nonewline $h TWO; rewind $h; set r [gets $h]; close $h; set r");
  EXPECT_EQ(r.result, "one") << r.err;
  EXPECT_EQ(read("t.txt"), "one\nTWO\n");
  r = run("set h [open $d/n.txt w+]; puts $h fresh; rewind $h; set r [gets $h]; close $h; set r");
  EXPECT_EQ(r.result, "fresh");
  run("set h [open $d/t.txt a]; puts $h three; close $h");
  EXPECT_EQ(read("t.txt"), "one\nTWO\nthree\n");
}

// Numbers that name no open file are refused with the handle quoted. close fails with result 0,
// while eof 0 answers 1 and flush of an unknown handle answers 0 without error. Stream names such
// as stdout and STDIN are taken in any case.
TEST_F(FileHandles, HandlesThatNameNoOpenFile) {
  struct Case {
    const char* script;
    int code;
    const char* result;  // null: not checked
    const char* err;
  };
  const Case cases[] = {
      {"puts 12345 x", KORVA_ERROR, nullptr, "puts: Invalid stream handle '12345' at level 0 in root \n"},
      {"puts 0 x", KORVA_ERROR, nullptr, "puts: Invalid stream handle '0' at level 0 in root \n"},
      {"puts -7 x", KORVA_ERROR, nullptr, "puts: Invalid stream handle '-7' at level 0 in root \n"},
      {"close 0", KORVA_ERROR, "0", "close: Invalid handle at level 0 in root \n"},
      {"close stdin", KORVA_ERROR, "0", "close: Invalid handle at level 0 in root \n"},
      {"close 12345", KORVA_ERROR, "0", "close: Invalid handle at level 0 in root \n"},
      {"eof 0", KORVA_OK, "1", ""},
      {"eof 12345", KORVA_ERROR, nullptr, "eof: Invalid stream handle '12345' at level 0 in root \n"},
      {"tell 0", KORVA_ERROR, "", ""},
      {"seek 0 1", KORVA_ERROR, "", ""},
      {"rewind 12345", KORVA_ERROR, nullptr, "rewind: Invalid stream handle '12345' at level 0 in root \n"},
      {"tell 99999999999999999999", KORVA_ERROR, nullptr, nullptr},
      {"gets 12345", KORVA_ERROR, nullptr, "gets: Invalid stream handle '12345' at level 0 in root \n"},
      {"flush 12345", KORVA_OK, "0", ""},
      {"eof stdout", KORVA_OK, "0", ""},
      {"tell STDIN", KORVA_OK, nullptr, ""},
  };
  // A null result or err is left unchecked, so only the parts that a case gives are compared.
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.code, c.code) << c.script;
    if (c.result) {
      EXPECT_EQ(r.result, c.result) << c.script;
    }
    if (c.err) {
      EXPECT_EQ(r.err, c.err) << c.script;
    }
  }
  // A closed handle is no longer open, even though it once was.
  write("t.txt", "x\n");
  // Both the gets and the second close fail. catch answers 1 and leaves gets' message in m.
  ScriptRun r = run("set h [open $d/t.txt]; close $h; catch {gets $h} m; set r \"[catch {close $h}] $m\"");
  EXPECT_EQ(r.result.rfind("1 gets: Invalid stream handle '", 0), 0u) << r.result;
}

// The message quotes the path and the mode in parentheses. Opening with no mode shows rb, and a
// retry count adds "after N retries". The refused "rw" mode must leave ro.txt as it was.
TEST_F(FileHandles, OpenFailures) {
  fs::create_directories(dir_ + "/folder");
  write("ro.txt", "keep");
  struct Case {
    const char* script;
    const char* message;  // after "$d/"
  };
  const Case cases[] = {
      {"open $d/missing", "missing' (rb)"},
      {"open $d/folder", "folder' (rb)"},
      {"open $d/folder w", "folder' (w)"},
      {"open $d/no/such/dir/f w", "no/such/dir/f' (w)"},
      {"open $d/ro.txt rw", "ro.txt' (rw)"},  // not a mode: nothing may be written
      {"open $d/ro.txt {}", "ro.txt' ()"},
      {"open $d/missing r 1", "missing' (r) after 1 retries"},
  };
  for (const auto& c : cases) {
    ScriptRun r = run(c.script);
    EXPECT_EQ(r.code, KORVA_ERROR) << c.script;
    EXPECT_EQ(r.result, "0") << c.script;
    EXPECT_EQ(r.err, "open: Failed to open '" + dir_ + "/" + c.message + " at level 0 in root \n") << c.script;
  }
  EXPECT_EQ(read("ro.txt"), "keep");
  // Refused access reads differently from absence (sysctl files refuse even the superuser).
  ScriptRun r = run_script("open /proc/sys/kernel/ostype a");
  EXPECT_EQ(r.err, "open: Access denied opening '/proc/sys/kernel/ostype' for a access at level 0 in root \n");
}

TEST_F(FileHandles, OpenRetriesUntilTheFileAppears) {
  std::thread creator([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    write("late.txt", "here\n");
  });
  // The retry count of 3 lets open wait for the file the thread writes after 300 ms.
  ScriptRun r = run("set h [open $d/late.txt r 3]; set r [gets $h]; close $h; set r");
  // The thread is joined before the checks, so it is finished whether or not they pass.
  creator.join();
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  EXPECT_EQ(r.result, "here");
}

TEST_F(FileHandles, WrongDirectionIsAnErrorNotASilentLoss) {
  write("t.txt", "x\n");
  ScriptRun r = run("set h [open $d/t.txt]; catch {puts $h more} m; close $h; set m");
  // Writing through a read-only handle fails with an error instead of dropping the text, and the
  // file keeps its bytes.
  EXPECT_EQ(r.result.rfind("puts: Failed writing to stream handle '", 0), 0u) << r.result;
  EXPECT_EQ(read("t.txt"), "x\n");
  r = run("set h [open $d/w.txt w]; catch {gets $h} m; close $h; set m");
  // A caught message ends in \r\n, where the error text printed for a failed run ends in " \n".
  EXPECT_EQ(r.result, "gets: Exception. Check file handle at level 0 in root\r\n");
}

// file hands these subcommands to the handle commands. After seek 1, tell is 1 and gets returns
// "bc". eof is 0, and rewind answers 1 so the next gets returns "abc". file close with no handle
// stops with KORVA_STOP.
TEST_F(FileHandles, FileHandsItsHandleSubcommandsOn) {
  ScriptRun r = run(
      "set h [file open $d/t.txt w+]; puts $h abc; file flush $h; file seek $h 1;"
      "set r \"[file tell $h] [file gets $h] [file eof $h] [file rewind $h] [file gets $h]\"; file close $h; set r");
  EXPECT_EQ(r.result, "1 bc 0 1 abc") << r.err;
  EXPECT_EQ(run("file close").code, KORVA_STOP);
}

}  // namespace
