/*
 * Joins the static city, the moving things and the chase camera into one draw list and hands it to
 * the renderer. Draw runs the whole frame: it steps the state by real time, stops while the camera
 * has no place, gathers, then draws with matrices from that same camera state. Gather never steps
 * the camera, so a caller using it alone calls Advance first.
 */
#include "render/scene_view.h"

#include <algorithm>

#include "render/placement.h"

namespace police::render {

std::unique_ptr<SceneView> SceneView::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Create(error);
  if (!renderer) return nullptr;
  return std::unique_ptr<SceneView>(new SceneView(std::move(renderer)));
}

// The step is clamped to 0..1 s: with real_now_ still 0, a first call at 12.5 s steps by 1, and a
// second call at the same time steps by 0. The city is refreshed before the camera, whose update
// takes it.
void SceneView::Advance(const World& world) {
  const double now = world.Time().RealNow();
  float seconds = static_cast<float>(std::clamp(now - real_now_, 0.0, 1.0));
  real_now_ = now;
  if (world.ActiveSceneIndex() != scene_) {
    scene_ = world.ActiveSceneIndex();
    moving_.Forget();
    camera_ = ChaseCamera();  // a new scene: the camera cuts to its place
  }
  city_.Refresh(world);
  moving_.Advance(world, seconds);
  camera_.Update(world, city_, seconds);
}

// A height of 0 counts as 1, so the aspect ratio never divides by zero.
ViewMatrices SceneView::Matrices(int width, int height) const {
  return camera_.Matrices(static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
}

const DrawList& SceneView::Gather(const World& world, int width, int height) {
  list_.Clear();
  city_.Refresh(world);
  const ViewMatrices view = Matrices(width, height);
  const Frustum frustum(view.projection * view.view);
  // The field moves with the eye and is 2 * 280 + 200 = 760 m wide, so its edge stays 380 m away
  // along each axis. Its top lies at -0.35 + 0.25 = -0.1 m, level with the underside of the road
  // boxes.
  const Vector3 eye = view.eye;
  // The ground: one wide field under the camera.
  list_.Add(MeshKind::Box,
            Matrix4::Placement({eye.x, -0.35f, eye.z}, Quaternion::Identity(),
                               {2 * kReach + 200, 0.5f, 2 * kReach + 200}),
            colours::kGrass, 0, Surface::Grass);
  const Vector3 subject = camera_.SubjectPosition();
  city_.Collect(frustum, eye, kReach, camera_.HasSubject() ? &subject : nullptr, list_);
  moving_.Collect(world, city_, frustum, camera_.HasSubject() ? &subject : nullptr, list_);
  // The nearest lights shine; the renderer takes as many as it has room for.
  std::sort(list_.lights.begin(), list_.lights.end(),
            [eye](const PointLight& a, const PointLight& b) {
              return (a.position - eye).SquaredLength() < (b.position - eye).SquaredLength();
            });
  return list_;
}

bool SceneView::Draw(const World& world, int width, int height) {
  Advance(world);
  if (!camera_.Placed()) return false;
  Gather(world, width, height);
  renderer_->Draw(list_, Matrices(width, height), lighting_, width, height);
  return true;
}

}  // namespace police::render
