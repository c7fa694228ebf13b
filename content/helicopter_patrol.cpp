/*
 * Moves an object round a horizontal circle by advancing one angle each frame and working out
 * position and heading afresh from it.
 */
#include "content/helicopter_patrol.h"

#include <cmath>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

void HelicopterPatrol::PlaceOnCircle() {
  const float a = angle * kDegToRad;
  const Vector3 out{std::cos(a), 0, std::sin(a)};
  SceneObject& self = Object();
  self.Position(centre + out * radius + Vector3{0, altitude, 0});
  // The way round: +90 degrees from the outward direction when flying towards +z.
  const Vector3 along = angularSpeed >= 0 ? Vector3{-out.z, 0, out.x} : Vector3{out.z, 0, -out.x};
  self.Rotation(Quaternion::LookRotation(along));
}

void HelicopterPatrol::OnEveryFrame() {
  const double step = static_cast<double>(angularSpeed) * GetWorld().Time().FrameTime();
  // fmod keeps the sign: at -6 degrees per second the angle runs from 0 down towards -360.
  angle = static_cast<float>(std::fmod(static_cast<double>(angle) + step, 360.0));
  PlaceOnCircle();
}

}  // namespace police
