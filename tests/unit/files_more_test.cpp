// The whole-file, copy/move, listing and glob commands, on a scratch folder
// of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "korva_test.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder under the test temp dir, filled before the test and deleted after
// it.
class FilesMore : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name are joined into the folder name, so concurrent runs or tests
    // never share files.
    dir_ = testing::TempDir() + "korva_files_more_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clearing first removes leftovers from a run that stopped before TearDown.
    fs::remove_all(dir_);
    // One call makes both dir_ and sub. The files give a plain text file, a six-byte source file,
    // a dot-file that plain listings hide, and a file one level down.
    fs::create_directories(dir_ + "/sub");
    write("f.txt", "hello\n");
    write("g.c", "int x;");
    write(".hidden", "h");
    write("sub/inner.txt", "in");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\n" as one byte. The temporary stream closes at the end of the statement,
    // so the file is complete before any script reads it.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    // Reads every byte as stored; a missing file yields an empty string, because the stream fails.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each script sees the scratch folder as $d.
  ScriptRun run(const std::string& script) { return run_script("set d {" + dir_ + "}; " + script); }
  // The scratch path is put in front of every script as $d. The result is compared only when the
  // case gives one, so nullptr cases check the code alone. The actual result is printed on
  // failure, since error text arrives as the result.
  void check(std::initializer_list<ScriptCase> cases) {
    for (const auto& c : cases) {
      ScriptRun r = run(c.script);
      EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.result;
      if (c.result) {
        EXPECT_EQ(r.result, c.result) << c.script;
      }
    }
  }

  // Absolute scratch path, set in SetUp and used by every helper.
  std::string dir_;
};

// writefile of the braced {a\\nb} returns 4: backslash, n, a and b stay four characters, as the
// disk check after the cases confirms. After gets takes "hello", readfile on the handle returns
// the empty rest. Two "read $h 2" calls return "he" then "ll".
TEST_F(FilesMore, WholeFilesByPathOrHandle) {
  check({
      {"readfile $d/f.txt", KORVA_OK, "hello\n"},
      {"writefile $d/esc.txt {a\\nb}", KORVA_OK, "4"},  // written as given: no escapes read
      {"writefile $d/new.txt abc; readfile $d/new.txt", KORVA_OK, "abc"},
      {"writefile $d/ap.txt one; writefile $d/ap.txt two -append; readfile $d/ap.txt", KORVA_OK, "onetwo"},
      {"set h [open $d/f.txt r]; gets $h; readfile $h", KORVA_OK, ""},  // the rest of an open file
      {"set h [open $d/f.txt r]; read $h", KORVA_OK, "hello\n"},
      {"set h [open $d/f.txt r]; read -nonewline $h", KORVA_OK, "hello"},
      {"set h [open $d/f.txt r]; list [read $h 2] [read $h 2]", KORVA_OK, "he ll"},
      {"set h [open $d/w.txt w]; writefile $h xyz; close $h; readfile $d/w.txt", KORVA_OK, "xyz"},
      {"readfile $d/missing", KORVA_ERROR, nullptr},
      {"readfile $d/sub", KORVA_ERROR, nullptr},
      {"read 12345", KORVA_ERROR, "read: Invalid stream handle '12345' at level 0 in root\r\n"},
      {"set h [open $d/f.txt r]; read $h -1", KORVA_ERROR, nullptr},
      {"writefile $d/f.txt x -bogus", KORVA_ERROR, "writefile: Unknown option '-bogus' at level 0 in root\r\n"},
      {"writefile $d/no/such/folder/x.txt abc", KORVA_ERROR, nullptr},
  });
  EXPECT_EQ(read("esc.txt"), "a\\nb");
}

// A zero byte makes readfile fail with an error naming the path.
TEST_F(FilesMore, BinaryAndOversizedFilesAreRefusedNotCut) {
  write("bin", std::string("ab\0cd", 5));
  EXPECT_EQ(run("readfile $d/bin").result,
            "readfile: '" + dir_ + "/bin' holds a zero byte (binary data cannot be a value) at level 0 in root\r\n");
  TestInterp t;
  t.get()->max_value_bytes = 4;
  EXPECT_EQ(t.eval("readfile {" + dir_ + "/g.c}").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("readfile {" + dir_ + "/sub/inner.txt}").result, "in");
}

