/*
 * Moves the world's rigid bodies once per step, keeps them out of the ground and apart from other
 * solids, and reports trigger overlaps and new collisions. A step runs one way: owners are
 * resolved if membership changed, bodies move, shapes are written to placed_, two grids propose
 * pairs, contacts change velocities and gather pushes, and events go out last. Colliders and
 * bodies are addressed by their slot in dense arrays, so the index lists made while resolving
 * owners hold only until something joins or leaves. Queries read the shapes and grids the last
 * step left.
 */
#include "engine/physics_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace police {

namespace {

// Solids closer than this count as touching, so a resting contact does not flicker between
// touching and apart from one step to the next.
constexpr float kContactMargin = 0.01f;

// How many bodies ahead the step fetches their objects.
constexpr std::size_t kFetchAhead = 4;

Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

Vector3 Min(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The collider's shape where its object is now.
WorldShape ShapeOf(const PhysicsSystem::Member& c) {
  Vector3 p = c.centre;
  Quaternion q = Quaternion::Identity();
  Vector3 s = Vector3::One();
  // Carries the centre out of the object's space one level at a time: scale, then rotation, then
  // position. A centre of (1, 0, 0) on an unrotated root with scale 2 at (10, 0, 0) ends at (12,
  // 0, 0).
  for (const SceneObject* o = c.object; o; o = o->Parent()) {
    p = o->LocalPosition() + Rotate(o->LocalRotation(), Scaled(o->LocalScale(), p));
    q = o->LocalRotation() * q;
    // Scales multiply axis by axis, whatever the rotations between the levels, so the shape stays
    // an oriented box and is never sheared.
    s = Scaled(s, o->LocalScale());
  }
  // A negative scale mirrors the object, but extents and radii have to stay positive.
  s = Abs(s);
  // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale
  // (1, 2, 1) gives 1.
  if (c.shape == ColliderShape::Sphere)
    return WorldShape::Sphere(p, c.radius * std::max({s.x, s.y, s.z}));
  return WorldShape::Box(p, q, Scaled(c.size, s) * 0.5f);
}

// What a fixed collider's shape was computed from: when none of it changed, neither did the shape.
// A fixed root collider's shape changes only with its object's placement, or through Reshaped.
bool SamePlacement(const SceneObject& o, const PhysicsSystem::Placement& was) {
  return was.valid && o.LocalPosition() == was.position && o.LocalScale() == was.scale &&
         o.LocalRotation().x == was.rotation.x && o.LocalRotation().y == was.rotation.y &&
         o.LocalRotation().z == was.rotation.z && o.LocalRotation().w == was.rotation.w;
}

// The world bounds are not compared, as they follow from the fields that are.
bool SameShape(const WorldShape& a, const WorldShape& b) {
  return a.centre == b.centre && a.half == b.half && a.radius == b.radius && a.sphere == b.sphere &&
         a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] && a.axis[2] == b.axis[2];
}

// Where a collider was over the step, with the contact margin; left out when not finite.
PhysicsBroadPhase::Bounds SweptBounds(const PhysicsSystem::Placed& p) {
  const Vector3 margin{kContactMargin, kContactMargin, kContactMargin};
  // The shape stands at the end of its move, so its start is found by subtracting the move. With
  // lo.x at 5 and a move of 3 along x, the box reaches down to 2, less the margin.
  PhysicsBroadPhase::Bounds b{Min(p.shape.lo, p.shape.lo - p.move) - margin,
                              Max(p.shape.hi, p.shape.hi - p.move) + margin};
  // The broad phase leaves out non-finite bounds, so one NaN keeps the collider out of every pair
  // while the numbering of the other items stays as it is.
  if (!p.shape.IsFinite()) b.lo.x = std::numeric_limits<float>::quiet_NaN();
  return b;
}

// What the step needs of a collider's own settings, copied when it joins or is reshaped.
void CopyShape(PhysicsSystem::Member& m) {
  const Collider& c = *m.collider;
  m.size = c.Size();
  m.centre = c.Centre();
  m.radius = c.Radius();
  m.shape = c.Shape();
  m.trigger = c.IsTrigger();
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {}

PhysicsSystem::~PhysicsSystem() {
  world_.RemoveSystem(*this);
  // A negative slot means "not a member", so a Leave that comes after this returns at once instead
  // of indexing arrays that are gone.
  for (Member& m : colliders_) m.collider->slot_ = -1;
  for (RigidBody* b : bodies_) b->slot_ = -1;
}

void PhysicsSystem::GroundHeight(float height) {
  if (!std::isfinite(height)) {
    world_.GetLog().Error("Rejected a non-finite ground height");
    return;
  }
  ground_ = height;
}

void PhysicsSystem::Gravity(Vector3 gravity) {
  if (!gravity.IsFinite()) {
    world_.GetLog().Error("Rejected a non-finite gravity");
    return;
  }
  gravity_ = gravity;
}

// ---- Queries, on the shapes of the last step ----

void PhysicsSystem::CellSize(float size) {
  // The grids take a new size only at their next Build. The moving grid is built every step, the
  // fixed one only when flagged, and PairsWith needs both at one size, so the flag makes them
  // change in the same step.
  moving_grid_.CellSize(size);
  fixed_grid_.CellSize(size);
  fixed_changed_ = true;
}

// Indices in placed_, ascending.
void PhysicsSystem::Query(PhysicsBroadPhase::Bounds box, std::vector<std::uint32_t>& out) const {
  std::vector<std::uint32_t> found;
  out.clear();
  // Each grid numbers its items from 0 on its own; the index lists turn those numbers into slots
  // of placed_.
  moving_grid_.Query(box, found);
  for (std::uint32_t k : found) out.push_back(moving_index_[k]);
  fixed_grid_.Query(box, found);
  for (std::uint32_t k : found) out.push_back(fixed_index_[k]);
  std::sort(out.begin(), out.end());
}

std::optional<RayHit> PhysicsSystem::CastDown(Vector3 from, float maxDistance) const {
  if (!from.IsFinite() || !std::isfinite(maxDistance) || maxDistance < 0) return std::nullopt;
  std::optional<RayHit> best;
  // The ground is the first candidate and has no collider. From height 5 over ground 0 it is hit
  // at distance 5; a box top at height 2 then wins with distance 3.
  if (from.y >= ground_ && from.y - ground_ <= maxDistance)
    best = RayHit{{from.x, ground_, from.z}, Vector3::Up(), from.y - ground_, nullptr};
  std::vector<std::uint32_t> found;
  Query({{from.x, from.y - maxDistance, from.z}, from}, found);
  for (std::uint32_t i : found) {
    const Placed& p = placed_[i];
    if (i >= colliders_.size() || p.trigger) continue;
    Collider* c = colliders_[i].collider;
    if (Live(p.id) != c) continue;
    Vector3 normal;
    const auto t = CastDownOnto(p.shape, from, maxDistance, normal);
    // On equal distances the earlier candidate stays, so the ground wins over a surface level with
    // it.
    if (!t || (best && best->distance <= *t)) continue;
    best = RayHit{from - Vector3{0.0f, *t, 0.0f}, normal, *t, c};
  }
  return best;
}

// Triggers are reported too, unlike in CastDown. Hits are sorted by id, which is the order in
// which the colliders joined and does not depend on slots.
std::vector<Collider*> PhysicsSystem::OverlapSphere(Vector3 centre, float radius) const {
  std::vector<Collider*> out;
  if (!centre.IsFinite() || !std::isfinite(radius) || radius < 0) return out;
  const Vector3 r{radius, radius, radius};
  std::vector<std::uint32_t> found;
  Query({centre - r, centre + r}, found);
  std::vector<std::pair<std::uint32_t, Collider*>> hits;
  for (std::uint32_t i : found) {
    const Placed& p = placed_[i];
    if (i >= colliders_.size()) continue;
    Collider* c = colliders_[i].collider;
    // Slots may have been refilled since the step, so the placed record must still carry the id of
    // the collider that now holds the slot.
    if (Live(p.id) != c) continue;
    if (OverlapsSphere(p.shape, centre, radius)) hits.emplace_back(p.id, c);
  }
  std::sort(hits.begin(), hits.end());
  for (const auto& hit : hits) out.push_back(hit.second);
  return out;
}

// ---- Membership ----

void PhysicsSystem::Join(Collider& collider) {
  if (collider.slot_ >= 0) return;
  collider.slot_ = static_cast<std::int32_t>(colliders_.size());
  // Every join takes a fresh id, so a collider that leaves and comes back counts as a new one when
  // the events compare two steps.
  collider.id_ = ++next_id_;
  Member member;
  member.collider = &collider;
  member.object = &collider.Object();
  member.id = collider.id_;
  CopyShape(member);
  colliders_.push_back(member);
  // placed_ runs parallel to colliders_: the two grow, shrink and swap together, here and in
  // Leave.
  placed_.emplace_back();
  live_.Insert(collider.id_, &collider);
  dirty_ = true;
}

void PhysicsSystem::Leave(Collider& collider) {
  const std::int32_t slot = collider.slot_;
  if (slot < 0) return;
  live_.Erase(collider.id_);
  // The last member fills the hole, which keeps the array dense but changes that member's slot. If
  // the leaver is itself the last one, its slot is first written back, so setting it to -1 has to
  // come afterwards.
  colliders_[slot] = colliders_.back();
  colliders_[slot].collider->slot_ = slot;
  colliders_.pop_back();
  placed_[slot] = placed_.back();
  placed_.pop_back();
  collider.slot_ = -1;
  dirty_ = true;
}

void PhysicsSystem::Reshaped(Collider& collider) {
  if (collider.slot_ < 0) return;
  Member& m = colliders_[collider.slot_];
  CopyShape(m);
  // Forces PlaceFixedColliders to rewrite a fixed collider even though its object did not move.
  // Owners are unaffected, so dirty_ stays as it is; moving colliders are placed from the member
  // every step anyway.
  m.placement.valid = false;
  fixed_reshaped_ = true;
}

void PhysicsSystem::Join(RigidBody& body) {
  if (body.slot_ >= 0) return;
  body.slot_ = static_cast<std::int32_t>(bodies_.size());
  bodies_.push_back(&body);
  dirty_ = true;
}

void PhysicsSystem::Leave(RigidBody& body) {
  const std::int32_t slot = body.slot_;
  if (slot < 0) return;
  bodies_[slot] = bodies_.back();
  bodies_[slot]->slot_ = slot;
  bodies_.pop_back();
  body.slot_ = -1;
  dirty_ = true;
}

void PhysicsSystem::Join(KinematicMover& mover) {
  mover.registered_ = true;
  dirty_ = true;
}

void PhysicsSystem::Leave(KinematicMover& mover) {
  mover.registered_ = false;
  dirty_ = true;
}

Collider* PhysicsSystem::Live(std::uint32_t id) const { return live_.Find(id); }

// Colliders without a body carry -1 and count as not dynamic. The answer rests on body_steps_,
// which MoveBodies fills anew each step.
bool PhysicsSystem::IsDynamic(std::int32_t body) const {
  return body >= 0 && body_steps_[body].dynamic;
}

// ---- The step ----

void PhysicsSystem::PhysicsStep(double step) {
  if (dirty_) ResolveOwners();
  MoveBodies(static_cast<float>(step));
  PlaceFixedColliders();
  FindContacts();
  ResolveContacts();
  SettleBodies();
  events_.Deliver(live_, next_id_);
}

// Sorts each collider into one of three groups: under a joined body, under a mover, or fixed. The
// nearest joined body up the hierarchy wins, and movers are looked for only when there is none,
// even if a mover sits closer.
void PhysicsSystem::ResolveOwners() {
  dirty_ = false;
  fixed_changed_ = true;
  fixed_slots_.clear();
  std::vector<std::uint32_t> movers;
  // Counts per body first, then the places of each body's colliders.
  body_first_.assign(bodies_.size() + 1, 0);
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    Member& m = colliders_[i];
    m.body = -1;
    m.owner = nullptr;
    m.mover = false;
    for (SceneObject* o = m.object; o; o = o->Parent()) {
      if (RigidBody* body = o->Component<RigidBody>(); body && body->slot_ >= 0) {
        m.body = body->slot_;
        m.owner = o;
        break;
      }
    }
    if (m.body >= 0) {
      // Counted one place further on, so that the running sum below turns counts into starts.
      // Bodies with 2, 0 and 3 colliders give 0, 2, 0, 3 and then 0, 2, 2, 5: the last body owns
      // places 2 to 4 of moving_index_.
      ++body_first_[m.body + 1];
      continue;
    }
    // A mover counts from the moment it is enabled, whether or not it has joined yet.
    for (SceneObject* o = m.object; o; o = o->Parent()) {
      if (KinematicMover* mover = o->Component<KinematicMover>();
          mover && (mover->registered_ || mover->Enabled())) {
        m.owner = o;
        m.mover = true;
        break;
      }
    }
    (m.mover ? movers : fixed_slots_).push_back(i);
  }
  for (std::size_t b = 0; b < bodies_.size(); ++b) body_first_[b + 1] += body_first_[b];
  moving_index_.resize(body_first_.back());
  // A copy of the starts is advanced while filling, since body_first_ itself must keep the ranges
  // for the step.
  std::vector<std::uint32_t> cursor(body_first_.begin(), body_first_.end() - 1);
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].body >= 0) moving_index_[cursor[colliders_[i].body]++] = i;
  // Colliders under movers follow those of all bodies, so they begin at body_first_.back().
  moving_index_.insert(moving_index_.end(), movers.begin(), movers.end());
  nested_bodies_ = false;
  for (RigidBody* body : bodies_)
    for (SceneObject* o = body->Object().Parent(); o && !nested_bodies_; o = o->Parent())
      if (RigidBody* above = o->Component<RigidBody>(); above && above->slot_ >= 0)
        nested_bodies_ = true;
}

