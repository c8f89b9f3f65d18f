// The file command and the folder commands, on a scratch folder of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "korva_test.h"

namespace fs = std::filesystem;

namespace {

// A null result means only the return code is checked, as check below does.
struct Case {
  const char* script;
  int code;
  const char* result;
};

// Each test gets its own scratch folder, holding an empty sub folder and f.txt containing "hello".
class FileCommands : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "korva_files_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/sub");
    write("f.txt", "hello");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each script sees the scratch folder as $d.
  ScriptRun run(const std::string& script) { return run_script("set d {" + dir_ + "}; " + script); }
  void check(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
      ScriptRun r = run(c.script);
      EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
      if (c.result) {
        EXPECT_EQ(r.result, c.result) << c.script;
      }
    }
  }

  std::string dir_;
};

// mkdir answers 1 only when it makes the folder, and 0 when the folder exists or a parent is
// missing. mkdirs builds every missing level and answers 1 for a folder that already exists. It
// answers 0 when a file stands in the path or the path is empty. Subcommand names are taken in any
// case.
TEST_F(FileCommands, FoldersAreMadeOnceAndMkdirsFillsTheGaps) {
  check({
      {"file mkdir $d/new", KORVA_OK, "1"},
      {"file mkdir $d/new; file mkdir $d/new", KORVA_OK, "0"},
      {"md $d/sub", KORVA_OK, "0"},
      {"mkdir $d/no/such/parent", KORVA_OK, "0"},
      {"mkdirs $d/p/q/r; is_dir $d/p/q/r", KORVA_OK, "1"},
      {"mkdirs $d/sub", KORVA_OK, "1"},
      {"mkdirs $d/f.txt/below", KORVA_OK, "0"},
      {"mkdirs {}", KORVA_OK, "0"},
      {"file MKDIR $d/loud", KORVA_OK, "1"},
  });
  // The failed mkdirs must neither make anything under the file nor change it.
  EXPECT_FALSE(fs::exists(dir_ + "/f.txt/below"));
  EXPECT_EQ(read("f.txt"), "hello");
}

