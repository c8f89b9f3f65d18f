// Drives the plug-in's handlers in-process with a fake host: a table of
// common routines whose korvaSetResult keeps the text, and whose
// korvaGetCommand finds every command but the one a test takes away.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korva_win/plugin_state.h"
#include "platform/console.h"

struct HandlerRun {
  int code = -1;
  std::string result;  // "<unchanged>" when the handler set none
  std::string out;     // what it printed on standard output
  std::string err;     // and on standard error
};

class PluginHandlers : public testing::Test {
 protected:
  static constexpr const char* kUnchanged = "<unchanged>";

  void SetUp() override {
    korva_win::state() = korva_win::PluginState{};
    korva_win::state().routines.set_result = keep_result;
    korva_win::state().routines.get_command = find_command;
    missing_command() = "";
  }
  void TearDown() override { korva_win::state() = korva_win::PluginState{}; }

  // Calls a handler with the words (the command word first).
  HandlerRun call(korva_handler_fn handler, std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    HandlerRun run;
    result() = kUnchanged;
    platform::console_capture(&run.out, &run.err);
    run.code = handler(nullptr, static_cast<int>(words.size()), argv.data(), nullptr);
    platform::console_capture(nullptr, nullptr);
    run.result = result();
    return run;
  }

  static std::string& result() {
    static std::string text;
    return text;
  }
  // The command the fake interpreter lacks ("" for none).
  static std::string& missing_command() {
    static std::string name;
    return name;
  }

 private:
  static void keep_result(struct interp*, const char* text, long length) {
    result() = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text);
  }
  static struct Command* find_command(struct interp*, const char* name) {
    static int any_command;
    return missing_command() == name ? nullptr : reinterpret_cast<struct Command*>(&any_command);
  }
};