void PhysicsSystem::MoveBodies(float h) {
  body_steps_.assign(bodies_.size(), BodyStep{});
  moving_bounds_.resize(moving_index_.size());
  // A body placed from another body's object has to wait until every body has moved.
  if (nested_bodies_)
    for (std::size_t b = 0; b < bodies_.size(); ++b) Integrate(b, h);
  // Otherwise each body is moved, placed and rested at once, while its objects are at hand.
  for (std::size_t b = 0; b < bodies_.size(); ++b) {
    // One body is too much work for the processor to reach the next one's objects by itself:
    // they are fetched ahead, the body first, then the object it leads to.
    if (const std::size_t on = b + 2 * kFetchAhead; on < bodies_.size())
      FetchBytes(bodies_[on], sizeof(RigidBody));
    if (const std::size_t on = b + kFetchAhead; on < bodies_.size())
      FetchBytes(&bodies_[on]->Object(), sizeof(SceneObject));
    if (!nested_bodies_) Integrate(b, h);
    PlaceMoving(body_first_[b], body_first_[b + 1]);
    RestOnGround(b);
  }
  // Colliders under movers are placed and get their bounds, but are never lifted onto the ground.
  PlaceMoving(body_first_.back(), static_cast<std::uint32_t>(moving_index_.size()));
  for (std::size_t k = body_first_.back(); k < moving_index_.size(); ++k)
    moving_bounds_[k] = SweptBounds(placed_[moving_index_[k]]);
}

