#include "engine/physics_id_table.h"

namespace police {

void PhysicsIdTable::Insert(std::uint32_t id, Collider* collider) {
  if (id == 0 || id == kGone) return;
  if (2 * (count_ + gone_ + 1) > places_.size()) Grow();
  std::size_t i = Home(id);
  std::size_t reuse = places_.size();
  for (; places_[i].id != 0 && places_[i].id != id; i = (i + 1) & (places_.size() - 1))
    if (places_[i].id == kGone && reuse == places_.size()) reuse = i;
  if (places_[i].id == 0) {
    ++count_;
    if (reuse != places_.size()) {
      i = reuse;
      --gone_;
    }
  }
  places_[i] = {id, collider};
}

void PhysicsIdTable::Erase(std::uint32_t id) {
  if (id == 0 || id == kGone) return;
  const std::size_t mask = places_.size() - 1;
  std::size_t i = Home(id);
  while (places_[i].id != id) {
    if (places_[i].id == 0) return;
    i = (i + 1) & mask;
  }
  // Marked, not moved back: ids are consecutive, so a run can be as long as the table is full,
  // and closing the hole would walk all of it on every erase.
  places_[i] = {kGone, nullptr};
  --count_;
  ++gone_;
}

Collider* PhysicsIdTable::Find(std::uint32_t id) const {
  if (id == 0) return nullptr;
  for (std::size_t i = Home(id);; i = (i + 1) & (places_.size() - 1)) {
    if (places_[i].id == id) return places_[i].collider;
    if (places_[i].id == 0) return nullptr;
  }
}

void PhysicsIdTable::Grow() {
  // Where marks fill the table, it is rebuilt at its size; otherwise at twice it.
  std::vector<Place> old(2 * (count_ + 1) > places_.size() / 2 ? places_.size() * 2
                                                               : places_.size());
  old.swap(places_);
  count_ = 0;
  gone_ = 0;
  for (const Place& p : old)
    if (p.id != 0 && p.id != kGone) Insert(p.id, p.collider);
}

}  // namespace police
