/*
 * Turns the state of a world into one 64-bit hash per category, and reads or sets the walking and
 * driving controls that a recording keeps as axes. DigestState takes the world and the store as
 * const and fills one slot per category; Combined folds those slots into a single number. ReadAxes
 * and ApplyAxes find the walker and the car through the same two helpers, so what is compared and
 * what is set belong to the same objects.
 */
#include "app/recording_digest.h"

#include <bit>
#include <cmath>

#include "engine/physics_system.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "platform/character.h"
#include "platform/ui_panel_group.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "profile/user_profile_manager.h"

namespace police {

namespace {

using recording::Axis;
using recording::Category;

void AddVector(StateHash& hash, Vector3 v) {
  hash.Add(v.x);
  hash.Add(v.y);
  hash.Add(v.z);
}

// The first active character with the officer's tag, or null when there is none, so callers have
// to test the result.
Character* Walker(const World& world) {
  for (Character* c : world.FindAll<Character>())
    if (c->Object().IsActiveInHierarchy() && c->Object().Tag() == PlayerWithCar::kOfficerTag)
      return c;
  return nullptr;
}

Vehicle* PlayerVehicle(const World& world) {
  const auto* controller = world.FindSystem<VehicleController>();
  return controller ? controller->PlayerVehicle() : nullptr;
}

}  // namespace

StateDigests DigestState(const World& world, const DigestedStore& store) {
  StateDigests out{};
  StateHash bodies;
  if (const auto* physics = world.FindSystem<PhysicsSystem>())
    for (const RigidBody* body : physics->Bodies()) {
      AddVector(bodies, body->Object().Position());
      AddVector(bodies, body->Velocity());
    }
  // Characters add their position but no velocity, and inactive ones are left out here.
  for (const Character* c : world.FindAll<Character>())
    if (c->Object().IsActiveInHierarchy()) AddVector(bodies, c->Object().Position());
  out[static_cast<std::size_t>(Category::Bodies)] = bodies.Value();

  out[static_cast<std::size_t>(Category::Store)] = store.Digest();

  StateHash cash;
  const UserProfileManager* profile = UserProfileManager::Instance.Get();
  // Presence is hashed before the amount, so a missing profile and a profile with no cash feed the
  // hash different input.
  cash.Add(profile != nullptr);
  if (profile) cash.Add(profile->Cash());
  out[static_cast<std::size_t>(Category::Cash)] = cash.Value();

  // The countdown goes in rounded: 12.32 and 12.34 seconds both count as 123, 12.36 as 124.
  StateHash mission;
  const MissionManager* missions = MissionManager::Instance.Get();
  mission.Add(missions != nullptr);
  if (missions) {
    mission.Add(missions->MissionSelected);
    mission.Add(missions->IsInMission);
    // The countdown to a tenth of a second: finer changes show in the bodies first.
    mission.Add(static_cast<int>(std::lround(missions->MissionTimeLeft * 10)));
  }
  out[static_cast<std::size_t>(Category::Mission)] = mission.Value();

  StateHash panels;
  for (const PanelGroup* p : world.FindAll<PanelGroup>()) {
    panels.Add(p->Object().IsActiveInHierarchy());
    panels.Add(p->Opacity());
    panels.Add(p->Interactable());
    panels.Add(p->BlocksInput());
  }
  out[static_cast<std::size_t>(Category::Panels)] = panels.Value();

  StateHash scene;
  scene.Add(world.ActiveSceneIndex());
  scene.Add(world.Time().TimeScale());
  scene.Add(world.Time().PhysicsStepTime());
  out[static_cast<std::size_t>(Category::Scene)] = scene.Value();
  return out;
}

std::uint64_t Combined(const StateDigests& digests) {
  StateHash hash;
  for (std::uint64_t d : digests) hash.Add(d);
  return hash.Value();
}

// Axes whose owner is absent stay 0 with a null pointer, so the pointer is what tells "nobody
// there" from "control let go".
HeldAxes ReadAxes(const World& world) {
  HeldAxes held;
  if (const Character* walker = Walker(world)) {
    held.walker = walker;
    held.axes[static_cast<std::size_t>(Axis::MoveX)] = walker->MoveX();
    held.axes[static_cast<std::size_t>(Axis::MoveZ)] = walker->MoveZ();
    held.axes[static_cast<std::size_t>(Axis::Run)] = walker->Running() ? 1.0f : 0.0f;
  }
  if (const Vehicle* car = PlayerVehicle(world)) {
    held.vehicle = car;
    held.axes[static_cast<std::size_t>(Axis::Throttle)] = car->Throttle();
    held.axes[static_cast<std::size_t>(Axis::Brake)] = car->Brake();
    held.axes[static_cast<std::size_t>(Axis::Steer)] = car->Steer();
  }
  return held;
}

void ApplyAxes(World& world, std::uint8_t changed, const recording::Axes& axes) {
  const HeldAxes now = ReadAxes(world);
  // Bit i of `changed` stands for axis i: 0b101 marks axes 0 and 2. Values are compared by their
  // bits, so 0.0 and -0.0 count as different and a NaN equals itself.
  auto differs = [&](Axis a) {
    const auto i = static_cast<std::size_t>(a);
    return ((changed >> i) & 1) &&
           std::bit_cast<std::uint32_t>(axes[i]) != std::bit_cast<std::uint32_t>(now.axes[i]);
  };
  // Move takes the whole walk at once, so an axis that is not marked is passed on with the value
  // the walker already holds.
  auto value = [&](Axis a, float held) {
    const auto i = static_cast<std::size_t>(a);
    return (changed >> i) & 1 ? axes[i] : held;
  };
  if (Character* walker = Walker(world);
      walker && (differs(Axis::MoveX) || differs(Axis::MoveZ) || differs(Axis::Run)))
    walker->Move(value(Axis::MoveX, walker->MoveX()), value(Axis::MoveZ, walker->MoveZ()),
                 value(Axis::Run, walker->Running() ? 1.0f : 0.0f) != 0.0f);
  // The car has one setter per axis, so unmarked or equal axes are simply not touched.
  if (Vehicle* car = PlayerVehicle(world)) {
    if (differs(Axis::Throttle)) car->Throttle(axes[static_cast<std::size_t>(Axis::Throttle)]);
    if (differs(Axis::Brake)) car->Brake(axes[static_cast<std::size_t>(Axis::Brake)]);
    if (differs(Axis::Steer)) car->Steer(axes[static_cast<std::size_t>(Axis::Steer)]);
  }
}

}  // namespace police