void PhysicsSystem::Integrate(std::size_t k, float h) {
  RigidBody& b = *bodies_[k];
  BodyStep& s = body_steps_[k];
  // The teleport mark counts for one step: it is taken over here and cleared, for kinematic bodies
  // as well.
  s.teleported = b.teleported_;
  b.teleported_ = false;
  if (b.kinematic_) {
    b.velocity_ = Vector3::Zero();
    return;
  }
  s.dynamic = true;
  Vector3 v = b.velocity_;
  if (b.gravity_) v += gravity_ * h;
  // Dividing by 1 + drag * h slows a body without ever reversing it: drag 100 with a step of 0.02
  // leaves a third of the speed, where subtracting that share would turn it around.
  v *= 1.0f / (1.0f + b.drag_ * h);
  SceneObject& o = b.Object();
  // The position uses the velocity just updated, so gravity acts on the movement within the same
  // step.
  const Vector3 p = o.Position() + v * h;
  if (!v.IsFinite() || !p.IsFinite()) {
    world_.GetLog().Error("Stopped \"" + o.Name() + "\": its motion left the finite range");
    b.velocity_ = Vector3::Zero();
    return;
  }
  b.velocity_ = v;
  o.Position(p);
}

void PhysicsSystem::PlaceMoving(std::uint32_t first, std::uint32_t end) {
  for (std::uint32_t k = first; k < end; ++k) {
    const std::uint32_t i = moving_index_[k];
    const Member& m = colliders_[i];
    Placed& p = placed_[i];
    const WorldShape shape = ShapeOf(m);
    const bool teleported = m.body >= 0 && body_steps_[m.body].teleported;
    // The move is measured from where the shape was last placed, so it also holds shifts made
    // outside Integrate. It is zero on the first placement and after a teleport, so the sweep does
    // not touch everything in between. The old shape must be read before the record is
    // overwritten.
    const Vector3 move = p.placed && !teleported ? shape.centre - p.shape.centre : Vector3::Zero();
    p = {m.id, m.body, m.owner, true, m.trigger, true, shape, move};
  }
}