TEST_F(FilesMore, CsvRecords) {
  // a.csv mixes CRLF and LF endings. It has a quoted comma, doubled quotes, an empty last field
  // and a newline inside quotes, so four records are expected, not five. b.csv has no final
  // newline.
  write("a.csv", "name,age\r\n\"Smith, J\",42\n\"say \"\"hi\"\"\",\n\"two\nlines\",x\n");
  write("b.csv", "a;b\nc;d");
  // After gets takes the first line of b.csv, input_csv on the handle sees only "c;d".
  check({
      {"input_csv $d/a.csv", KORVA_OK, "{name age} {{Smith, J} 42} {{say \"hi\"} {}} {{two\nlines} x}"},
      {"llength [input_csv $d/a.csv]", KORVA_OK, "4"},
      {"input_csv $d/b.csv {;}", KORVA_OK, "{a b} {c d}"},
      {"set h [open $d/b.csv r]; gets $h; input_csv $h {;}", KORVA_OK, "{c d}"},
      {"input_csv $d/b.csv ab", KORVA_ERROR, "input_csv: The separator must be one character, not 'ab' at level 0 in root\r\n"},
      {"input_csv $d/missing", KORVA_ERROR, nullptr},
  });
}

TEST_F(FilesMore, CopyMoveRename) {
  // other.txt already exists, so a copy without -force must return 0 and keep its text, as checked
  // after the cases.
  write("other.txt", "other");
  // Failures such as a missing source or a folder source come back as 0, not as errors; only an
  // unknown option such as -fast errors. Renaming sub to sub2 carries along the f.txt copied into
  // sub.
  check({
      {"copyfile $d/f.txt $d/copy.txt; readfile $d/copy.txt", KORVA_OK, "hello\n"},
      {"copyfile $d/f.txt $d/other.txt", KORVA_OK, "0"},  // never over a file without -force
      {"copyfile $d/f.txt $d/sub", KORVA_OK, "1"},        // into a folder, same name
      {"copyfile $d/missing $d/x", KORVA_OK, "0"},
      {"copyfile $d/sub $d/x", KORVA_OK, "0"},
      {"copyfile $d/f.txt $d/x -fast", KORVA_ERROR, nullptr},
      {"movefile $d/g.c $d/sub/h.c; list [file exists $d/g.c] [readfile $d/sub/h.c]", KORVA_OK, "0 {int x;}"},
      {"ren $d/sub $d/sub2; is_dir $d/sub2", KORVA_OK, "1"},
      {"ren $d/missing $d/x", KORVA_OK, "0"},
  });
  EXPECT_EQ(read("other.txt"), "other");
  EXPECT_EQ(read("sub2/f.txt"), "hello\n");
  ::chmod((dir_ + "/f.txt").c_str(), 0751);
  // The source was given mode 0751, so the forced copy must carry those permission bits to
  // other.txt.
  check({{"copyfile $d/f.txt $d/other.txt -force; readfile $d/other.txt", KORVA_OK, "hello\n"}});
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/other.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0751u);
  // A copy onto itself must not empty the file.
  check({{"copyfile $d/f.txt $d/f.txt -force", KORVA_OK, "0"}});
  // After a forced copy onto itself returns 0, f.txt still holds its text.
  EXPECT_EQ(read("f.txt"), "hello\n");
  // Nothing half-written is left behind.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename().string().find(".other"), std::string::npos);
}

TEST_F(FilesMore, FoldersAndPaths) {
  // The link stores the relative text "f.txt", so link_to_path must return that text as written. A
  // plain file gives an empty string.
  fs::create_symlink("f.txt", dir_ + "/link");
  // ls lists names in name order and hides dot names unless -a is given. A single file path
  // returns the full path. rmdir returns 0 for a non-empty folder or a file. A mktemp template
  // with only three X's is an error.
  check({
      {"ls $d", KORVA_OK, "f.txt g.c link sub"},
      {"ls -a $d", KORVA_OK, ".hidden f.txt g.c link sub"},
      {"ls $d/*.txt", KORVA_OK, "f.txt"},
      {"ls $d/.h*", KORVA_OK, ".hidden"},
      {"ls $d/f.txt", KORVA_OK, (dir_ + "/f.txt").c_str()},
      {"ls $d/missing", KORVA_ERROR, nullptr},
      {"rmdir $d/sub", KORVA_OK, "0"},  // not empty
      {"mkdir $d/empty; rmdir $d/empty", KORVA_OK, "1"},
      {"rmdir $d/f.txt", KORVA_OK, "0"},
      {"link_to_path $d/link", KORVA_OK, "f.txt"},
      {"link_to_path $d/f.txt", KORVA_OK, ""},
      {"set t [mktemp $d/tmpXXXXXX]; list [is_file $t] [string match $d/tmp* $t]", KORVA_OK, "1 1"},
      {"set t [mktemp -d $d/dirXXXXXX]; is_dir $t", KORVA_OK, "1"},
      {"mktemp $d/tooFewXXX", KORVA_ERROR, nullptr},
      {"set t [mktemp]; set e [file exists $t]; file delete $t; set e", KORVA_OK, "1"},
  });
  // pwd and getcwd run in the test process, so both must equal its current folder.
  std::string here = fs::current_path().string();
  EXPECT_EQ(run_script("pwd").result, here);
  EXPECT_EQ(run_script("getcwd").result, here);
}

