#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/exit_status.h"
#include "desktop/frame_painter.h"
#include "desktop/palette.h"
#include "tests/app/program_runner.h"
#include "tests/desktop/software_screen.h"
#include "tests/desktop/virtual_display.h"

namespace police {
namespace {

using testing::SameColour;

// The program opens its real window on a virtual display, plays a few frames and reads the
// window's own pixels back into a picture: in the map view, the street, the car and the HUD
// are there.
TEST(WindowProgram, OpensARealWindowAndReadsItsPixelsBack) {
  const std::string server = testing::VirtualDisplay::Find();
  if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  const int width = 1024, height = 640;
  testing::VirtualDisplay display(server, width, height);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("police-window-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::string shot = (folder / "window.png").string();
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  // Under the sanitizers: the X and desktop-bus libraries SDL loads keep a few allocations to
  // the process's end, which are theirs to keep. Memory errors are still caught.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string saved = sanitizer ? sanitizer : "";
  ::setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("detect_leaks=0").c_str(), 1);
  testing::ProgramRunner runner(folder / "runs");
  const testing::ProgramRun run =
      runner.Run({"window", "--data-dir", (folder / "data").string(), "--scene",
                  "04_GameplaySceneCar", "--view", "map", "--frames", "20", "--screenshot", shot});
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  if (sanitizer)
    ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_NE(run.out.find("Closed after 20 frames"), std::string::npos) << run.out;

  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
  ASSERT_TRUE(pixels) << "no picture at " << shot;
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * w + x) * 3;
    return SDL_Color{p[0], p[1], p[2], 255};
  };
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
  std::filesystem::remove_all(folder);
}

// Without a display the window is refused at once, with the reason and its own exit status,
// instead of running where nobody can see or close it.
TEST(WindowProgram, WithoutADisplayItSaysSoAndStops) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("police-window-nodisplay-" + std::to_string(::getpid()));
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  testing::ProgramRunner runner(folder / "runs");
  const testing::ProgramRun run = runner.Run({"window", "--data-dir", (folder / "data").string()});
  EXPECT_EQ(run.status, exit_status::kNoWindow);
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace police