void PhysicsSystem::RestOnGround(std::size_t b) {
  BodyStep& s = body_steps_[b];
  const std::uint32_t first = body_first_[b], end = body_first_[b + 1];
  s.bottom = std::numeric_limits<float>::infinity();
  for (std::uint32_t k = first; k < end; ++k) {
    const Placed& p = placed_[moving_index_[k]];
    // Triggers do not carry a body, so they may reach below the ground.
    if (!p.trigger) s.bottom = std::min(s.bottom, p.shape.lo.y);
  }
  RigidBody& body = *bodies_[b];
  if (s.dynamic) {
    // With no solid collider the body's own position serves as its lowest point.
    if (!std::isfinite(s.bottom)) s.bottom = body.Object().Position().y;
    if (s.bottom < ground_) {
      // With the ground at 0 and the bottom at -0.3 the body rises by 0.3. SettleBodies later
      // relies on the corrected bottom.
      s.lift = ground_ - s.bottom;
      s.bottom = ground_;
      body.Object().Position(body.Object().Position() + Vector3{0.0f, s.lift, 0.0f});
      if (body.velocity_.y < 0) body.velocity_.y = 0;
    }
  }
  // Runs for kinematic bodies too: they have no lift, but their bounds are still needed by the
  // moving grid.
  for (std::uint32_t k = first; k < end; ++k) {
    Placed& p = placed_[moving_index_[k]];
    if (s.lift != 0) p.shape.Shift({0.0f, s.lift, 0.0f});
    moving_bounds_[k] = SweptBounds(p);
  }
}

