#pragma once
// A scene object: name, tag, active flag, parent and ordered children (sibling order is draw
// order), a local position, rotation and scale, and its components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace police {

class World;

class SceneObject : public EngineObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return *world_; }

  const std::string& Name() const { return name_; }
  void Name(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void Tag(std::string tag) { tag_ = std::move(tag); }
  bool HasTag(std::string_view tag) const { return tag_ == tag; }

  // Activation. Activating enables the behaviours of this object and of its descendants that
  // become active, in hierarchy pre-order and component order; deactivating disables them and
  // ends their timed tasks.
  void Activate() { ActiveState(true); }
  void Deactivate() { ActiveState(false); }
  void ActiveState(bool active);
  bool IsActive() const { return active_self_; }
  bool IsActiveInHierarchy() const { return active_in_hierarchy_; }

  // Keeps this object's root across scene loads.
  void SurviveSceneLoads();
  bool SurvivesSceneLoads() const;
  // True once a scene load kept this object's root: it was built by an earlier scene.
  bool CameFromEarlierScene() const;

  void Destroy();

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  SceneObject& Root();
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject& ChildAt(std::size_t index) const { return *children_.at(index); }
  SceneObject* FindChild(std::string_view name) const;
  // Re-parents (nullptr: a root of the scene). keepWorldPlacement keeps the world position.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  int SiblingIndex() const;
  void SiblingIndex(int index);
  void MakeLastSibling();
  void MakeFirstSibling();
  bool IsDescendantOf(const SceneObject& other) const;

  // Placement. Local values are relative to the parent; the others are in world space.
  Vector3 LocalPosition() const { return local_position_; }
  void LocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return local_rotation_; }
  void LocalRotation(Quaternion q);
  Vector3 LocalScale() const { return local_scale_; }
  void LocalScale(Vector3 s);
  Vector3 Position() const;
  void Position(Vector3 p);
  Quaternion Rotation() const;
  void Rotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void EulerAngles(Vector3 degrees) { Rotation(Quaternion::FromEuler(degrees)); }
  Vector3 LocalEulerAngles() const { return local_rotation_.EulerAngles(); }
  void LocalEulerAngles(Vector3 degrees) { LocalRotation(Quaternion::FromEuler(degrees)); }
  // Heading about the world's up axis, degrees in [0, 360).
  float Yaw() const { return EulerAngles().y; }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 LocalToWorld(Vector3 localPoint) const;
  Vector3 WorldToLocal(Vector3 worldPoint) const;

  void TurnToFace(Vector3 point, Vector3 up = Vector3::Up());
  // Rotates by `degrees` about `axis`; the axis is in the object's own frame unless worldAxis.
  void RotateAbout(Vector3 axis, float degrees, bool worldAxis = false);
  void RotateAroundPoint(Vector3 point, Vector3 axis, float degrees);

  // Components.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    if constexpr (std::is_copy_constructible_v<T>) {
      component->clone_ = [](const Behaviour& b) -> std::unique_ptr<Behaviour> {
        return std::make_unique<T>(static_cast<const T&>(b));
      };
    }
    component->type_ = &typeid(T);
    Attach(std::move(component));
    return ref;
  }
  // The first component of type T (or derived from it) on this object.
  template <class T>
  T* Component() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // On this object or the nearest ancestor that has one.
  template <class T>
  T* ComponentInAncestors() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->Component<T>()) return t;
    return nullptr;
  }
  // On this object and its descendants, in hierarchy pre-order; inactive ones only on request.
  template <class T>
  std::vector<T*> ComponentsInDescendants(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectDescendants(includeInactive, [&out](Behaviour& b) {
      if (auto* t = dynamic_cast<T*>(&b)) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* ComponentInDescendants(bool includeInactive = false) const {
    auto all = ComponentsInDescendants<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  std::size_t ComponentCount() const;
  Behaviour& ComponentAt(std::size_t index) const { return *components_.at(index); }
  void RemoveComponent(Behaviour& component);

 private:
  friend class World;
  friend struct WorldAccess;
  friend class PhysicsSystem;

  void Attach(std::unique_ptr<Behaviour> component);
  void PlacementChanged();
  template <class F>
  void CollectDescendants(bool includeInactive, F&& f) const {
    if (!includeInactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (!c->destroyed_) f(*c);
    for (const auto& child : children_) child->CollectDescendants(includeInactive, f);
  }

  // What is read of an object many times a frame, or of many objects once a walk (the place
  // and the active state), comes first: with the lifeline it shares the object's first cache
  // line, so visiting a far object of a large city reads one line of it, not three.
  SceneObject* parent_ = nullptr;
  Vector3 local_position_;
  // Set by physics on the objects its fixed colliders hang from: their moves are counted. Next
  // to the placement, so that setting a place reads no further cache line.
  bool placement_watched_ = false;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool survives_loads_ = false;
  bool carried_over_ = false;
  bool destroyed_ = false;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::One();
  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;
};

}  // namespace police
