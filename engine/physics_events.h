#pragma once
// What a physics step reports once everything has moved. It keeps the trigger overlaps and the
// solid contacts of the last step as sorted sets of id pairs, and guarantees:
//  - volume events come from diffing this step's overlaps with the last step's: all leaves,
//    then all enters, each in id order;
//  - a collision is raised once, for a solid pair that did not touch in the last step, after
//    the volume events;
//  - hooks may make colliders join or leave: from delivery on only ids are trusted, and a pair
//    whose collider is gone or no longer running ends silently.
#include <cstdint>
#include <vector>

#include "engine/physics_id_table.h"
#include "platform/math.h"

namespace police {

class PhysicsEvents {
 public:
  struct CollisionEvent {
    std::uint32_t a, b;         // ids
    Vector3 relative_velocity;  // a's minus b's
    Vector3 point, normal;      // normal from b towards a
  };

  static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
  }

  // Forgets what the step before found; the last step's sets stay for the diff.
  void BeginStep();
  // A trigger and a collider met during this step.
  void Overlap(std::uint32_t a, std::uint32_t b) { overlaps_.push_back(PairKey(a, b)); }
  // Two solids touch this step; called in ascending key order. True when they did not touch in
  // the last step.
  bool Touching(std::uint64_t key);
  void Collided(const CollisionEvent& event) { collisions_.push_back(event); }
  // Diffs and delivers this step's events; `limit` is above every id handed out.
  void Deliver(const PhysicsIdTable& live, std::uint32_t limit);

 private:
  static void DeliverVolume(const PhysicsIdTable& live, std::uint32_t a, std::uint32_t b,
                            bool entered);
  static void DeliverCollision(const PhysicsIdTable& live, const CollisionEvent& e);

  std::vector<std::uint64_t> overlaps_, last_overlaps_, sort_scratch_;
  std::vector<std::uint64_t> touching_, last_touching_;
  std::size_t last_cursor_ = 0;  // in last_touching_, for Touching
  std::vector<std::uint64_t> leaves_, enters_;
  std::vector<CollisionEvent> collisions_;
};

}  // namespace police
