#include "engine/physics_events.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <iterator>

#include "platform/physics.h"
#include "platform/scene_object.h"

namespace police {

namespace {

// How many events ahead delivery fetches their colliders.
constexpr std::size_t kFetchAhead = 4;

std::uint32_t Low(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t High(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Sorts pair keys of ids below `limit` in time linear in their number (a radix sort of the two
// ids packed side by side); the step sorts thousands of them.
void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
              std::uint32_t limit) {
  const int bits = std::bit_width(limit);
  const std::uint64_t low_mask = (std::uint64_t{1} << bits) - 1;
  for (std::uint64_t& k : keys) k = (std::uint64_t{Low(k)} << bits) | High(k);
  scratch.resize(keys.size());
  for (int shift = 0; shift < 2 * bits; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (std::uint64_t k : keys) ++start[((k >> shift) & 255) + 1];
    for (std::size_t d = 0; d < 256; ++d) start[d + 1] += start[d];
    for (std::uint64_t k : keys) scratch[start[(k >> shift) & 255]++] = k;
    keys.swap(scratch);
  }
  for (std::uint64_t& k : keys) k = ((k >> bits) << 32) | (k & low_mask);
}

// Running behaviours of one object, in component order, until the object is gone.
template <class F>
void ForRunning(SceneObject& object, F&& f) {
  for (std::size_t i = 0; i < object.ComponentCount() && object.IsAlive(); ++i) {
    Behaviour& b = object.ComponentAt(i);
    if (b.IsRunning()) f(b);
  }
}

// The object whose behaviours hear about a collider besides its own: its body's or mover's.
SceneObject* OwnerObject(const Collider& c) {
  if (RigidBody* body = c.Body()) return &body->Object();
  if (KinematicMover* mover = c.Object().ComponentInAncestors<KinematicMover>())
    return &mover->Object();
  return nullptr;
}

// Appends the keys of `from` that are missing in `other` (both sorted).
void Missing(const std::vector<std::uint64_t>& from, const std::vector<std::uint64_t>& other,
             std::vector<std::uint64_t>& out) {
  out.clear();
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(),
                      std::back_inserter(out));
}

}  // namespace

void PhysicsEvents::BeginStep() {
  overlaps_.clear();
  touching_.clear();
  collisions_.clear();
  last_cursor_ = 0;
}

bool PhysicsEvents::Touching(std::uint64_t key) {
  touching_.push_back(key);
  while (last_cursor_ < last_touching_.size() && last_touching_[last_cursor_] < key) ++last_cursor_;
  return last_cursor_ == last_touching_.size() || last_touching_[last_cursor_] != key;
}

void PhysicsEvents::Deliver(const PhysicsIdTable& live, std::uint32_t limit) {
  SortKeys(overlaps_, sort_scratch_, limit);
  Missing(last_overlaps_, overlaps_, leaves_);
  Missing(overlaps_, last_overlaps_, enters_);
  last_overlaps_.swap(overlaps_);
  last_touching_.swap(touching_);
  // Hooks may make colliders join or leave: from here on only ids are trusted. The colliders of
  // events a little further on are fetched ahead, by address only, as they may be gone by then.
  const auto deliver = [&live](const std::vector<std::uint64_t>& keys, bool entered) {
    for (std::size_t n = 0; n < keys.size(); ++n) {
      if (n + 2 * kFetchAhead < keys.size()) {
        live.Fetch(Low(keys[n + 2 * kFetchAhead]));
        live.Fetch(High(keys[n + 2 * kFetchAhead]));
      }
      if (n + kFetchAhead < keys.size())
        for (std::uint32_t id : {Low(keys[n + kFetchAhead]), High(keys[n + kFetchAhead])})
          if (const Collider* c = live.Find(id)) FetchBytes(c, sizeof(Collider));
      DeliverVolume(live, Low(keys[n]), High(keys[n]), entered);
    }
  };
  deliver(leaves_, false);
  deliver(enters_, true);
  std::vector<CollisionEvent> collisions;
  collisions.swap(collisions_);
  for (const CollisionEvent& e : collisions) DeliverCollision(live, e);
  collisions.clear();
  collisions_.swap(collisions);
}

void PhysicsEvents::DeliverVolume(const PhysicsIdTable& live, std::uint32_t a, std::uint32_t b,
                                  bool entered) {
  Collider* ca = live.Find(a);
  Collider* cb = live.Find(b);
  // Gone or switched off earlier in this batch: the contact ended silently.
  if (!ca || !cb || !ca->IsRunning() || !cb->IsRunning()) return;
  // The trigger's side hears first.
  if (!ca->IsTrigger() && cb->IsTrigger()) std::swap(ca, cb);
  auto tell = [entered](SceneObject& object, Collider& other) {
    ForRunning(object, [&](Behaviour& behaviour) {
      if (entered) {
        behaviour.OnVolumeEntered(other);
      } else {
        behaviour.OnVolumeLeft(other);
      }
    });
  };
  Collider* sides[2][2] = {{ca, cb}, {cb, ca}};
  for (auto& side : sides) {
    Collider& self = *side[0];
    Collider& other = *side[1];
    SceneObject& own = self.Object();
    SceneObject* owner = OwnerObject(self);
    tell(own, other);
    if (owner && owner != &own && owner->IsAlive()) tell(*owner, other);
  }
}

void PhysicsEvents::DeliverCollision(const PhysicsIdTable& live, const CollisionEvent& e) {
  Collider* ca = live.Find(e.a);
  Collider* cb = live.Find(e.b);
  if (!ca || !cb || !ca->IsRunning() || !cb->IsRunning()) return;
  const Collision for_a{ca, cb, e.relative_velocity, e.point, e.normal};
  const Collision for_b{cb, ca, -e.relative_velocity, e.point, -e.normal};
  const std::pair<Collider*, const Collision*> sides[2] = {{ca, &for_a}, {cb, &for_b}};
  for (const auto& [self, collision] : sides) {
    if (!self->IsAlive()) continue;
    SceneObject& own = self->Object();
    RigidBody* body = self->Body();
    SceneObject* owner = OwnerObject(*self);
    ForRunning(own, [collision = collision](Behaviour& b) { b.OnCollision(*collision); });
    if (owner && owner != &own && owner->IsAlive())
      ForRunning(*owner, [collision = collision](Behaviour& b) { b.OnCollision(*collision); });
    if (body && body->IsRunning() && body->CollisionHook()) {
      // A copy: the hook may replace itself.
      const std::function<void(const Collision&)> hook = body->CollisionHook();
      hook(*collision);
    }
  }
}

}  // namespace police
