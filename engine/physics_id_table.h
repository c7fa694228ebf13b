#pragma once
// The running colliders by id, in one flat array (open addressing, linear probing). Ids are
// handed out in rising order, so the ids of one batch of events sit side by side here, where a
// node-based map would chase a pointer per lookup.
#include <cstdint>
#include <vector>

namespace police {

class Collider;

class PhysicsIdTable {
 public:
  // Id 0 is never handed out; it marks a free place.
  void Insert(std::uint32_t id, Collider* collider);
  void Erase(std::uint32_t id);
  Collider* Find(std::uint32_t id) const;
  // Starts fetching where Find will look for `id`.
  void Fetch(std::uint32_t id) const { __builtin_prefetch(&places_[Home(id)]); }

 private:
  struct Place {
    std::uint32_t id = 0;
    Collider* collider = nullptr;
  };
  std::size_t Home(std::uint32_t id) const { return id & (places_.size() - 1); }
  void Grow();

  std::vector<Place> places_ = std::vector<Place>(64);
  std::size_t count_ = 0;
};

}  // namespace police
