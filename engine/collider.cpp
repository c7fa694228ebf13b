/*
 * Keeps a collider's shape and tells the physics system about it: enabling joins, disabling
 * leaves, and a new shape or trigger flag is reported while slot_ is not negative. Rejected sizes
 * are logged and leave the earlier shape in place.
 */
#include <string>

#include "platform/physics.h"
#include "platform/world.h"

namespace police {

// slot_ is not copied: a copy holding the original's value would pass the slot checks below
// without having joined.
Collider::Collider(const Collider& other)
    : Behaviour(other),
      shape_(other.shape_),
      size_(other.size_),
      centre_(other.centre_),
      radius_(other.radius_),
      trigger_(other.trigger_) {}

void Collider::Box(Vector3 size, Vector3 centre) {
  if (!size.IsFinite() || !centre.IsFinite() || size.x < 0 || size.y < 0 || size.z < 0) {
    GetWorld().GetLog().Error("Rejected a box of bad size for \"" + Object().Name() + "\"");
    return;
  }
  shape_ = ColliderShape::Box;
  size_ = size;
  centre_ = centre;
  Reshaped();
}

void Collider::Sphere(float radius, Vector3 centre) {
  if (!std::isfinite(radius) || radius < 0 || !centre.IsFinite()) {
    GetWorld().GetLog().Error("Rejected a sphere of bad radius for \"" + Object().Name() + "\"");
    return;
  }
  shape_ = ColliderShape::Sphere;
  radius_ = radius;
  centre_ = centre;
  Reshaped();
}

void Collider::Trigger(bool trigger) {
  trigger_ = trigger;
  Reshaped();
}

void Collider::Reshaped() {
  if (slot_ < 0) return;
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Reshaped(*this);
}

const std::string& Collider::Tag() const { return Object().Tag(); }

RigidBody* Collider::Body() const {
  // The search starts at the collider's own object and goes up, so the nearest running body wins;
  // one that is not running is passed over for an ancestor's.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (RigidBody* body = o->Component<RigidBody>(); body && body->IsRunning()) return body;
  return nullptr;
}

void Collider::OnEnabling() {
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Join(*this);
}

void Collider::OnDisabling() {
  if (slot_ < 0) return;
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Leave(*this);
}

}  // namespace police
