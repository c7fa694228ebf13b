/*
 * Moves an object in a straight line over the ground plane towards its destination and turns it to
 * face the way it goes. The setters refuse negative or non-finite values and keep the old ones, so
 * Move can calculate without checking them again. Enabling registers the agent with the animation
 * system and starts its clock; disabling undoes the registration and drops the destination.
 */
#include "platform/path_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/animation_system.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

void PathAgent::Refuse(const std::string& why) const {
  GetWorld().GetLog().Error("Path agent on \"" + Object().Name() + "\": " + why);
}

void PathAgent::Destination(Vector3 point) {
  if (!point.IsFinite()) {
    Refuse("the destination is not a finite point");
    return;
  }
  destination_ = point;
  has_destination_ = true;
}

void PathAgent::Speed(float metresPerSecond) {
  if (!std::isfinite(metresPerSecond) || metresPerSecond < 0) {
    Refuse("the speed must be 0 or more metres per second");
    return;
  }
  speed_ = metresPerSecond;
}

void PathAgent::AngularSpeed(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond) || degreesPerSecond < 0) {
    Refuse("the angular speed must be 0 or more degrees per second");
    return;
  }
  angular_speed_ = degreesPerSecond;
}

void PathAgent::StoppingDistance(float metres) {
  if (!std::isfinite(metres) || metres < 0) {
    Refuse("the stopping distance must be 0 or more metres");
    return;
  }
  stopping_distance_ = metres;
}

// Measured to the destination itself, without subtracting the stopping distance. No destination
// also gives 0, which is why HasArrived checks for one separately.
float PathAgent::RemainingDistance() const {
  if (!has_destination_) return 0.0f;
  return Flat(destination_ - Object().Position()).Length();
}

bool PathAgent::HasArrived() const {
  return has_destination_ && RemainingDistance() <= stopping_distance_ + kArrivalTolerance;
}

void PathAgent::OnEnabling() {
  KinematicMover::OnEnabling();
  // Restarting the clock here keeps the time spent disabled from becoming one long step.
  last_clock_ = GetWorld().Time().Now();
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Start(*this);
}

void PathAgent::OnDisabling() {
  KinematicMover::OnDisabling();
  // An agent enabled again stands still until it is given a new destination.
  has_destination_ = false;
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Stop(*this);
}

void PathAgent::Move(double now) {
  const float seconds = static_cast<float>(std::max(0.0, now - last_clock_));
  // Updated before the early return, so time spent waiting is not made up in a jump once the agent
  // can move.
  last_clock_ = now;
  if (!IsRunning() || !has_destination_ || speed_ <= 0 || seconds <= 0) return;
  SceneObject& object = Object();
  const Vector3 position = object.Position();
  const Vector3 offset = Flat(destination_ - position);
  const float remaining = offset.Length() - stopping_distance_;
  // Also keeps a zero-length offset from reaching the division below.
  if (remaining <= kArrivalTolerance) return;
  const Vector3 direction = offset / offset.Length();
  // The step is capped so the agent halts at the stopping distance: 10 m away, stopping at 2 m, at
  // 4 m/s for 0.5 s it travels min(2, 8) = 2 m.
  const float travel = std::min(speed_ * seconds, remaining);
  object.Position(position + direction * travel);
  TurnTowards(direction, seconds);
}

void PathAgent::TurnTowards(Vector3 direction, float seconds) {
  SceneObject& object = Object();
  // Yaw 0 faces +z and 90 faces +x, hence x before z.
  const float wanted = std::atan2(direction.x, direction.z) * kRadToDeg;
  // Takes the shorter way round: from yaw 350 to 10 the difference of -340 becomes a turn of 20.
  float turn = std::remainder(wanted - object.Yaw(), 360.0f);
  // An angular speed of 0 means no limit: the agent faces its direction at once.
  if (angular_speed_ > 0) {
    const float most = angular_speed_ * seconds;
    turn = std::clamp(turn, -most, most);
  }
  if (turn != 0.0f) object.RotateAbout(Vector3::Up(), turn, true);
}

}  // namespace police
