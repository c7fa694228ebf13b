/*
 * Walks a scene object over the x-z plane. Move only stores the input, and each physics step then
 * applies it to the position and the yaw. The input stays in force until Move replaces it, so
 * stopping takes a call with zeros.
 */
#include "platform/character.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

void Character::Move(float x, float z, bool run) {
  if (!std::isfinite(x) || !std::isfinite(z)) {
    GetWorld().GetLog().Error("Character \"" + Object().Name() + "\" rejected move input " +
                              std::to_string(x) + ", " + std::to_string(z));
    return;
  }
  move_x_ = x;
  move_z_ = z;
  run_ = run;
}

bool Character::AcceptSetting(float value, std::string_view what) const {
  if (std::isfinite(value) && value > 0) return true;
  GetWorld().GetLog().Error("Character \"" + Object().Name() + "\" rejected " + std::string(what) +
                            " " + std::to_string(value));
  return false;
}

void Character::WalkSpeed(float v) {
  if (AcceptSetting(v, "walk speed")) walk_speed_ = v;
}

void Character::RunSpeed(float v) {
  if (AcceptSetting(v, "run speed")) run_speed_ = v;
}

void Character::TurnRate(float degreesPerSecond) {
  if (AcceptSetting(degreesPerSecond, "turn rate")) turn_rate_ = degreesPerSecond;
}

void Character::OnPhysicsStep() {
  const float length = std::sqrt(move_x_ * move_x_ + move_z_ * move_z_);
  // Near-zero input has no usable direction to divide out; the object keeps its place and facing.
  if (length < 1e-4f) return;
  const float dt = static_cast<float>(GetWorld().Time().PhysicsStepTime());
  const Vector3 direction{move_x_ / length, 0, move_z_ / length};
  // Input shorter than 1 slows the walk and longer input is capped: (0.3, 0.4) gives half speed,
  // (3, 4) full speed.
  const float speed = (run_ ? run_speed_ : walk_speed_) * std::min(length, 1.0f);
  SceneObject& o = Object();
  o.Position(o.Position() + direction * (speed * dt));

  // Turn towards the walking direction by at most the turn rate, the short way round.
  const float current = o.Yaw();
  const float wanted = std::atan2(direction.x, direction.z) * kRadToDeg;
  // The remainder lies within -180 to 180. From 350 to 10 the plain difference is -340, which
  // becomes a turn of 20.
  const float gap = std::remainder(wanted - current, 360.0f);
  const float limit = turn_rate_ * dt;
  o.Rotation(Quaternion::FromEuler({0, current + std::clamp(gap, -limit, limit), 0}));
}

}  // namespace police
