// Profile files on disk: writes that keep everything else of the file, keep
// its permissions and links, and never lose it, whatever stops them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/file_replace.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

using korva::IniEdit;

// Each test gets its own folder, named from the process id and the test name, so parallel
// processes and earlier tests never share files.
class ProfileFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "korva_profile_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears anything a crashed earlier run left under the same name, so names() starts from an
    // empty folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Drops any replace hook a test installed in this process, so writes in later tests run
    // unhooked.
    platform::set_replace_file_hook(nullptr);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) { return dir_ + "/" + name; }
  // Binary mode keeps the CRLF endings of kOriginal byte for byte; the temporary stream closes and
  // flushes at the end of the statement, before the next call reads the file.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    // Reads the whole file unchanged; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder: a failed write leaves no temporary file behind.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Sorted so the comparison with an expected vector does not depend on directory order.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string dir_;
};

// Runs `body` in a child process and answers its exit status (or 128 + the
// signal that ended it).
int in_child(const std::function<int()>& body) {
  // The child leaves through _exit with the body's answer, so it never returns into the test
  // runner's copied state.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // Example: a child killed by SIGKILL (9) gives 128 + 9 = 137; a child whose body answers 1 gives
  // 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// CRLF endings, a comment line and two sections, so edits can be checked to keep the comment and
// the file's line endings.
constexpr const char* kOriginal = "; keep me\r\n[Config]\r\nBallCount=10\r\n\r\n[Other]\r\nx=1\r\n";

TEST_F(ProfileFiles, WritesEditTheFileInPlaceOfTheOld) {
  write("a.ini", kOriginal);
  // The lower-case section name still finds [Config], and the existing key is changed where it
  // stands rather than added again.
  EXPECT_TRUE(platform::write_profile_string(path("a.ini"), IniEdit::set_key, "config", "BallCount", "25"));
  EXPECT_TRUE(platform::write_profile_string(path("a.ini"), IniEdit::set_key, "New", "k", "v"));
  EXPECT_TRUE(platform::write_profile_string(path("a.ini"), IniEdit::delete_section, "Other", "", ""));
  // The new section takes the file's CRLF endings; deleting [Other] removes its header and key,
  // and the blank line that stood before it now separates [Config] from [New].
  EXPECT_EQ(read("a.ini"), "; keep me\r\n[Config]\r\nBallCount=25\r\n\r\n[New]\r\nk=v\r\n");
  std::string text;
  ASSERT_TRUE(platform::read_profile(path("a.ini"), text));
  // read_profile answers the file's text exactly as stored, CRLF included.
  EXPECT_EQ(text, read("a.ini"));
  // Three writes leave only the profile itself in the folder.
  EXPECT_EQ(names(), std::vector<std::string>{"a.ini"});
}

TEST_F(ProfileFiles, NewFilesAreCreatedOnlyBySettingAKey) {
  // Deleting from a file that does not exist succeeds and creates nothing.
  EXPECT_TRUE(platform::write_profile_string(path("gone.ini"), IniEdit::delete_key, "A", "k", ""));
  EXPECT_TRUE(platform::write_profile_string(path("gone.ini"), IniEdit::delete_section, "A", "", ""));
  EXPECT_FALSE(fs::exists(path("gone.ini")));
  // With umask 022 a new file's mode is fixed: 0666 & ~022 = 0644; the old mask is put back right
  // after.
  mode_t mask = umask(022);
  EXPECT_TRUE(platform::write_profile_string(path("new.ini"), IniEdit::set_key, "A", "k", "v"));
  umask(mask);
  // A file made from nothing uses plain LF endings, as there is no old text to copy endings from.
  EXPECT_EQ(read("new.ini"), "[A]\nk=v\n");
  struct stat st {};
  ASSERT_EQ(stat(path("new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // A missing folder fails the write; no folders are created.
  EXPECT_FALSE(platform::write_profile_string(path("no/such/folder.ini"), IniEdit::set_key, "A", "k", "v"));
}

TEST_F(ProfileFiles, PermissionsAndLinksSurviveAWrite) {
  write("a.ini", kOriginal);
  chmod(path("a.ini").c_str(), 0640);
  fs::create_symlink("a.ini", path("link.ini"));
  // The write goes through the link: the target's text changes and the link itself stays a link
  // instead of becoming a regular file.
  EXPECT_TRUE(platform::write_profile_string(path("link.ini"), IniEdit::set_key, "Config", "BallCount", "7"));
  EXPECT_TRUE(fs::is_symlink(path("link.ini")));
  EXPECT_NE(read("a.ini").find("BallCount=7\r\n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path("a.ini").c_str(), &st), 0);
  // The replacement keeps the old file's mode 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A link that names nothing is not replaced by a file.
  fs::create_symlink("missing.ini", path("dangling.ini"));
  EXPECT_FALSE(platform::write_profile_string(path("dangling.ini"), IniEdit::set_key, "A", "k", "v"));
  EXPECT_TRUE(fs::is_symlink(path("dangling.ini")));
}

TEST_F(ProfileFiles, RefusedWritesLeaveTheFileAsItWas) {
  write("a.ini", kOriginal);
  // A key containing '=' is refused.
  EXPECT_FALSE(platform::write_profile_string(path("a.ini"), IniEdit::set_key, "Config", "a=b", "1"));
  // An empty section name is refused.
  EXPECT_FALSE(platform::write_profile_string(path("a.ini"), IniEdit::set_key, "", "k", "1"));
  chmod(path("a.ini").c_str(), 0444);
  EXPECT_FALSE(platform::write_profile_string(path("a.ini"), IniEdit::set_key, "Config", "k", "1"));
  // After the three refusals, the file is still byte for byte the original.
  EXPECT_EQ(read("a.ini"), kOriginal);
  fs::create_directory(path("folder.ini"));
  // A folder bearing the profile's name is neither written nor replaced.
  EXPECT_FALSE(platform::write_profile_string(path("folder.ini"), IniEdit::set_key, "A", "k", "v"));
  EXPECT_TRUE(fs::is_directory(path("folder.ini")));
}

TEST_F(ProfileFiles, AWriteKilledAtAnyStepLeavesOneWholeFile) {
  // Each stage is paired with whether the new text must be on disk after a kill there: before the
  // rename only the old file may be seen, after it only the new one.
  const std::pair<platform::ReplaceStage, bool> stops[] = {
      {platform::ReplaceStage::temp_created, false},
      {platform::ReplaceStage::temp_half_written, false},
      {platform::ReplaceStage::temp_synced, false},
      {platform::ReplaceStage::renamed, true},
  };
  // The hook lambda has no captures, so the stage it checks is passed through a static rather than
  // a loop variable.
  static platform::ReplaceStage stop_at;
  for (const auto& [stage, replaced] : stops) {
    // The file is restored each round, as the round before may have replaced it.
    write("a.ini", kOriginal);
    stop_at = stage;
    int status = in_child([&] {
      platform::set_replace_file_hook([](platform::ReplaceStage s) {
        // SIGKILL cannot be caught or ignored, so the write stops at once with no cleanup of its
        // own.
        if (s == stop_at) raise(SIGKILL);
      });
      // With a 500-character value, a half-written temporary file would show up clearly if it ever
      // took the profile's place.
      platform::write_profile_string(path("a.ini"), IniEdit::set_key, "Config", "BallCount", std::string(500, '9'));
      return 0;
    });
    // 137 proves the hook fired at this stage, rather than the write finishing.
    EXPECT_EQ(status, 128 + SIGKILL);
    std::string now = read("a.ini");
    if (replaced) {
      EXPECT_NE(now.find("BallCount=" + std::string(500, '9') + "\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(now, kOriginal) << static_cast<int>(stage);
    }
  }
}

TEST_F(ProfileFiles, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  write("a.ini", kOriginal);
  int status = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    // kOriginal is 51 bytes and fits under the 100-byte limit, but the text with an 800-byte value
    // cannot.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    return platform::write_profile_string(path("a.ini"), IniEdit::set_key, "Config", "Long", std::string(800, 'x'))
               ? 0
               : 1;
  });
  // 1 means write_profile_string answered false instead of ending the process.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read("a.ini"), kOriginal);
  EXPECT_EQ(names(), std::vector<std::string>{"a.ini"});
}

TEST_F(ProfileFiles, FilesThatCannotBeReadAreNotWaitedFor) {
  write("secret.ini", "[A]\nk=1\n");
  chmod(path("secret.ini").c_str(), 0);
  fs::create_directory(path("folder.ini"));
  auto started = std::chrono::steady_clock::now();
  int status = in_child([&] {
    // Without the permission to read (root has it always, so the child
    // becomes nobody first, where it may).
    bool unreadable = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    std::string text;
    // Four cases that must all fail: no read permission (tried only if the child could give up
    // root), a missing file, a folder, and a path that runs through a regular file; any success
    // makes the child answer 1.
    bool any = (unreadable && platform::read_profile(path("secret.ini"), text)) ||
               platform::read_profile(path("missing"), text) || platform::read_profile(path("folder.ini"), text) ||
               platform::read_profile(path("secret.ini/below"), text);
    return any ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  // The retries are for failures that pass; these never do.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace
