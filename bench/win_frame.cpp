// The cost of one animation frame of the screensaver on a private Xvfb: 80
// balls, each erased with a black filled circle and drawn again one step on,
// then `win active`, the way the embedded script does it. The `win` handler is
// driven in-process with the words the interpreter would pass; prints the CPU
// time per frame of this process.
//   korva_win_frame_bench [FRAMES]
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korva_win/plugin_state.h"
#include "tests/e2e/win_screen.h"

extern "C" int naksoCommandWin(struct interp* i, int argc, char** argv, void* privdata);

namespace {

char g_record;
void keep_result(struct interp*, const char*, long) {}
struct Command* every_command(struct interp*, const char*) { return reinterpret_cast<struct Command*>(&g_record); }

int win(std::vector<std::string> words) {
  words.insert(words.begin(), "win");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return naksoCommandWin(nullptr, static_cast<int>(argv.size()), argv.data(), nullptr);
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Ball {
  int x, y, dx, dy, d;
  std::string colour;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  WinScreen x(1024, 768);
  if (!x.ok()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", x.display_name().c_str(), 1);
  korva_win::state().routines.set_result = keep_result;
  korva_win::state().routines.get_command = every_command;
  if (win({"create", "-fullscreen", "-movequit"}) != 0) return 1;

  std::vector<Ball> balls;
  for (int k = 0; k < 80; ++k) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%06x", (k * 2654435761u) & 0xFFFFFF);
    balls.push_back({50 + (k * 37) % 900, 50 + (k * 53) % 650, 1 + k % 5, 1 + k % 3, 10 + k % 30, colour});
  }
  auto frame = [&] {
    for (Ball& b : balls) {
      win({"circle", std::to_string(b.x), std::to_string(b.y), "0", std::to_string(b.d), "-fill"});
      b.x += b.dx, b.y += b.dy;
      if (b.x < 20 || b.x > 1000) b.dx = -b.dx;
      if (b.y < 20 || b.y > 740) b.dy = -b.dy;
      win({"circle", std::to_string(b.x), std::to_string(b.y), b.colour, std::to_string(b.d), "-fill"});
    }
    win({"active"});
  };
  for (int k = 0; k < 50; ++k) frame();  // warm-up: fonts, caches, connection

  const double cpu0 = cpu_seconds(), wall0 = wall_seconds();
  for (int k = 0; k < frames; ++k) frame();
  XSync(x.connection(), False);
  const double cpu = cpu_seconds() - cpu0, wall = wall_seconds() - wall0;
  win({"close"});
  std::printf("frames %d: program CPU %.1f us/frame, wall %.1f us/frame\n", frames, cpu / frames * 1e6,
              wall / frames * 1e6);
  return 0;
}
