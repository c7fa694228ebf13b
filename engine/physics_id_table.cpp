/*
 * Stays at most half full, so a probe run ends at a free place, and Erase closes the gap it makes,
 * so Find can stop at the first free place.
 */
#include "engine/physics_id_table.h"

namespace police {

void PhysicsIdTable::Insert(std::uint32_t id, Collider* collider) {
  if (id == 0) return;
  // With 64 places and 32 of them taken, the next insert doubles the table, even if its id is
  // already there.
  if (2 * (count_ + 1) > places_.size()) Grow();
  std::size_t i = Home(id);
  while (places_[i].id != 0 && places_[i].id != id) i = (i + 1) & (places_.size() - 1);
  if (places_[i].id == 0) ++count_;
  places_[i] = {id, collider};
}

void PhysicsIdTable::Erase(std::uint32_t id) {
  const std::size_t mask = places_.size() - 1;
  std::size_t hole = Home(id);
  while (places_[hole].id != id) {
    if (places_[hole].id == 0) return;
    hole = (hole + 1) & mask;
  }
  // Later entries of the run move back into the hole unless that would put them before home.
  for (std::size_t j = (hole + 1) & mask; places_[j].id != 0; j = (j + 1) & mask) {
    const std::size_t home = Home(places_[j].id);
    // Ids 1 and 65 share home 1 of 64: erasing 1 moves 65 back from place 2. The second case
    // covers runs that wrap.
    const bool stays = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    places_[hole] = places_[j];
    hole = j;
  }
  places_[hole] = {};
  --count_;
}

Collider* PhysicsIdTable::Find(std::uint32_t id) const {
  if (id == 0) return nullptr;
  for (std::size_t i = Home(id);; i = (i + 1) & (places_.size() - 1)) {
    if (places_[i].id == id) return places_[i].collider;
    if (places_[i].id == 0) return nullptr;
  }
}

void PhysicsIdTable::Grow() {
  std::vector<Place> old(places_.size() * 2);
  old.swap(places_);
  count_ = 0;
  for (const Place& p : old)
    if (p.id != 0) Insert(p.id, p.collider);
}

}  // namespace police
