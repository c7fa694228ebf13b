#pragma once
// The physics step. Each fixed step it moves the running rigid bodies (gravity, drag, velocity,
// resting on the ground), pushes apart solid colliders where a moving body is involved, and then
// reports what changed:
//  - Trigger contacts are a sorted set of collider-id pairs, found by sweeping each collider
//    from where the last step left it to where it is now, so a fast body cannot pass through a
//    thin volume unseen. The set is diffed with the last step's: all leaves, then all enters,
//    each in id order.
//  - Collision events are raised when two solid colliders start touching, after the triggers.
// Ids are handed out afresh each time a collider joins, so an object that was switched off and
// on again meets its volumes anew, and pairs of a collider that left end without an event.
// Candidate pairs come from a spatial hash rebuilt every step (PhysicsBroadPhase), never from
// testing all pairs.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "engine/physics_shapes.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace police {

class PhysicsSystem final : public EngineSystem, public Physics {
 public:
  explicit PhysicsSystem(World& world);
  // Takes itself out of the world; components that outlive it stop reporting to it.
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  float GroundHeight() const override { return ground_; }
  void GroundHeight(float height) override;
  Vector3 Gravity() const override { return gravity_; }
  void Gravity(Vector3 gravity) override;
  std::optional<RayHit> CastDown(Vector3 from, float maxDistance) const override;
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius) const override;

  // Side of the broad phase's square cells, metres: about the size of a car works well.
  void CellSize(float size) { broad_.CellSize(size); }
  float CellSize() const { return broad_.CellSize(); }

  void PhysicsStep(double step) override;

 protected:
  void Join(Collider& collider) override;
  void Leave(Collider& collider) override;
  void Join(RigidBody& body) override;
  void Leave(RigidBody& body) override;
  void Join(KinematicMover& mover) override;
  void Leave(KinematicMover& mover) override;

 private:
  struct Member {
    Collider* collider;
    Vector3 last_centre;
    bool placed = false;     // last_centre is from an earlier step
    std::int32_t body = -1;  // index in bodies_, valid while !dirty_
    SceneObject* owner = nullptr;  // the body's or mover's object
    bool mover = false;
  };
  struct Placed {
    std::uint32_t id;
    std::int32_t body;
    const SceneObject* owner;
    bool moving;
    bool trigger;
    WorldShape shape;
    Vector3 move;
  };
  struct Contact {
    std::uint64_t key;
    std::uint32_t a, b;  // indices in placed_; a has the lower id
    Penetration touch;   // normal from b towards a
  };
  struct CollisionEvent {
    std::uint32_t a, b;  // ids
    Vector3 relative_velocity;  // a's minus b's
    Vector3 point, normal;      // normal from b towards a
  };

  void ResolveOwners();
  void Integrate(float h);
  void PlaceColliders();
  void RestOnGround();
  void FindContacts();
  void ResolveContacts();
  void SettleBodies();
  void DiffAndDeliver();
  void DeliverVolume(std::uint32_t a, std::uint32_t b, bool entered);
  void DeliverCollision(const CollisionEvent& e);
  bool IsDynamic(std::int32_t body) const;
  Collider* Live(std::uint32_t id) const;

  World& world_;
  float ground_ = 0.0f;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Member> colliders_;
  std::vector<RigidBody*> bodies_;
  std::unordered_map<std::uint32_t, Collider*> live_;
  std::uint32_t next_id_ = 0;
  bool dirty_ = true;

  // Per step, reused.
  PhysicsBroadPhase broad_;
  std::vector<Placed> placed_;
  std::vector<Collider*> placed_colliders_;
  std::vector<PhysicsBroadPhase::Bounds> bounds_;
  std::vector<std::uint64_t> candidates_;
  std::vector<float> bottom_;
  std::vector<float> lift_;     // ground lift per body this step, applied at once
  std::vector<Vector3> push_;   // contact push per body, applied after all contacts
  std::vector<Contact> contacts_;
  std::vector<std::uint64_t> overlaps_, last_overlaps_;
  std::vector<std::uint64_t> touching_, last_touching_;
  std::vector<std::uint64_t> leaves_, enters_;
  std::vector<CollisionEvent> collisions_;
};

}  // namespace police
