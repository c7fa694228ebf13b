#pragma once
// The running colliders by id, in one flat array (open addressing, linear probing). Ids are
// handed out in rising order, so the ids of one batch of events sit side by side here, where a
// node-based map would chase a pointer per lookup.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace police {

class Collider;

// Starts fetching the cache lines of `size` bytes at `at`, for a read some steps later.
inline void FetchBytes(const void* at, std::size_t size) {
  const char* p = static_cast<const char*>(at);
  for (std::size_t line = 0; line < size; line += 64) __builtin_prefetch(p + line);
}

class PhysicsIdTable {
 public:
  // Ids 0 and 0xffffffff are never stored; 0 marks a free place.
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

  // Marks an erased place: lookups go on past it, inserts may reuse it.
  static constexpr std::uint32_t kGone = 0xffff'ffffu;

  std::vector<Place> places_ = std::vector<Place>(64);
  std::size_t count_ = 0;
  std::size_t gone_ = 0;
};

}  // namespace police
