// `bellcode CODE ?FILE? ?-nocomplain?`: rings a sound file (default
// "ding.wav") in the groups of CODE; "1" when the file was there.
#include "korva_win/bell.h"

#include <cstdlib>
#include <cstring>

#include "korva_win/guard.h"
#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "korva_win/pump.h"
#include "korva_win/usage.h"
#include "platform/console.h"
#include "platform/files.h"

namespace korva_win {
namespace {

// A bell sound is short; a file far larger than any is not read whole.
constexpr int64_t kLargestSound = 64 << 20;

bool ringing = false;

struct RingingGuard {
  RingingGuard() { ringing = true; }
  ~RingingGuard() { ringing = false; }
};

bool read_sound(const std::string& file, std::string& wav) {
  platform::PathInfo info;
  std::string reason;
  if (!platform::path_info(file, info) || !info.regular || info.size < 1 || info.size > kLargestSound) return false;
  return platform::read_file(file, wav, reason) && !wav.empty();
}

int run_bellcode(struct interp* i, int argc, char** argv) {
  mark(4400);
  if (argc < 2) {
    print_usage(argv[0]);
    set_result(i, "");
    return 1;
  }
  set_result(i, "");
  bool nocomplain = false;
  for (int n = 2; n < argc; ++n) nocomplain |= std::strcmp(argv[n], "-nocomplain") == 0;
  // The file is the second word whatever it is, so `bellcode 1 -nocomplain`
  // looks for a file named "-nocomplain" (and, not finding it, is quiet).
  std::string file = argc > 2 ? argv[2] : "ding.wav";
  platform::PathInfo info;
  if (!platform::path_info(file, info)) {
    if (nocomplain) {
      set_result(i, "0");
      return 0;
    }
    std::string message = std::string(argv[0]) + ": File '" + file + "' not found";
    set_result(i, message);
    platform::console_write(platform::Stream::out, message + "\r\n");
    return 1;
  }
  mark(4410);
  std::string wav;
  if (read_sound(file, wav)) {
    mark(4420);
    ring_bell(bell_groups(argv[1]), wav, bell_output());
  }
  set_result(i, "1");
  return 0;
}

}  // namespace

BellGroups bell_groups(std::string_view code) {
  BellGroups groups{};
  size_t filled = 0, at = 0;
  while (filled < groups.size()) {
    at = code.find_first_not_of("- ,./", at);
    if (at == std::string_view::npos) break;
    size_t end = code.find_first_of("- ,./", at);
    std::string word(code.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    groups[filled++] = std::strtol(word.c_str(), nullptr, 10);
    at = end;
  }
  return groups;
}

BellOutput& bell_output() {
  static BellOutput output{platform::make_sound_player, [](long ms) { pumping_sleep(ms); }};
  return output;
}

void ring_bell(const BellGroups& groups, const std::string& wav, const BellOutput& output) {
  if (ringing) return;
  RingingGuard guard;
  std::unique_ptr<platform::SoundPlayer> player = output.make_player();
  if (!player || !player->load(wav)) return;
  for (long count : groups) {
    for (long n = 0; n < count; ++n) {
      player->play();
      output.wait(kRingIntervalMs);
    }
    if (count > 0) output.wait(kGroupPauseMs);
  }
  output.wait(kFinalPauseMs);
  player->stop();
}

}  // namespace korva_win

extern "C" int naksoCommandBellcode(struct interp* i, int argc, char** argv, void* /*privdata*/) {
  if (!korva_win::korva_init(i)) return 1;
  return korva_win::guarded(i, korva_win::kBellReport,
                            [&] { return korva_win::run_bellcode(i, argc, argv); });
}
