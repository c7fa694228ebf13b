/*
 * Each frame the touch state picks a target spin, x eases towards it, and the object then turns
 * about the vehicle root by x, which carries over between frames.
 */
#include "world/rotation_script.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui_camera.h"
#include "platform/world.h"

namespace police {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void RotationScript::OnEveryFrame() {
  World& world = GetWorld();
  const float t = static_cast<float>(world.Time().FrameTime());
  const TouchInput* input = world.FindSystem<TouchInput>();
  Camera* camera = Camera::FindMain(world);

  bool easeFieldOfView = true;
  if (input != nullptr && input->TouchCount() == 1) {
    const Touch touch = input->TouchAt(0);
    if (touch.stage == TouchStage::Moved) {
      const float d = std::clamp(touch.movement.x, -kMaxDrag, kMaxDrag);
      // With the default speed the target peaks at 5 x 2 = 10; the clamp stops a frame longer than
      // a third of a second from overshooting it.
      x += (cameraRotateSpeed * d - x) * Clamp01(3 * t);
      if (camera != nullptr) camera->FieldOfView(FieldOfView);
    } else {
      // A finger that came down, holds still or lifts keeps the spin as it is.
      easeFieldOfView = false;
    }
  } else {
    // No touch system, no finger and several fingers all ease towards 5 x 0.02 = 0.1.
    x += (cameraRotateSpeed * kIdleDrag - x) * Clamp01(3 * t);
  }
  if (easeFieldOfView && camera != nullptr) {
    const float fov = camera->FieldOfView();
    camera->FieldOfView(fov + (FieldOfView - fov) * Clamp01(t));
  }
  if (const SceneObject* root = vehicleRoot.Get())
    Object().RotateAroundPoint(root->Position(), Vector3::Up(), x);
}

}  // namespace police
