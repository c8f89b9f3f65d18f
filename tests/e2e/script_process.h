// A korva script running in the background on a test's X server: started with
// the script text in a file of its own, its standard output read line by line
// while it runs, ended at the latest when the test ends.
#pragma once

#include <string>

class ScriptProcess {
 public:
  // Runs `korva` on `script` with DISPLAY set to `display`.
  ScriptProcess(const std::string& korva, const std::string& script, const std::string& display);
  ~ScriptProcess();
  ScriptProcess(const ScriptProcess&) = delete;
  ScriptProcess& operator=(const ScriptProcess&) = delete;

  // The next line of standard output without its line end; empty at the end
  // of output or after timeout_ms.
  std::string read_line(int timeout_ms = 10000);
  // Waits for the program to end: its exit status, or -1 after timeout_ms.
  int wait_exit(int timeout_ms = 10000);
  // Everything printed so far and after, up to the program's end.
  const std::string& output() const { return out_; }

 private:
  bool read_more(int timeout_ms);

  int pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
  std::string path_;
  std::string out_;
  size_t taken_ = 0;
};
