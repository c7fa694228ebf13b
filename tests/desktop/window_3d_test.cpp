#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/exit_status.h"
#include "desktop/palette.h"
#include "desktop/view_frame.h"
#include "tests/desktop/window_session.h"

namespace police {
namespace {

using testing::SameColour;

// The real window in its 3D view on a virtual display, through the X server's OpenGL: a few
// frames of the gameplay scene on foot, and the window's own pixels read back. The HUD's strip
// along the top, the sky and the street under it, the minimap's frame bottom left and the HUD's
// buttons along the bottom are there; a frame of only the HUD or of one colour fails.
class WindowProgram3D : public testing::WindowSession {};

TEST_F(WindowProgram3D, DrawsTheCityUnderTheHudInARealWindow) {
  const int width = 1024, height = 640;
  if (!OnVirtualDisplay(width, height)) GTEST_SKIP() << "Xvfb (Debian package xvfb) did not start";
  const std::string shot = (folder_ / "window.png").string();
  const testing::ProgramRun run =
      Window({"--scene", "04_GameplaySceneCar", "--frames", "20", "--screenshot", shot});
  if (run.status == exit_status::kNoWindow && run.err.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "the X server offers no OpenGL 3.3: " << run.err;
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;

  const testing::Picture picture(shot);
  ASSERT_TRUE(picture) << "no picture at " << shot;
  ASSERT_EQ(picture.Width(), width);
  ASSERT_EQ(picture.Height(), height);
  auto at = [&](int x, int y) { return picture.At(x, y); };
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
}

}  // namespace
}  // namespace police