// Trailing separators are dropped before the test, and * and ? match names in the folder. A
// dangling link counts as existing, and file type reports it as link. nul and NUL are not folders.
// Size, type and the permission tests answer 0 for what is missing or not a plain file.
TEST_F(FileCommands, ExistenceAndKinds) {
  write("a[1].txt", "x");
  write("-odd name;'$x[1].txt", "x");
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  check({
      {"file exists $d/f.txt", KORVA_OK, "1"},
      {"file exists $d/sub/", KORVA_OK, "1"},
      {"file exists $d/sub//", KORVA_OK, "1"},
      {"file exists $d/f.txt/", KORVA_OK, "1"},  // the separator goes before the test
      {"file exists /", KORVA_OK, "1"},
      {"file exists {}", KORVA_OK, "0"},
      {"file exists $d/missing", KORVA_OK, "0"},
      {"file exists $d/*.txt", KORVA_OK, "1"},
      {"file exists $d/?.txt", KORVA_OK, "1"},
      {"file exists $d/*.none", KORVA_OK, "0"},
      {"file exists $d/sub/*", KORVA_OK, "0"},  // an empty folder holds no match
      {"file exists $d/dangling", KORVA_OK, "1"},
      {"file isdirectory $d/sub", KORVA_OK, "1"},
      {"is_dir $d/sub/", KORVA_OK, "1"},
      {"is_dir $d/f.txt", KORVA_OK, "0"},
      {"is_dir nul", KORVA_OK, "0"},
      {"is_dir NUL", KORVA_OK, "0"},
      {"is_dir .", KORVA_OK, "1"},
      {"is_file $d/f.txt", KORVA_OK, "1"},
      {"file isfile $d/sub", KORVA_OK, "0"},
      {"is_file $d/*.txt", KORVA_OK, "1"},
      {"is_file $d/su*", KORVA_OK, "0"},  // only a folder matches
      {"file type $d/f.txt", KORVA_OK, "file"},
      {"file type $d/sub", KORVA_OK, "directory"},
      {"file type $d/dangling", KORVA_OK, "link"},
      {"file type $d/missing", KORVA_OK, "0"},
      {"file size $d/f.txt", KORVA_OK, "5"},
      {"filesize $d/sub", KORVA_OK, "0"},
      {"file size $d/missing", KORVA_OK, "0"},
      {"file readable $d/f.txt", KORVA_OK, "1"},
      {"file writeable $d/missing", KORVA_OK, "0"},
      {"file executable $d/f.txt", KORVA_OK, "0"},
      {"file executable $d/sub", KORVA_OK, "0"},
  });
  // Brackets and other odd characters are part of the name, not patterns or syntax.
  EXPECT_EQ(run_script("file exists {" + dir_ + "/a[1].txt}").result, "1");
  // The bracketed name exists only literally; the same name without the brackets does not.
  EXPECT_EQ(run_script("file exists {" + dir_ + "/a1.txt}").result, "0");
  EXPECT_EQ(run_script("file size {" + dir_ + "/-odd name;'$x[1].txt}").result, "1");
  // Doubled braces still leave a single folder name for is_dir.
  EXPECT_EQ(run_script("is_dir {{" + dir_ + "/sub}}").result, "1");
  // Adding owner execute permission turns file executable from 0 to 1 for the same file.
  fs::permissions(dir_ + "/f.txt", fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(run("file executable $d/f.txt").result, "1");
}

// Deleting a folder is refused with 0, and a rename onto an existing file is refused without
// overwriting it. unlink removes the link and leaves its target, and a rename into a folder moves
// the file.
TEST_F(FileCommands, DeleteAndRenameNeverTouchMoreThanTheirPaths) {
  write("g.txt", "other");
  fs::create_symlink(dir_ + "/f.txt", dir_ + "/link");
  check({
      {"file delete $d/sub", KORVA_OK, "0"},
      {"file delete $d/missing", KORVA_OK, "0"},
      {"file rename $d/f.txt $d/g.txt", KORVA_OK, "0"},
      {"file rename $d/missing $d/h.txt", KORVA_OK, "0"},
      {"file unlink $d/link", KORVA_OK, "1"},
  });
  EXPECT_EQ(read("g.txt"), "other");
  EXPECT_EQ(read("f.txt"), "hello");
  EXPECT_TRUE(fs::is_directory(dir_ + "/sub"));
  EXPECT_EQ(run("file rename $d/f.txt $d/sub/moved.txt").result, "1");
  EXPECT_EQ(read("sub/moved.txt"), "hello");
  EXPECT_EQ(run("file delete $d/sub/moved.txt; file exists $d/sub/moved.txt").result, "0");
}

// With escapes on, a doubled backslash in the word is one backslash in the name, and \t becomes a
// tab in the folder name. With escape off, the single backslash is taken literally.
TEST_F(FileCommands, EscapedPathsNameTheSameFile) {
  write("back\\slash", "x");
  // Escapes on: a doubled backslash is one backslash of the name.
  EXPECT_EQ(run("set b {back\\\\slash}; file exists $d/$b").result, "1");
  EXPECT_EQ(run("set b {back\\slash}; file exists $d/$b").result, "0");
  EXPECT_EQ(run("option escape off; set b {back\\slash}; file exists $d/$b").result, "1");
  EXPECT_EQ(run("set b {tab\\there}; file mkdir $d/$b; is_dir $d/$b").result, "1");
  EXPECT_TRUE(fs::is_directory(dir_ + "/tab\there"));
}

// These answers depend on the text of the path alone, without the file system. The exception is
// normalize of a relative path, which is joined to the current folder.
TEST(FilePaths, NamesFromTheTextAlone) {
  struct NameCase {
    const char* script;
    const char* result;
  };
  const NameCase cases[] = {
      {"file dirname /a/b/c.txt", "/a/b"}, {"file dirname /a", "/"},       {"file dirname a", "."},
      {"file dirname a/b//", "a"},         {"file dirname /", "/"},        {"file extension /a.b/c.tar.gz", ".gz"},
      {"file extension /a.b/c", ""},       {"file extension .hidden", ""}, {"file name /a/b/c.txt/", "c.txt"},
      {"file name c", "c"},                {"file name /", ""},            {"file normalize /a//b/../c/./d", "/a/c/d"},
      {"file normalize /../..", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_script(c.script).result, c.result) << c.script;
  EXPECT_EQ(run_script("file normalize x/../y").result, fs::current_path().string() + "/y");
}

// Without a variable, stat answers a list of name and value pairs that starts with atime. With a
// variable it fills an array. A missing file gives 0.
TEST_F(FileCommands, StatListsTheStatusAndFillsAnArray) {
  ScriptRun r = run("file stat $d/f.txt");
  EXPECT_EQ(r.result.rfind("atime ", 0), 0u) << r.result;
  EXPECT_NE(r.result.find(" size 5 uid "), std::string::npos) << r.result;
  EXPECT_EQ(run("file stat $d/f.txt st; set st(size)").result, "5");
  EXPECT_EQ(run("file stat $d/missing").result, "0");
}

TEST_F(FileCommands, CdChangesTheFolderRelativePathsUse) {
  std::string saved = fs::current_path().string();
  // cd and chdir answer 1 on success, and chdir .. is taken from the new folder. A missing folder
  // gives 0.
  ScriptRun r = run("set r \"[cd $d/sub] [chdir ..] [file exists f.txt] [cd $d/missing]\"");
  // The working folder is restored before the check, so a failure cannot leave later tests in the
  // scratch folder.
  fs::current_path(saved);
  EXPECT_EQ(r.result, "1 1 1 0");
}

// `file crc` belongs to a plug-in: without it the call fails naming the
// library to load; once a command of that name is there, it takes the call.
TEST_F(FileCommands, PluginSubcommandsNameTheirLibraryUntilItIsLoaded) {
  // The subcommand is matched in any case, and even with no argument the message names the library
  // to load.
  for (const char* script : {"file crc x", "file CRC x", "file crc"}) {
    ScriptRun r = run(script);
    EXPECT_EQ(r.code, KORVA_ERROR) << script;
    EXPECT_EQ(r.err, std::string("file crc: lib korva_crc is not loaded \n")) << script;
  }
  EXPECT_EQ(run("catch {file crc x} m; set m").result, "file crc: lib korva_crc is not loaded\r\n");
  TestInterp t;
  korvaRegisterCommand(t.get(), "crc", [](interp* i, int argc, char** argv, void*) -> int {
    korvaSetResult(i, std::string(argv[0]) + " " + std::to_string(argc) + " " + argv[argc - 1]);
    return KORVA_OK;
  }, nullptr, 0);
  EXPECT_EQ(t.eval("file crc some/path").result, "crc 2 some/path");
}

TEST_F(FileCommands, DispatchMessagesAndWordCounts) {
  ScriptRun r = run("file bogus x");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "file: Invalid command 'bogus' at level 0 in root \n");
  // A handed-on subcommand is checked like the command it is handed to, under its name.
  r = run("file mkdir");
  EXPECT_EQ(r.code, KORVA_STOP);
  EXPECT_NE(r.err.find("Wrong number of args (1) for 'mkdir'"), std::string::npos) << r.err;
  EXPECT_EQ(run("file rename a").code, KORVA_STOP);
  EXPECT_EQ(run("mkdirs a b").code, KORVA_STOP);
  EXPECT_EQ(run("file").code, KORVA_STOP);
  // /? prints the subcommand's usage line and succeeds without renaming anything.
  r = run("file rename /?");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.out, "file rename old new -- rename or move a file (never over an existing one)\n");
}

}  // namespace
