/*
 * Turns its object each frame by Speed times the frame time: 360 at 0.02 s gives 7.2 degrees.
 */
#include "world/rotate_heli_wings.h"

#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

void RotateHeliWings::OnEveryFrame() {
  const Vector3 axis = MoveRight ? Vector3::Right() : Vector3::Up();
  const double step = static_cast<double>(Speed) * GetWorld().Time().FrameTime();
  Object().RotateAbout(axis, static_cast<float>(step));
}

}  // namespace police
