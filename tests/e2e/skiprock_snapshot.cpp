// skiprock_snapshot PROGRAM OUT.png: runs skiprock full screen on a private
// X server for a few seconds and saves what the screen showed. make run uses
// it on a machine with no display.
#include <cstdio>
#include <thread>

#include "png_writer.h"
#include "x_server.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skiprock_snapshot PROGRAM OUT.png\n");
    return 2;
  }
  e2e::XServer server(1024, 768);
  if (!server.started()) {
    std::fprintf(stderr, "skiprock_snapshot: no private X server: %s\n", server.error().c_str());
    return 1;
  }
  e2e::Child saver = server.start({argv[1]});
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const e2e::Image shot = server.capture();
  server.xdotool({"key", "Escape"});
  const e2e::ProgramRun run = saver.finish(std::chrono::seconds(5));
  std::fputs(run.out.c_str(), stdout);
  if (!e2e::write_png(argv[2], shot.width, shot.height, shot.pixels)) {
    std::fprintf(stderr, "skiprock_snapshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return run.status == 0 ? 0 : 1;
}
