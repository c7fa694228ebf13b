/*
 * Keeps a tree of placed objects in which each one stores its placement relative to its parent,
 * and world values are worked out on demand by walking up the parents. Parents own their children
 * and the world owns the roots, while the link back to the parent is a plain pointer. World-space
 * setters convert into the parent's space before storing, so moving a parent moves everything
 * below it without touching the children. Changes of activity, parent or components are passed on
 * to the world.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/world.h"

namespace police {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::ActiveState(bool active) {
  if (destroyed_ || active_self_ == active) return;
  active_self_ = active;
  world_->UpdateHierarchyState(*this);
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// The flag lives on the root, so asking from any child keeps the whole tree, and
// SurvivesSceneLoads looks in the same place.
void SceneObject::SurviveSceneLoads() { Root().survives_loads_ = true; }

bool SceneObject::SurvivesSceneLoads() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->survives_loads_;
}

bool SceneObject::CameFromEarlierScene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->carried_over_;
}

void SceneObject::Destroy() { world_->Destroy(*this); }

// Looks at direct children only; with duplicate names the first in sibling order wins.
SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

// Refuses a parent that is the object itself or lies below it, since the resulting loop would make
// every walk up the parents endless.
void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (destroyed_ || parent == parent_ || parent == this ||
      (parent && parent->IsDescendantOf(*this)))
    return;
  // Read before the parent changes, because both are computed through the old parent.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  std::unique_ptr<SceneObject> owned;
  world_->Detach(*this, owned);
  parent_ = parent;
  PlacementChanged();
  (parent ? parent->children_ : world_->roots_).push_back(std::move(owned));
  // Only position and rotation are restored; the local scale stays, so the size in the world may
  // change with the new parent. Without this step the old local values apply under the new parent.
  if (keepWorldPlacement) {
    Position(position);
    Rotation(rotation);
  }
  world_->UpdateHierarchyState(*this);
}

int SceneObject::SiblingIndex() const {
  const auto& siblings = world_->SiblingsOf(const_cast<SceneObject&>(*this));
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SiblingIndex(int index) {
  auto& siblings = world_->SiblingsOf(*this);
  const int from = SiblingIndex();
  if (from < 0) return;
  const int last = static_cast<int>(siblings.size()) - 1;
  // The target is the index after the move: in A, B, C, moving A to 1 leaves B, C and then gives
  // B, A, C.
  const int to = std::clamp(index, 0, last);
  auto owned = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(owned));
}

// The huge index is clamped to the last place.
void SceneObject::MakeLastSibling() { SiblingIndex(1 << 30); }
void SceneObject::MakeFirstSibling() { SiblingIndex(0); }

// ---- Placement ----

namespace {
// Guards every placement setter: on a non-finite value the caller returns early and the old
// placement stays, so a NaN cannot spread to the children through their world positions.
bool Rejected(World& world, const SceneObject& o, bool finite, const char* what) {
  if (finite) return false;
  world.GetLog().Error(std::string("Rejected a non-finite ") + what + " for \"" + o.Name() + "\"");
  return true;
}
}  // namespace

void SceneObject::PlacementChanged() {
  if (placement_watched_) ++world_->watched_placement_changes_;
}

void SceneObject::LocalPosition(Vector3 p) {
  if (Rejected(*world_, *this, p.IsFinite(), "position")) return;
  local_position_ = p;
  PlacementChanged();
}
void SceneObject::LocalRotation(Quaternion q) {
  if (Rejected(*world_, *this, q.IsFinite(), "rotation")) return;
  local_rotation_ = q.Normalized();
  PlacementChanged();
}
void SceneObject::LocalScale(Vector3 s) {
  if (Rejected(*world_, *this, s.IsFinite(), "scale")) return;
  local_scale_ = s;
  PlacementChanged();
}

// Applies scale, then rotation, then offset at each level going up. Unrotated, with scale 2 and
// offset 1, x = 3 becomes 1 + 2 * 3 = 7.
Vector3 SceneObject::LocalToWorld(Vector3 p) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    p = o->local_position_ + o->local_rotation_ * Scaled(o->local_scale_, p);
  return p;
}

// Undoes LocalToWorld from the root down, in reverse order at each level: 7 goes back to (7 - 1) /
// 2 = 3. An axis with scale near zero yields 0 instead of an infinity.
Vector3 SceneObject::WorldToLocal(Vector3 p) const {
  if (parent_) p = parent_->WorldToLocal(p);
  p = local_rotation_.Inverse() * (p - local_position_);
  auto safe = [](float s) { return std::abs(s) > 1e-12f ? 1.0f / s : 0.0f; };
  return Scaled(p, {safe(local_scale_.x), safe(local_scale_.y), safe(local_scale_.z)});
}

Vector3 SceneObject::Position() const {
  return parent_ ? parent_->LocalToWorld(local_position_) : local_position_;
}

void SceneObject::Position(Vector3 p) {
  if (Rejected(*world_, *this, p.IsFinite(), "position")) return;
  local_position_ = parent_ ? parent_->WorldToLocal(p) : p;
  PlacementChanged();
}

Quaternion SceneObject::Rotation() const {
  Quaternion q = local_rotation_;
  for (const SceneObject* o = parent_; o; o = o->parent_) q = o->local_rotation_ * q;
  return q;
}

void SceneObject::Rotation(Quaternion q) {
  if (Rejected(*world_, *this, q.IsFinite(), "rotation")) return;
  // The world rotation is the parent's times the local one, so the parent's inverse goes on the
  // left.
  local_rotation_ = (parent_ ? parent_->Rotation().Inverse() * q : q).Normalized();
  PlacementChanged();
}

void SceneObject::TurnToFace(Vector3 point, Vector3 up) {
  const Vector3 dir = point - Position();
  // Closer than about a millionth of a unit there is no usable direction, and the rotation is
  // kept.
  if (dir.SquaredLength() < 1e-12f) return;
  Rotation(Quaternion::LookRotation(dir, up));
}

void SceneObject::RotateAbout(Vector3 axis, float degrees, bool worldAxis) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // A turn multiplied on the left is about a world axis, on the right about the object's own axis.
  Rotation(worldAxis ? turn * Rotation() : Rotation() * turn);
}

void SceneObject::RotateAroundPoint(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from the point: from x = 3, half a turn about the vertical through x = 1
  // ends at x = -1.
  Position(point + turn * (Position() - point));
  Rotation(turn * Rotation());
}

// ---- Components ----

void SceneObject::Attach(std::unique_ptr<Behaviour> component) {
  // Taken before the move, which leaves the pointer null. The owner is set before the world hears
  // of the component.
  Behaviour& b = *component;
  b.object_ = this;
  components_.push_back(std::move(component));
  world_->OnAttached(b);
}

std::size_t SceneObject::ComponentCount() const { return components_.size(); }

void SceneObject::RemoveComponent(Behaviour& component) {
  if (component.object_ == this) world_->Destroy(component);
}

}  // namespace police
