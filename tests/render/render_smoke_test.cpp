/*
 * Draws one frame of the gameplay scene off screen and saves it as a PNG, checking that each step
 * succeeds but not what the picture shows.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "render/offscreen_context.h"
#include "render/scene_view.h"
#include "tests/desktop/scene_test.h"

namespace police {
namespace {
class Smoke : public testing::SceneTest {};
TEST_F(Smoke, Draws) {
  Open(kGameplayScene);
  std::string error;
  // Created first, and so destroyed last, because the view and framebuffer need its OpenGL
  // context.
  auto context = render::OffscreenContext::Create(error);
  ASSERT_TRUE(context) << error;
  auto view = render::SceneView::Create(error);
  ASSERT_TRUE(view) << error;
  render::Framebuffer fb(640, 400);
  ASSERT_TRUE(fb.Complete());
  fb.Bind();
    ASSERT_TRUE(view->Draw(tw.world, 640, 400));
  auto px = render::ReadPixels(640, 400);
  stbi_write_png("/tmp/v1_smoke.png", 640, 400, 4, px.data(), 640 * 4);
  std::printf("draw calls %d instances %zu\n", view->Renderer().DrawCalls(), view->LastList().InstanceCount());
}
}  // namespace
}  // namespace police
