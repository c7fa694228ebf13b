#pragma once
// Physics as game code sees it: colliders (solid shapes and trigger volumes), rigid bodies, and
// the Physics service reached through World::FindSystem<Physics>().
//
// A collider belongs to the rigid body on its own object or on the nearest ancestor that has a
// running one: a child collider of a car is part of the car. Objects moved by game code (path
// agents, the walking officer) carry a KinematicMover so that their colliders count as moving
// ones for trigger volumes even without a rigid body.
//
// Trigger events arise between a trigger collider and a non-trigger one when either side belongs
// to a rigid body or a KinematicMover. They go to the running behaviours of each side's object
// and, if different, of the object of the body (or mover) it belongs to. Collision events arise
// when two solid colliders start touching and at least one belongs to a non-kinematic body; they
// go to the same behaviours and to the body's collision hook.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace police {

class Collider;
class RigidBody;
class KinematicMover;

// One contact, as the receiver sees it.
struct Collision {
  Collider* collider = nullptr;  // the receiver's own collider
  Collider* other = nullptr;     // the collider it hit
  // The receiver's velocity minus the other's at the moment of impact (metres per second).
  Vector3 relative_velocity;
  Vector3 point;   // world position of the contact
  Vector3 normal;  // unit vector from the other collider towards the receiver
};

enum class ColliderShape { Box, Sphere };

class Collider : public Behaviour {
 public:
  Collider() = default;
  // A copy takes the shape and the trigger flag, none of the registration.
  Collider(const Collider& other);

  // Shapes are in the object's local frame and scale with it.
  void Box(Vector3 size, Vector3 centre = Vector3::Zero());
  void Sphere(float radius, Vector3 centre = Vector3::Zero());
  ColliderShape Shape() const { return shape_; }
  Vector3 Size() const { return size_; }
  float Radius() const { return radius_; }
  Vector3 Centre() const { return centre_; }

  // A trigger volume reports contacts and never pushes.
  bool IsTrigger() const { return trigger_; }
  void Trigger(bool trigger);

  const std::string& Tag() const;
  // The running rigid body this collider belongs to, on its object or the nearest ancestor.
  RigidBody* Body() const;

  void OnEnabling() override;
  void OnDisabling() override;

 private:
  friend class PhysicsSystem;
  void Reshaped();

  ColliderShape shape_ = ColliderShape::Box;
  Vector3 size_ = Vector3::One();
  Vector3 centre_;
  float radius_ = 0.5f;
  bool trigger_ = false;
  // Engine state, owned by the physics system.
  std::int32_t slot_ = -1;
  std::uint32_t id_ = 0;
};

class RigidBody : public Behaviour {
 public:
  RigidBody() = default;
  // A copy takes the settings (mass, drag, gravity, kinematic), not the velocity or the hook.
  RigidBody(const RigidBody& other);

  // Metres per second. A non-finite value is rejected with a log line; a kinematic body keeps 0.
  Vector3 Velocity() const { return velocity_; }
  void Velocity(Vector3 velocity);
  // Adds impulse / mass to the velocity (same rules as Velocity).
  void AddImpulse(Vector3 impulse);

  // Linear damping per second: each step v *= 1 / (1 + drag * step). Negative or non-finite
  // values are rejected with a log line.
  float Drag() const { return drag_; }
  void Drag(float drag);

  // Kilograms, above 0; other values are rejected with a log line.
  float Mass() const { return mass_; }
  void Mass(float mass);

  bool UsesGravity() const { return gravity_; }
  void UsesGravity(bool gravity) { gravity_ = gravity; }

  // A kinematic body stops dead (velocity 0) and is moved only by game code; switched back it
  // responds to physics again, starting from rest.
  bool IsKinematic() const { return kinematic_; }
  void Kinematic(bool kinematic);

  // Moves the body's object at once, without sweeping its colliders over the way (a respawn).
  // A non-finite position is rejected with a log line.
  void Teleport(Vector3 position);

  // Runs when one of this body's colliders starts touching a solid collider, after the
  // behaviours' OnCollision. One hook per body; an empty function removes it.
  void CollisionHook(std::function<void(const Collision&)> hook) { hook_ = std::move(hook); }
  const std::function<void(const Collision&)>& CollisionHook() const { return hook_; }

  void OnEnabling() override;
  void OnDisabling() override;

 private:
  friend class PhysicsSystem;

  Vector3 velocity_;
  float drag_ = 0.0f;
  float mass_ = 1.0f;
  bool gravity_ = true;
  bool kinematic_ = false;
  std::function<void(const Collision&)> hook_;
  // Engine state, owned by the physics system.
  std::int32_t slot_ = -1;
  bool teleported_ = false;
};

// Base of behaviours that move their object themselves (path agents, the walking officer): the
// colliders of the object and of its descendants count as a kinematic body's for trigger volumes.
// A subclass that overrides OnEnabling or OnDisabling calls this class's version first.
class KinematicMover : public Behaviour {
 public:
  KinematicMover() = default;
  KinematicMover(const KinematicMover& other) : Behaviour(other) {}

  void OnEnabling() override;
  void OnDisabling() override;

 private:
  friend class PhysicsSystem;
  bool registered_ = false;
};

struct RayHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;  // nullptr: the ground
};

// The physics service, implemented by the engine.
class Physics {
 public:
  virtual ~Physics() = default;

  // The flat ground bodies rest on (world y; 0 unless set).
  virtual float GroundHeight() const = 0;
  virtual void GroundHeight(float height) = 0;
  // Metres per second squared; (0, -9.81, 0) unless set. Non-finite values are rejected.
  virtual Vector3 Gravity() const = 0;
  virtual void Gravity(Vector3 gravity) = 0;

  // The first solid collider or the ground straight below `from`, within `maxDistance`.
  virtual std::optional<RayHit> CastDown(Vector3 from, float maxDistance) const = 0;
  // Colliders (solid and trigger) overlapping a sphere, in a fixed order. Both queries see the
  // colliders where the last physics step left them.
  virtual std::vector<Collider*> OverlapSphere(Vector3 centre, float radius) const = 0;

 protected:
  friend class Collider;
  friend class RigidBody;
  friend class KinematicMover;
  // Membership: components join while they run.
  virtual void Join(Collider& collider) = 0;
  virtual void Leave(Collider& collider) = 0;
  // A running collider's shape or trigger flag changed.
  virtual void Reshaped(Collider& collider) = 0;
  virtual void Join(RigidBody& body) = 0;
  virtual void Leave(RigidBody& body) = 0;
  virtual void Join(KinematicMover& mover) = 0;
  virtual void Leave(KinematicMover& mover) = 0;
};

}  // namespace police
