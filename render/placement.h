#pragma once
// Where scene objects stand, as the renderer's matrices need them, and the colours it draws
// them in.
#include <cstdint>

#include "platform/physics.h"
#include "platform/scene_object.h"
#include "render/draw_list.h"
#include "render/matrix4.h"

namespace police::render {

// The object's scale in the world, its own and its parents'.
inline Vector3 WorldScale(const SceneObject& o) {
  Vector3 s = Vector3::One();
  for (const SceneObject* p = &o; p; p = p->Parent()) s = Scaled(s, p->LocalScale());
  return s;
}

inline Matrix4 PlacementOf(const SceneObject& o) {
  return Matrix4::Placement(o.Position(), o.Rotation(), WorldScale(o));
}

// A box of `size` whose centre lies at `offset` in the object's own axes (scaled).
inline Matrix4 LocalBox(const SceneObject& o, Vector3 offset, Vector3 size,
                        Quaternion turn = Quaternion::Identity()) {
  const Vector3 s = WorldScale(o);
  return Matrix4::Placement(o.LocalToWorld(offset), o.Rotation() * turn, Scaled(size, s));
}

// The size and centre of the object's collider box (a sphere as its bounding box), else the
// fallback size centred on the object.
struct Bounds {
  Vector3 size;
  Vector3 centre;
};
inline Bounds BoundsOf(const SceneObject& o, Vector3 fallback) {
  if (const Collider* c = o.Component<Collider>())
    return {c->Shape() == ColliderShape::Box ? c->Size() : Vector3::One() * (2 * c->Radius()),
            c->Centre()};
  return {fallback, Vector3::Zero()};
}

// A number of its own for an object in a fixed place, for variety that does not flicker.
inline std::uint32_t PlaceHash(Vector3 p) {
  // Multiplied as unsigned: the wrap-around is the point, and signed overflow is undefined.
  auto h = static_cast<std::uint32_t>(static_cast<int>(p.x * 7.0f)) * 73856093u ^
           static_cast<std::uint32_t>(static_cast<int>(p.z * 7.0f)) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

namespace colours {
inline constexpr Rgb kGrass{0.36f, 0.52f, 0.28f};
inline constexpr Rgb kRoad{0.24f, 0.25f, 0.27f};
inline constexpr Rgb kPavement{0.62f, 0.61f, 0.58f};
inline constexpr Rgb kFacades[4] = {
    {0.70f, 0.64f, 0.56f}, {0.58f, 0.56f, 0.54f}, {0.74f, 0.70f, 0.62f}, {0.52f, 0.44f, 0.40f}};
inline constexpr Rgb kRoof{0.36f, 0.35f, 0.34f};
inline constexpr Rgb kTrunk{0.38f, 0.26f, 0.16f};
inline constexpr Rgb kLeaves{0.18f, 0.42f, 0.20f};
inline constexpr Rgb kBench{0.47f, 0.33f, 0.20f};
inline constexpr Rgb kPole{0.22f, 0.23f, 0.25f};
inline constexpr Rgb kLamp{1.0f, 0.88f, 0.62f};
inline constexpr Rgb kSolid{0.59f, 0.59f, 0.63f};
inline constexpr Rgb kZone{0.98f, 0.78f, 0.16f};
inline constexpr Rgb kCheckpoint{0.16f, 0.82f, 0.90f};
inline constexpr Rgb kPickUp{0.47f, 1.0f, 0.35f};
inline constexpr Rgb kBox{0.65f, 0.43f, 0.20f};
inline constexpr Rgb kStone{0.50f, 0.49f, 0.47f};
inline constexpr Rgb kPen{0.94f, 0.94f, 0.90f};
inline constexpr Rgb kAnimal{0.93f, 0.59f, 0.71f};
inline constexpr Rgb kPlayerCar{0.12f, 0.35f, 0.90f};
inline constexpr Rgb kOtherCars[3] = {
    {0.78f, 0.16f, 0.16f}, {0.85f, 0.85f, 0.82f}, {0.2f, 0.2f, 0.22f}};
inline constexpr Rgb kGlass{0.16f, 0.22f, 0.30f};
inline constexpr Rgb kTyre{0.08f, 0.08f, 0.09f};
inline constexpr Rgb kUniform{0.08f, 0.12f, 0.43f};
inline constexpr Rgb kSkin{0.87f, 0.68f, 0.55f};
inline constexpr Rgb kHelicopter{0.10f, 0.14f, 0.36f};
inline constexpr Rgb kRotor{0.12f, 0.12f, 0.12f};
inline constexpr Rgb kGuidance{1.0f, 0.47f, 0.0f};
}  // namespace colours

}  // namespace police::render
