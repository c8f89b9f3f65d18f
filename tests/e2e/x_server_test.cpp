// The fixture itself: a server of the asked size on a display of its own,
// programs that see it, pixels read back, and a timeout that really ends a
// program that hangs.
#include <gtest/gtest.h>

#include "x_server.h"

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

TEST(XServerFixture, TwoServersOfTheirOwnSize) {
  e2e::XServer a(640, 480);
  e2e::XServer b(320, 200);
  ASSERT_TRUE(a.started()) << a.error();
  ASSERT_TRUE(b.started()) << b.error();
  EXPECT_NE(a.display(), b.display());
  EXPECT_EQ(a.xdotool({"getdisplaygeometry"}).out, "640 480\n");
  EXPECT_EQ(b.xdotool({"getdisplaygeometry"}).out, "320 200\n");
  e2e::ProgramRun env = a.run({"/bin/sh", "-c", "echo $DISPLAY"});
  EXPECT_EQ(env.out, a.display() + "\n");
}

TEST(XServerFixture, ReadsBackWhatAWindowShows) {
  e2e::XServer x(320, 240);
  ASSERT_TRUE(x.started()) << x.error();
  Display* d = XOpenDisplay(x.display().c_str());
  ASSERT_NE(d, nullptr);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 20, 50, 40, 0, 0, 0xff8000);
  XStoreName(d, w, "probe");
  XMapWindow(d, w);
  XSync(d, False);
  EXPECT_EQ(x.wait_for_window("probe"), w);
  e2e::Image own = x.capture(w);
  ASSERT_EQ(own.width, 50);
  EXPECT_EQ(own.at(25, 20), 0xff8000u);
  e2e::Image root = x.capture();
  ASSERT_EQ(root.width, 320);
  EXPECT_EQ(root.at(10 + 49, 20 + 39), 0xff8000u);
  EXPECT_NE(root.at(10 + 50, 20 + 40), 0xff8000u);
  XCloseDisplay(d);
}

TEST(XServerFixture, TimeoutEndsAProgram) {
  e2e::XServer x(100, 100);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::ProgramRun r = x.run({"/bin/sleep", "30"}, std::chrono::milliseconds(200));
  EXPECT_TRUE(r.timed_out);
  e2e::ProgramRun unset = x.run({"/bin/sh", "-c", "echo \"[${DISPLAY-none}]\""}, 5s, "", {"DISPLAY"});
  EXPECT_EQ(unset.out, "[none]\n");
}

}  // namespace
