#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/exit_status.h"
#include "desktop/palette.h"
#include "desktop/view_frame.h"
#include "tests/app/program_runner.h"
#include "tests/desktop/software_screen.h"
#include "tests/desktop/virtual_display.h"

namespace police {
namespace {

using testing::SameColour;

// The real window in its 3D view on a virtual display, through the X server's OpenGL: a few
// frames of the gameplay scene on foot, and the window's own pixels read back. The HUD's strip
// along the top, the sky and the street under it, the minimap's frame bottom left and the HUD's
// buttons along the bottom are there; a frame of only the HUD or of one colour fails.
TEST(WindowProgram3D, DrawsTheCityUnderTheHudInARealWindow) {
  const std::string server = testing::VirtualDisplay::Find();
  if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  const int width = 1024, height = 640;
  testing::VirtualDisplay display(server, width, height);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("police-window-3d-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::string shot = (folder / "window.png").string();
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  // As in the map-view run: the X libraries keep a few allocations to the process's end.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string saved = sanitizer ? sanitizer : "";
  ::setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("detect_leaks=0").c_str(), 1);
  testing::ProgramRunner runner(folder / "runs");
  const testing::ProgramRun run =
      runner.Run({"window", "--data-dir", (folder / "data").string(), "--scene",
                  "04_GameplaySceneCar", "--frames", "20", "--screenshot", shot});
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  if (sanitizer)
    ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
  if (run.status == exit_status::kNoWindow && run.err.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "the X server offers no OpenGL 3.3: " << run.err;
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;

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
  EXPECT_TRUE(SameColour(palette::kHud, at(width * 3 / 4, 3)));
  // Sky somewhere along a line high in the picture, below the strip.
  bool sky = false;
  for (int x = 0; x < width && !sky; x += 16) {
    const SDL_Color c = at(x, 100);
    sky = c.b > 150 && c.b > c.r + 25;
  }
  EXPECT_TRUE(sky) << "no sky along y = 100";
  // The ground at the bottom middle, above the buttons: street, pavement or grass, not sky.
  const SDL_Color ground = at(width / 2, height - 70);
  EXPECT_FALSE(ground.b > 150 && ground.b > ground.r + 25);
  // The minimap's frame and the first button.
  const int size = std::min(ViewFrame::kMinimapSize, std::min(width, height) / 3);
  EXPECT_TRUE(SameColour(palette::kPanelEdge, at(12, height - 64 - size / 2)));
  EXPECT_TRUE(SameColour(palette::kButton, at(14, height - 14)));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace police
