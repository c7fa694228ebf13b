/*
 * Follows one subject through the world and turns the result into view and projection matrices.
 * Update picks the subject, works out an ideal eye and look-at point, eases the stored ones
 * towards them, then pulls the eye in if a building blocks the line. Matrices reads what the last
 * Update left, so Update comes first in a frame.
 */
#include "render/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/character.h"
#include "platform/ui_camera.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"

namespace police::render {

namespace {

// Drops the pitch so that slopes do not tilt the camera. A vector pointing straight up or down has
// no heading left, and the world's forward stands in for it.
Vector3 Flat(Vector3 v) {
  v.y = 0;
  const Vector3 n = v.Normalized();
  return n.SquaredLength() > 0 ? n : Vector3::Forward();
}
}  // namespace

ChaseCamera::Subject ChaseCamera::Find(const World& world) {
  for (const Character* officer : world.FindAll<Character>())
    if (officer->Object().IsActiveInHierarchy()) return {&officer->Object(), true};
  if (const auto* controller = world.FindSystem<VehicleController>())
    if (const Vehicle* car = controller->PlayerVehicle();
        car && car->Object().IsActiveInHierarchy())
      return {&car->Object(), false};
  return {};
}

void ChaseCamera::Update(const World& world, const StaticCity& city, float seconds) {
  if (const Camera* main = Camera::FindMain(world)) field_of_view_ = main->FieldOfView();
  const Subject subject = Find(world);
  has_subject_ = subject.object != nullptr;
  // Eye, target and followed subject stay untouched, so the view holds still.
  if (!has_subject_) return;
  const SceneObject& o = *subject.object;
  subject_ = o.Position();
  const Vector3 forward = Flat(o.Forward());
  Vector3 eye, target;
  if (subject.on_foot) {
    // The heading turned a quarter turn on the ground: (0, 0, 1) gives (1, 0, 0).
    const Vector3 right{forward.z, 0, -forward.x};
    target = subject_ + forward * 6 + Vector3{0, 1.5f, 0};
    eye = subject_ - forward * 3.2f + right * 0.7f + Vector3{0, 2.1f, 0};
  } else {
    const Vehicle* vehicle = o.Component<Vehicle>();
    // Reversing counts as standing still. At speed 20 the target lies 4 + 10 = 14 ahead and the
    // eye 7.5 + 1.6 = 9.1 behind.
    const float speed = vehicle ? std::max(vehicle->ForwardSpeed(), 0.0f) : 0.0f;
    // Farther ahead and a little farther back as the car goes faster.
    target = subject_ + forward * (4 + std::min(speed * 0.5f, 14.0f)) + Vector3{0, 1.0f, 0};
    eye = subject_ - forward * (kBehind + std::min(speed * 0.08f, 2.5f)) + Vector3{0, kAbove, 0};
  }
  // A new subject, or one that jumped (a respawn, a reset): the camera cuts to it.
  const bool cut = !placed_ || followed_ != subject.object || Distance(target, target_) > kJump;
  followed_ = subject.object;
  // The exponential makes the easing independent of the frame rate: two steps of 0.05 s close the
  // same share of a fixed gap as one of 0.1 s, about 39% when driving.
  const float follow = cut ? 1.0f : 1.0f - std::exp(-seconds * (subject.on_foot ? 10.0f : 5.0f));
  eye_ = cut ? eye : Lerp(eye_, eye, follow);
  target_ = cut ? target : Lerp(target_, target, std::min(1.0f, follow * 1.6f));
  placed_ = true;
  // A wall between the subject and the camera: the camera comes to this side of it.
  const Vector3 anchor = subject_ + Vector3{0, 1.4f, 0};
  if (const auto hit = city.FirstBuildingHit(anchor, eye_)) {
    const float t = std::max(0.0f, *hit - 0.6f / std::max(Distance(anchor, eye_), 0.6f));
    eye_ = Lerp(anchor, eye_, t);
  }
}

ViewMatrices ChaseCamera::Matrices(float aspect) const {
  return {Matrix4::LookAt(eye_, target_), Matrix4::Perspective(field_of_view_, aspect, kNear, kFar),
          eye_};
}

}  // namespace police::render