void PhysicsSystem::PlaceFixedColliders() {
  // Read before the loop, which sets the flag itself; otherwise one changed collider would cause
  // all those after it to be rewritten.
  const bool all = fixed_changed_;  // owners were just resolved
  if (all || fixed_reshaped_ || world_.watched_placement_changes_ != fixed_moves_seen_) {
    for (std::uint32_t i : fixed_slots_) {
      // A fixed collider is rewritten only when it changed, and then the fixed grid with it.
      Member& m = colliders_[i];
      Placed& p = placed_[i];
      const SceneObject& o = *m.object;
      const bool root = o.Parent() == nullptr;
      // For a root object the local placement is the world placement, so equal values settle it
      // without computing the shape.
      if (!all && root && SamePlacement(o, m.placement)) continue;
      // Every ancestor is marked as well, because each of them enters the shape through ShapeOf.
      for (SceneObject* up = m.object; up; up = up->Parent()) up->placement_watched_ = true;
      const WorldShape shape = ShapeOf(m);
      const bool was_current = m.placement.valid;
      // For a nested collider only `valid` counts: its shape is compared instead.
      m.placement = {true, o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
      // A moved parent does not show in the local placement, so a nested collider is judged by its
      // resulting shape. After Reshaped it is rewritten even if the shape is equal, as its trigger
      // setting may differ.
      if (!all && !root && was_current && SameShape(shape, p.shape)) continue;
      fixed_changed_ = true;
      // The record is marked as neither moving nor placed, so if the collider later comes under a
      // body its first move is zero.
      p = {m.id, -1, m.owner, false, m.trigger, false, shape, Vector3::Zero()};
    }
    fixed_reshaped_ = false;
    fixed_moves_seen_ = world_.watched_placement_changes_;
  }
  // When nothing changed, the bounds, the index list and the grid from an earlier step stay in
  // use.
  if (!fixed_changed_) return;
  fixed_bounds_.clear();
  fixed_index_.clear();
  for (std::uint32_t i : fixed_slots_) {
    fixed_bounds_.push_back(SweptBounds(placed_[i]));
    fixed_index_.push_back(i);
  }
}

void PhysicsSystem::RebuildFixedGrid() {
  // Numbered in cell order, so that queries made in cell order read the copies in sequence.
  fixed_grid_.Build(fixed_bounds_);
  const std::vector<std::uint32_t>& order = fixed_grid_.Order();
  std::vector<PhysicsBroadPhase::Bounds> bounds(order.size());
  std::vector<std::uint32_t> index(order.size());
  fixed_placed_.resize(order.size());
  // Item k becomes what was item order[k]: with an order of 2, 0, 1 the new item 0 is the old item
  // 2. Bounds, slots and placed copies are permuted alike, and since the first build still uses
  // the old numbers, the grid is built again afterwards.
  for (std::size_t k = 0; k < order.size(); ++k) {
    bounds[k] = fixed_bounds_[order[k]];
    index[k] = fixed_index_[order[k]];
    fixed_placed_[k] = placed_[index[k]];
  }
  fixed_bounds_.swap(bounds);
  fixed_index_.swap(index);
  fixed_grid_.Build(fixed_bounds_);
}

void PhysicsSystem::ConsiderPair(const Placed& a, std::uint32_t ai, const Placed& b,
                                 std::uint32_t bi) {
  if (a.owner && a.owner == b.owner) return;  // parts of one body
  if (a.trigger || b.trigger) {
    if (a.trigger && b.trigger) return;
    if (!a.moving && !b.moving) return;
    // Triggers are tested along the whole move, so a fast body that passes through a thin trigger
    // within one step is still noticed.
    if (TouchedDuringStep(a.shape, a.move, b.shape, b.move)) events_.Overlap(a.id, b.id);
    return;
  }
  // Without a dynamic body on either side there is nothing to push, so two movers, or a mover and
  // a fixed solid, make no contact.
  if (!IsDynamic(a.body) && !IsDynamic(b.body)) return;
  // Contacts keep the lower id first, normal towards it.
  const bool flip = a.id > b.id;
  // With ids 9 and 4 the pair is turned round, so that the stored slots, the normal and the key
  // all agree on 4 being first.
  const Placed& first = flip ? b : a;
  const Placed& second = flip ? a : b;
  if (auto touch = Penetrate(first.shape, second.shape, kContactMargin))
    contacts_.push_back(
        {PhysicsEvents::PairKey(a.id, b.id), flip ? bi : ai, flip ? ai : bi, *touch});
}

void PhysicsSystem::FindContacts() {
  events_.BeginStep();
  contacts_.clear();
  moving_grid_.Build(moving_bounds_);
  if (fixed_changed_) RebuildFixedGrid();
  fixed_changed_ = false;
  moving_grid_.Pairs(candidates_);
  for (std::uint64_t pair : candidates_) {
    const std::uint32_t i = moving_index_[PhysicsBroadPhase::First(pair)];
    const std::uint32_t j = moving_index_[PhysicsBroadPhase::Second(pair)];
    ConsiderPair(placed_[i], i, placed_[j], j);
  }
  moving_grid_.PairsWith(fixed_grid_, candidates_);
  // Both sides are read out of order: fetching a few pairs ahead hides the wait.
  constexpr std::size_t kAhead = 8;
  for (std::size_t n = 0; n < candidates_.size(); ++n) {
    if (n + kAhead < candidates_.size()) {
      const std::uint64_t ahead = candidates_[n + kAhead];
      const char* a =
          reinterpret_cast<const char*>(&placed_[moving_index_[PhysicsBroadPhase::First(ahead)]]);
      const char* f =
          reinterpret_cast<const char*>(&fixed_placed_[PhysicsBroadPhase::Second(ahead)]);
      for (const char* line : {a, a + 64, f, f + 64}) __builtin_prefetch(line);
    }
    const std::uint32_t i = moving_index_[PhysicsBroadPhase::First(candidates_[n])];
    // This numbers the copies in cell order; fixed_index_ gives the matching slot in placed_,
    // which the contact stores.
    const std::uint32_t f = PhysicsBroadPhase::Second(candidates_[n]);
    ConsiderPair(placed_[i], i, fixed_placed_[f], fixed_index_[f]);
  }
  // PhysicsEvents::Touching walks the last step's keys with a cursor that only moves forward, so
  // contacts must reach it in ascending key order. It also makes the result independent of the
  // order in which the grids list pairs.
  std::sort(contacts_.begin(), contacts_.end(),
            [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void PhysicsSystem::ResolveContacts() {
  // Contacts are resolved one after another: a velocity changed by one contact is what the next
  // contact of that body sees. Pushes are only summed here and applied in SettleBodies, so all
  // depths refer to the same positions.
  for (const Contact& c : contacts_) {
    const Placed& a = placed_[c.a];
    const Placed& b = placed_[c.b];
    RigidBody* ba = IsDynamic(a.body) ? bodies_[a.body] : nullptr;
    RigidBody* bb = IsDynamic(b.body) ? bodies_[b.body] : nullptr;
    const float inv_a = ba ? 1.0f / ba->mass_ : 0.0f;
    const float inv_b = bb ? 1.0f / bb->mass_ : 0.0f;
    const Vector3 n = c.touch.normal;
    const Vector3 va = ba ? ba->velocity_ : Vector3::Zero();
    const Vector3 vb = bb ? bb->velocity_ : Vector3::Zero();
    const Vector3 relative = va - vb;
    // Raised only when the two start touching.
    if (events_.Touching(c.key)) events_.Collided({a.id, b.id, relative, c.touch.point, n});
    const float inv = inv_a + inv_b;
    if (inv <= 0) continue;
    if (c.touch.depth > 0) {
      // The correction is shared by inverse mass. For masses 1 and 3 and a depth of 0.4, inv is
      // 4/3 and the push 0.3, so the first moves by 0.3 and the second by 0.1.
      const Vector3 push = n * (c.touch.depth / inv);
      if (ba) body_steps_[a.body].push += push * inv_a;
      if (bb) body_steps_[b.body].push -= push * inv_b;
    }
    const float approach = Dot(relative, n);
    // Only approaching pairs are changed, and just enough to end the approach, with no bounce or
    // friction. With the same masses and an approach of -4 the impulse is 3: the velocities change
    // by 3 and -1 along the normal, which makes up the 4.
    if (approach < 0) {
      const Vector3 impulse = n * (-approach / inv);
      if (ba) ba->velocity_ += impulse * inv_a;
      if (bb) bb->velocity_ -= impulse * inv_b;
    }
  }
}

void PhysicsSystem::SettleBodies() {
  // Only pushed bodies are written again.
  for (std::size_t b = 0; b < bodies_.size(); ++b) {
    BodyStep& s = body_steps_[b];
    if (!s.dynamic || s.push == Vector3::Zero()) continue;
    RigidBody& body = *bodies_[b];
    // A push into the ground is taken back.
    const float bottom = s.bottom + s.push.y;
    if (bottom < ground_) {
      // With the ground at 0, a bottom at 0.02 and a push of -0.05, the push is cut to -0.02,
      // which sets the body exactly on the ground.
      s.push.y += ground_ - bottom;
      if (body.velocity_.y < 0) body.velocity_.y = 0;
    }
    if (s.push == Vector3::Zero()) continue;
    body.Object().Position(body.Object().Position() + s.push);
    // The placed shapes follow the push, so that the next step measures its move from where the
    // body really ended and queries see it there.
    for (std::uint32_t k = body_first_[b]; k < body_first_[b + 1]; ++k)
      placed_[moving_index_[k]].shape.Shift(s.push);
  }
}

}  // namespace police
