#pragma once
// The physics step. Each fixed step it moves the running rigid bodies (gravity, drag, velocity,
// resting on the ground), pushes apart solid colliders where a moving body is involved, and then
// hands what it found to PhysicsEvents, which reports what changed:
//  - Trigger contacts are found by sweeping each collider from where the last step left it to
//    where it is now, so a fast body cannot pass through a thin volume unseen.
//  - Solid contacts are found on the shapes after the move; a collision is raised when two
//    start touching.
// Ids are handed out afresh each time a collider joins, so an object that was switched off and
// on again meets its volumes anew, and pairs of a collider that left end without an event.
// Candidate pairs come from grids (PhysicsBroadPhase), never from testing all pairs: one of the
// moving colliders (those of a body or mover), rebuilt every step, and one of the fixed ones,
// rebuilt only when one of them moves or changes, since two fixed colliders never interact.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "engine/physics_events.h"
#include "engine/physics_id_table.h"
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

  // Side of the grid cells, metres (8 unless set): a little more than a car works well.
  void CellSize(float size);
  float CellSize() const { return moving_grid_.CellSize(); }

  void PhysicsStep(double step) override;
  // The rigid bodies taking part, in the order they joined.
  const std::vector<RigidBody*>& Bodies() const { return bodies_; }

  // Where a collider is this step; kept in step with colliders_, index for index. Two whole
  // cache lines, as pairs read them out of order.
  struct alignas(64) Placed {
    std::uint32_t id = 0;
    std::int32_t body = -1;
    const SceneObject* owner = nullptr;
    bool moving = false;
    bool trigger = false;
    bool placed = false;  // a moving collider's shape is from an earlier step
    WorldShape shape;
    Vector3 move;
  };
  // What a fixed collider's shape was last computed from.
  struct Placement {
    bool valid = false;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // A collider that has joined. The step reads a moving collider's first cache line only: what
  // it needs of the collider is copied there when it joins or is reshaped.
  struct alignas(64) Member {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's
    SceneObject* owner = nullptr;   // the body's or mover's object
    std::int32_t body = -1;         // index in bodies_, valid while !dirty_
    std::uint32_t id = 0;
    Vector3 size, centre;
    float radius = 0.0f;
    ColliderShape shape = ColliderShape::Box;
    bool trigger = false;
    bool mover = false;
    // A root collider of no body or mover keeps its shape until its placement changes.
    Placement placement;
  };

 protected:
  void Join(Collider& collider) override;
  void Leave(Collider& collider) override;
  void Reshaped(Collider& collider) override;
  void Join(RigidBody& body) override;
  void Leave(RigidBody& body) override;
  void Join(KinematicMover& mover) override;
  void Leave(KinematicMover& mover) override;

 private:
  // What the step works out for a body besides its object's place and its velocity.
  struct BodyStep {
    bool dynamic = false;  // neither kinematic nor stopped by bad motion
    bool teleported = false;
    float bottom = 0.0f;  // lowest point of its solid colliders, after the lift
    float lift = 0.0f;    // out of the ground
    Vector3 push;         // out of other solids
  };
  struct Contact {
    std::uint64_t key;
    std::uint32_t a, b;  // indices in placed_; a has the lower id
    Penetration touch;   // normal from b towards a
  };

  void ResolveOwners();
  void MoveBodies(float h);
  void Integrate(std::size_t body, float h);
  void PlaceMoving(std::uint32_t first, std::uint32_t end);
  void RestOnGround(std::size_t body);
  void Query(PhysicsBroadPhase::Bounds box, std::vector<std::uint32_t>& out) const;
  void PlaceFixedColliders();
  void RebuildFixedGrid();
  void ConsiderPair(const Placed& a, std::uint32_t ai, const Placed& b, std::uint32_t bi);
  void FindContacts();
  void ResolveContacts();
  void SettleBodies();
  bool IsDynamic(std::int32_t body) const;
  Collider* Live(std::uint32_t id) const;

  World& world_;
  float ground_ = 0.0f;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Member> colliders_;
  std::vector<RigidBody*> bodies_;
  PhysicsIdTable live_;
  std::uint32_t next_id_ = 0;
  bool dirty_ = true;

  // Per step, reused.
  // Colliders that belong to no body or mover are kept in a grid of their own, rebuilt only
  // when one of them changes: no pair of two of them is ever needed.
  PhysicsBroadPhase moving_grid_, fixed_grid_;
  std::vector<PhysicsBroadPhase::Bounds> moving_bounds_, fixed_bounds_;
  // Grid item -> placed_ index. The moving ones are listed with the owners: body b's colliders
  // from body_first_[b] to body_first_[b + 1], then the movers'.
  std::vector<std::uint32_t> moving_index_, fixed_index_;
  std::vector<std::uint32_t> body_first_{0};
  bool nested_bodies_ = false;              // a running body hangs from another one
  std::vector<std::uint32_t> fixed_slots_;  // placed_ indices of the fixed colliders
  std::vector<Placed> fixed_placed_;        // copies, in the fixed grid's numbering
  bool fixed_changed_ = true;
  // The fixed colliders are looked at again only when one was reshaped or an object they hang
  // from was moved (the world counts those moves).
  bool fixed_reshaped_ = true;
  std::uint64_t fixed_moves_seen_ = 0;
  std::vector<Placed> placed_;
  std::vector<std::uint64_t> candidates_;  // pairs of placed_ indices
  std::vector<BodyStep> body_steps_;       // index for index with bodies_
  std::vector<Contact> contacts_;
  PhysicsEvents events_;
};

}  // namespace police