// No fixture is needed, since these paths need not exist. Worked: in "../x/../../y", x/.. cancels
// and leaves "../../y". A ".." at the root is dropped. Backslashes become slashes. Both an empty
// path and "a/.." give ".".
TEST(FilesMorePaths, NormalPathWorksOnTheTextAlone) {
  check_scripts({
      {"normal_path a/./b/../c", KORVA_OK, "a/c"},
      {"normal_path a//b/", KORVA_OK, "a/b"},
      {"normal_path {a\\\\b\\\\c}", KORVA_OK, "a/b/c"},
      {"normal_path ../x/../../y", KORVA_OK, "../../y"},
      {"normal_path /../x", KORVA_OK, "/x"},
      {"normal_path /", KORVA_OK, "/"},
      {"normal_path a/..", KORVA_OK, "."},
      {"normal_path {}", KORVA_OK, "."},
  });
}

// Cases from Tcl 8.6's glob manual and test suite, within the subset kept.
TEST_F(FilesMore, GlobAsTclHasIt) {
  write("a1.txt", "");
  write("b2.txt", "");
  fs::create_directories(dir_ + "/sub/deeper");
  // Matches are sorted within each pattern, but patterns are listed in the order given ("s* g*"
  // gives "sub g.c"). -tails removes the -directory prefix, and a trailing slash keeps only
  // folders. Without -nocomplain, no match is an error, yet a missing -directory folder with
  // -nocomplain gives an empty list.
  check({
      {"glob -directory $d -tails *.txt", KORVA_OK, "a1.txt b2.txt f.txt"},
      {"glob -directory $d -tails *", KORVA_OK, "a1.txt b2.txt f.txt g.c sub"},
      {"glob -directory $d -tails .*", KORVA_OK, ".hidden"},
      {"glob -directory $d -tails {*.{c,txt}}", KORVA_OK, "a1.txt b2.txt f.txt g.c"},
      {"glob -directory $d -tails {[ab]?.txt}", KORVA_OK, "a1.txt b2.txt"},
      {"glob -directory $d -tails -types d *", KORVA_OK, "sub"},
      {"glob -directory $d -tails -types f g*", KORVA_OK, "g.c"},
      {"glob -directory $d -tails -types {d f} s* g*", KORVA_OK, "sub g.c"},
      {"glob -directory $d -tails */*", KORVA_OK, "sub/deeper sub/inner.txt"},
      {"glob -directory $d -tails */", KORVA_OK, "sub/"},
      {"glob -directory $d -tails sub/inner.txt", KORVA_OK, "sub/inner.txt"},
      {"glob -directory $d g.c", KORVA_OK, (dir_ + "/g.c").c_str()},
      {"glob $d/sub/*.txt", KORVA_OK, (dir_ + "/sub/inner.txt").c_str()},
      {"glob -nocomplain -directory $d *.none", KORVA_OK, ""},
      {"glob -directory $d -tails -- *.c", KORVA_OK, "g.c"},
      {"glob -directory $d *.none", KORVA_ERROR, "glob: no files matched glob pattern \"*.none\" at level 0 in root\r\n"},
      {"glob -directory $d *.none *.nix", KORVA_ERROR,
       "glob: no files matched glob patterns \"*.none *.nix\" at level 0 in root\r\n"},
      {"glob -gorp *", KORVA_ERROR,
       "glob: bad option \"-gorp\": must be -directory, -nocomplain, -tails, -types, or -- at level 0 in root\r\n"},
      {"glob -types x *", KORVA_ERROR, "glob: bad argument to \"-types\": x at level 0 in root\r\n"},
      {"glob -tails *", KORVA_ERROR,
       "glob: \"-tails\" must be used with either \"-directory\" or \"-path\" at level 0 in root\r\n"},
      {"glob -directory", KORVA_ERROR, "glob: missing argument to \"-directory\" at level 0 in root\r\n"},
      {"glob -directory $d/nowhere -nocomplain *", KORVA_OK, ""},
  });
}

}  // namespace
