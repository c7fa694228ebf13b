#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "desktop/frame_painter.h"
#include "desktop/palette.h"
#include "tests/desktop/window_session.h"

namespace police {
namespace {

using testing::SameColour;

class WindowProgram : public testing::WindowSession {};

// The program opens its real window on a virtual display, plays a few frames and reads the
// window's own pixels back into a picture: in the map view, the street, the car and the HUD
// are there.
TEST_F(WindowProgram, OpensARealWindowAndReadsItsPixelsBack) {
  const int width = 1024, height = 640;
  if (!OnVirtualDisplay(width, height)) GTEST_SKIP() << "Xvfb (Debian package xvfb) did not start";
  const std::string shot = (folder_ / "window.png").string();
  const testing::ProgramRun run = Window(
      {"--scene", "04_GameplaySceneCar", "--view", "map", "--frames", "20", "--screenshot", shot});
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_NE(run.out.find("Closed after 20 frames"), std::string::npos) << run.out;
  const testing::Picture picture(shot);
  ASSERT_TRUE(picture) << "no picture at " << shot;
  ASSERT_EQ(picture.Width(), width);
  ASSERT_EQ(picture.Height(), height);
  auto at = [&](int x, int y) { return picture.At(x, y); };
  // The officer stands in the middle, a few metres south of the parked car, whose street runs
  // along the first row of the city; the HUD's strip is along the top.
  const float zoom = FramePainter::kDefaultZoom;
  EXPECT_TRUE(SameColour(palette::kOfficer, at(width / 2, height / 2)));
  int carAt = 0;
  for (int metres = 3; metres <= 8 && carAt == 0; ++metres)
    if (SameColour(palette::kPlayerCar,
                   at(width / 2, static_cast<int>(height / 2 - metres * zoom))))
      carAt = metres;
  EXPECT_NE(carAt, 0) << "no car within 8 m north of the officer";
  EXPECT_TRUE(SameColour(palette::kRoad, at(width / 2 + static_cast<int>(40 * zoom),
                                            static_cast<int>(height / 2 - 13 * zoom))));
  EXPECT_TRUE(
      SameColour(palette::kGround, at(width / 2, static_cast<int>(height / 2 + 25 * zoom))));
  EXPECT_TRUE(SameColour(palette::kHud, at(width * 3 / 4, 3)));
}

// --frames N closes the window after exactly N frames, whoever plays: the keyboard, or the
// autopilot in the middle of the menu or of a mission, which ends there unfinished.
TEST_F(WindowProgram, ClosesAfterExactlyTheFramesAskedFor) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "Xvfb (Debian package xvfb) did not start";
  const struct {
    std::vector<std::string> args;
    const char* closed;
  } cases[] = {
      {{"--scene", "04_GameplaySceneCar", "--frames", "30"}, "Closed after 30 frames, 0.5 s"},
      {{"--autopilot", "--frames", "120"}, "Closed after 120 frames, 2.0 s"},
      {{"--scene", "04_GameplaySceneCar", "--autopilot", "--missions", "0", "--frames", "240"},
       "Closed after 240 frames, 4.0 s"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder_ / "data");
    const testing::ProgramRun run = Window(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.status, exit_status::kDone) << run.err;
    EXPECT_TRUE(testing::Has(run.out, c.closed)) << run.out;
    EXPECT_FALSE(testing::Has(run.out, "Mission \"")) << "a mission finished after the close";
  }
}

// Without a display the window is refused at once, with the reason and its own exit status,
// instead of running where nobody can see or close it: no display named, a display no server
// answers, or a video driver asked for that shows nothing.
TEST_F(WindowProgram, WithoutADisplayItSaysSoAndStops) {
  // A display number no server listens on.
  int unused = 4000 + ::getpid() % 1000;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  const std::string dead = ":" + std::to_string(unused);
  const struct {
    const char* display;
    const char* driver;
    std::string reason;
  } cases[] = {{nullptr, nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
               {dead.c_str(), nullptr, "no server answers to DISPLAY=" + dead},
               {dead.c_str(), "offscreen", "SDL_VIDEODRIVER=offscreen"},
               {nullptr, "dummy", "SDL_VIDEODRIVER=dummy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    env_.Set("DISPLAY", c.display);
    env_.Set("SDL_VIDEODRIVER", c.driver);
    const testing::ProgramRun run = Window({"--frames", "5"});
    EXPECT_EQ(run.status, exit_status::kNoWindow) << run.out;
    EXPECT_TRUE(testing::Has(run.err, "cannot open a window: no display")) << run.err;
    EXPECT_TRUE(testing::Has(run.err, c.reason)) << run.err;
    EXPECT_FALSE(testing::Has(run.out, "Closed after")) << run.out;
  }
}

}  // namespace
}  // namespace police
