#pragma once
// Off-screen frames of the build's scenes: an OpenGL context on EGL's surfaceless platform
// (llvmpipe where there is no GPU), the 3D view drawn into a framebuffer and read back, and
// places on the picture worked out by projecting objects the test knows through the view's
// camera.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "render/offscreen_context.h"
#include "render/scene_view.h"
#include "tests/desktop/scene_test.h"

namespace police::testing {

struct Pixel {
  int r, g, b;
  bool Sky() const { return b > 150 && b > r + 25; }
  bool Grey(int low, int high) const {
    return std::abs(r - g) < 16 && std::abs(g - b) < 20 && r >= low && r <= high;
  }
  bool Red() const { return r > 170 && g < 90 && b < 90; }
  bool Blue() const { return b > 170 && r < 90 && g < 110; }
};
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << ")";
}

class ViewTest : public SceneTest {
 protected:
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 600;

  void SetUp() override {
    std::string error;
    context = render::OffscreenContext::Create(error);
    ASSERT_TRUE(context) << error;
    view = render::SceneView::Create(error);
    ASSERT_TRUE(view) << error;
    target = std::make_unique<render::Framebuffer>(kWidth, kHeight);
    ASSERT_TRUE(target->Complete());
  }
  void TearDown() override {
    target.reset();
    view.reset();
    context.reset();
  }

  // Draws the 3D view alone and reads it back.
  bool Draw() {
    target->Bind();
    if (!view->Draw(tw.world, kWidth, kHeight)) return false;
    pixels = render::ReadPixels(kWidth, kHeight);
    if (const char* keep = std::getenv("POLICE_KEEP_FRAMES"))
      stbi_write_png((std::string(keep) + "/" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png")
                         .c_str(),
                     kWidth, kHeight, 4, pixels.data(), kWidth * 4);
    return true;
  }
  // Where a world point shows, by the camera the frame was drawn with; false off the picture.
  bool Project(Vector3 world, int& x, int& y) const {
    const render::ViewMatrices m = view->Matrices(kWidth, kHeight);
    const auto clip = (m.projection * m.view).Transform4(world);
    if (clip[3] <= 0) return false;
    x = static_cast<int>((clip[0] / clip[3] + 1) * 0.5f * kWidth);
    y = static_cast<int>((1 - clip[1] / clip[3]) * 0.5f * kHeight);
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
  }
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  Pixel AtWorld(Vector3 world) const {
    int x = 0, y = 0;
    EXPECT_TRUE(Project(world, x, y)) << "off the picture";
    return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }

  Vehicle* Car() const { return tw.world.FindSystem<VehicleController>()->PlayerVehicle(); }
  // The officer walks to the car and gets in, as a player does.
  void Board() {
    Autopilot pilot(tw.world, tw.runner, systems.input, [](const std::string&) {});
    ASSERT_TRUE(pilot.Board());
    tw.Frames(30);
  }

  std::unique_ptr<render::OffscreenContext> context;
  std::unique_ptr<render::SceneView> view;
  std::unique_ptr<render::Framebuffer> target;
  std::vector<std::uint8_t> pixels;
};

}  // namespace police::testing
