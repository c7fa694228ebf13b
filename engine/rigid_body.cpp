/*
 * Keeps a body's numbers valid: a non-finite or out-of-range argument is logged and the old value
 * stays, while enabling and disabling join and leave the world's Physics system, if it has one.
 */
#include <cmath>
#include <string>

#include "platform/physics.h"
#include "platform/world.h"

namespace police {

namespace {
void Reject(const RigidBody& body, const char* what) {
  body.GetWorld().GetLog().Error(std::string("Rejected a bad ") + what + " for \"" +
                                 body.Object().Name() + "\"");
}
}  // namespace

// Copies the settings only. Velocity, the teleport mark and the physics slot are left out, so the
// copy does not claim the original's slot.
RigidBody::RigidBody(const RigidBody& other)
    : Behaviour(other),
      drag_(other.drag_),
      mass_(other.mass_),
      gravity_(other.gravity_),
      kinematic_(other.kinematic_) {}

void RigidBody::Velocity(Vector3 velocity) {
  if (!velocity.IsFinite()) return Reject(*this, "velocity");
  if (!kinematic_) velocity_ = velocity;
}

void RigidBody::AddImpulse(Vector3 impulse) {
  if (!impulse.IsFinite()) return Reject(*this, "impulse");
  // 10 on a mass of 2 adds 5 to the velocity. Velocity() rechecks the sum, which can overflow, and
  // ignores it on a kinematic body.
  Velocity(velocity_ + impulse / mass_);
}

void RigidBody::Drag(float drag) {
  if (!std::isfinite(drag) || drag < 0) return Reject(*this, "drag");
  drag_ = drag;
}

void RigidBody::Mass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) return Reject(*this, "mass");
  mass_ = mass;
}

void RigidBody::Kinematic(bool kinematic) {
  kinematic_ = kinematic;
  if (kinematic) velocity_ = Vector3::Zero();
}

void RigidBody::Teleport(Vector3 position) {
  if (!position.IsFinite()) return Reject(*this, "position");
  Object().Position(position);
  teleported_ = true;
}

void RigidBody::OnEnabling() {
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Join(*this);
}

void RigidBody::OnDisabling() {
  if (slot_ < 0) return;
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Leave(*this);
}

}  // namespace police
