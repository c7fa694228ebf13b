#pragma once
// The 3D view of a world: what the chase camera sees of the static city and the moving things,
// drawn by the scene renderer. One per window or picture; it reads the scene and never changes
// it. Needs a current OpenGL 3.3 context.
#include <memory>
#include <string>

#include "platform/world.h"
#include "render/chase_camera.h"
#include "render/draw_list.h"
#include "render/moving_things.h"
#include "render/scene_renderer.h"
#include "render/static_city.h"

namespace police::render {

class SceneView {
 public:
  // How far the view reaches; the fog hides the edge.
  static constexpr float kReach = 280;

  static std::unique_ptr<SceneView> Create(std::string& error);

  // The camera follows and the wheels turn by the real time since the last call (none twice
  // for one frame); Draw calls it too.
  void Advance(const World& world);
  // Gathers what the camera sees (no drawing): the CPU's share of a frame.
  const DrawList& Gather(const World& world, int width, int height);
  // Draws the world into the bound framebuffer; false when the scene has had nothing to follow.
  bool Draw(const World& world, int width, int height);

  const ChaseCamera& Camera() const { return camera_; }
  ViewMatrices Matrices(int width, int height) const;
  SceneRenderer& Renderer() { return *renderer_; }
  const DrawList& LastList() const { return list_; }

 private:
  explicit SceneView(std::unique_ptr<SceneRenderer> renderer) : renderer_(std::move(renderer)) {}

  std::unique_ptr<SceneRenderer> renderer_;
  StaticCity city_;
  MovingThings moving_;
  ChaseCamera camera_;
  Lighting lighting_;
  DrawList list_;
  int scene_ = -2;
  double real_now_ = 0;
};

}  // namespace police::render
