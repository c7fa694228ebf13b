/*
 * Turns the changing part of the world into draw instances built from a few simple shapes. Advance
 * stores the time and rolls each vehicle's wheels on; Collect then walks the object tree, adds
 * whatever the frustum may see, and finishes with the guidance arrow. Collect changes no state of
 * its own, so Advance has to run first in a frame or the swinging, bobbing and wheel turns stand
 * still. Sizes come mostly from each object's bounds, and positions are worked out in its local
 * space.
 */
#include "render/moving_things.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/helicopter_patrol.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/player_with_car.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/ui_light.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "render/object_kind.h"
#include "render/placement.h"
#include "world/police_lights.h"
#include "world/rotate_heli_wings.h"

namespace police::render {

namespace {

constexpr float kWheelDiameter = 0.72f;
// The cylinder stands along y; a wheel's axle runs along x.
const Quaternion kAxle = Quaternion::AngleAxis(90, Vector3{0, 0, 1});

// The officer's figure standing at `feet`, facing `facing`, legs and arms swinging by `stride`
// degrees.
void AddFigure(Vector3 feet, Quaternion facing, float stride, DrawList& out) {
  // Offsets are in the figure's own space, measured from the feet. The part's own turn applies
  // first and the figure's facing after it, so a swinging limb swings along the walking direction.
  auto box = [&](Vector3 offset, Vector3 size, Quaternion turn = Quaternion::Identity()) {
    return Matrix4::Placement(feet + facing * offset, facing * turn, size);
  };
  // The sign of the side makes the two legs swing against each other, and each arm swings against
  // the leg on its own side.
  for (float side : {-1.0f, 1.0f}) {
    const Quaternion swing = Quaternion::AngleAxis(stride * side, Vector3::Right());
    // A leg turns about its hip: its centre moves with the swing.
    const Vector3 hip{side * 0.14f, 0.9f, 0};
    // The leg is 0.9 long and its centre hangs 0.45 below the hip at 0.9, so at rest it reaches
    // exactly down to the ground.
    out.Add(MeshKind::Box, box(hip + swing * Vector3{0, -0.45f, 0}, {0.2f, 0.9f, 0.24f}, swing),
            {0.1f, 0.1f, 0.18f});
    const Quaternion arm = Quaternion::AngleAxis(-stride * side, Vector3::Right());
    const Vector3 shoulder{side * 0.34f, 1.45f, 0};
    // Same idea as the leg: the centre hangs half the arm's length of 0.6 below the shoulder, so
    // the top end stays put while the arm swings.
    out.Add(MeshKind::Box, box(shoulder + arm * Vector3{0, -0.3f, 0}, {0.14f, 0.6f, 0.16f}, arm),
            colours::kUniform);
  }
  out.Add(MeshKind::Box, box({0, 1.2f, 0}, {0.54f, 0.65f, 0.3f}), colours::kUniform);
  out.Add(MeshKind::Sphere, box({0, 1.68f, 0}, {0.3f, 0.32f, 0.3f}), colours::kSkin);
  out.Add(MeshKind::Cylinder, box({0, 1.84f, 0.02f}, {0.32f, 0.1f, 0.34f}), {0.05f, 0.06f, 0.2f});
}

void AddOfficer(const SceneObject& o, double now, DrawList& out) {
  const Character* c = o.Component<Character>();
  // Input of 0.05 or less on both axes counts as standing, as does an object without a Character;
  // the limbs then hang straight.
  const bool walking = c && (std::abs(c->MoveX()) > 0.05f || std::abs(c->MoveZ()) > 0.05f);
  // The swing runs between -28 and 28 degrees, at 12 radians a second when running and 8 when
  // walking, so a full walking cycle takes about 0.8 s.
  const float stride =
      walking ? std::sin(static_cast<float>(now) * (c->Running() ? 12.0f : 8.0f)) * 28.0f : 0.0f;
  AddFigure(o.Position(), o.Rotation(), stride, out);
}

// A car's door: while the officer is on foot, a glowing spot on the ground where getting in
// works; while the officer gets in or out, the officer stepping between it and the seat.
void AddDoor(const PlayerWithCar& setup, double now, DrawList& out) {
  const SceneObject& door = setup.Object();
  const SceneObject* car = setup.carParentObj.Get();
  const SceneObject* spot = setup.SpwanPosition.Get();
  if (car == nullptr || spot == nullptr) return;
  // The spot supplies the ground height for both door and seat; their own heights are not used, so
  // the figure walks on one level.
  const float ground = spot->Position().y;
  Vector3 at = door.Position();
  at.y = ground;
  // An active walker means the officer is on foot. Returning here keeps the marker and the
  // stepping figures from being drawn together.
  if (const SceneObject* walker = setup.BodyGuard.Get(); walker && walker->IsActiveInHierarchy()) {
    out.Add(MeshKind::Cylinder,
            Matrix4::Placement(at + Vector3{0, 0.03f, 0}, {}, {2.4f, 0.05f, 2.4f}),
            colours::kGuidance, 0.8f);
    return;
  }
  Vector3 seat = car->Position();
  seat.y = ground;
  for (const auto* animated : {setup.AnimatedBodyGuard.Get(), setup.AnimatedBodyGuard2.Get()}) {
    if (animated == nullptr || !animated->IsActiveInHierarchy()) continue;
    const auto* clip = animated->Component<AnimationStateMachine>();
    // Here t is 0 at the door and 1 at the car end. Clamping holds the figure at its last place
    // once the clip has run past its end; without a state machine it stands halfway.
    float t = clip ? std::clamp(static_cast<float>(clip->NormalisedTime()), 0.0f, 1.0f) : 0.5f;
    if (animated == setup.AnimatedBodyGuard2.Get()) t = 1 - t;  // getting out: the other way
    // From the door to the car's side, not into the seat: the body stays in sight.
    const Vector3 feet = at + (seat - at) * (0.45f * t);
    Vector3 way = seat - at;
    way.y = 0;
    // Getting out runs from car to door, so the facing is turned round as well; otherwise the
    // figure would walk backwards.
    if (animated == setup.AnimatedBodyGuard2.Get()) way = way * -1.0f;
    const float stride = std::sin(static_cast<float>(now) * 8.0f) * 20.0f;
    AddFigure(feet, Quaternion::LookRotation(way), stride, out);
  }
}

void AddLight(const SceneObject& o, const Light& light, DrawList& out) {
  const Colour c = light.Colour();
  const bool on = light.Shining();
  // An unlit lamp keeps a quarter of its colour plus a little grey, so its housing stays visible:
  // a red of 1 becomes 0.3, and a channel at 0 becomes 0.05.
  const Rgb colour =
      on ? Rgb{c.r, c.g, c.b} : Rgb{c.r * 0.25f + 0.05f, c.g * 0.25f + 0.05f, c.b * 0.25f + 0.05f};
  out.Add(MeshKind::Box, Matrix4::Placement(o.Position(), o.Rotation(), {0.5f, 0.22f, 0.3f}),
          colour, on ? 1.0f : 0.0f);
  // Only a shining lamp lights its surroundings. The light sits slightly above the housing.
  if (on)
    out.lights.push_back(
        {o.Position() + Vector3{0, 0.3f, 0}, {c.r, c.g, c.b}, light.Intensity() * 1.5f, 10});
}

void AddSimple(const SceneObject& o, ObjectKind kind, double now, DrawList& out) {
  switch (kind) {
    case ObjectKind::Zone: {
      const Bounds b = BoundsOf(o, {10, 4, 10});
      // The bounds' centre less half their height gives the bottom: a centre at 2 with a height of
      // 4 puts the foot at 0.
      const float foot = b.centre.y - b.size.y * 0.5f;
      out.Add(MeshKind::Cylinder,
              LocalBox(o, {b.centre.x, foot + 0.08f, b.centre.z}, {b.size.x, 0.06f, b.size.z}),
              colours::kZone, 0.5f);
      // The inner disc's top lies at foot + 0.135, above the outer one's at foot + 0.11, so it is
      // not hidden and the two do not flicker against each other.
      out.Add(MeshKind::Cylinder,
              LocalBox(o, {b.centre.x, foot + 0.1f, b.centre.z},
                       {b.size.x * 0.7f, 0.07f, b.size.z * 0.7f}),
              {0.6f, 0.45f, 0.05f}, 0.3f);
      // The pillar is 8 high and centred 4 above the foot, so it stands on the ground and marks
      // the zone from afar.
      out.Add(MeshKind::Cylinder, LocalBox(o, {b.centre.x, foot + 4, b.centre.z}, {0.5f, 8, 0.5f}),
              colours::kZone, 0.8f);
      return;
    }
    case ObjectKind::Pen: {
      const Bounds b = BoundsOf(o, {16, 3, 16});
      const float foot = b.centre.y - b.size.y * 0.5f;
      // Each pass adds one wall across x and one across z, so two passes close the pen.
      // Subtracting the centre's height cancels the one in b.centre, leaving the wall's middle at
      // foot + 0.6, half its height.
      for (float side : {-0.5f, 0.5f}) {
        out.Add(MeshKind::Box,
                LocalBox(o, b.centre + Vector3{side * b.size.x, foot + 0.6f - b.centre.y, 0},
                         {0.2f, 1.2f, b.size.z}),
                colours::kPen);
        out.Add(MeshKind::Box,
                LocalBox(o, b.centre + Vector3{0, foot + 0.6f - b.centre.y, side * b.size.z},
                         {b.size.x, 1.2f, 0.2f}),
                colours::kPen);
      }
      return;
    }
    case ObjectKind::Checkpoint: {
      const Bounds b = BoundsOf(o, {10, 4, 2});
      // Posts are at least 3 high, so a trigger volume only 1 high still shows as a gate.
      const float foot = b.centre.y - b.size.y * 0.5f, height = std::max(b.size.y, 3.0f);
      for (float side : {-0.5f, 0.5f})
        out.Add(MeshKind::Box,
                LocalBox(o, {b.centre.x + side * b.size.x, foot + height * 0.5f, b.centre.z},
                         {0.4f, height, 0.4f}),
                colours::kCheckpoint, 0.6f);
      out.Add(MeshKind::Box,
              LocalBox(o, {b.centre.x, foot + height, b.centre.z}, {b.size.x, 0.4f, 0.4f}),
              colours::kCheckpoint, 0.6f);
      out.Add(MeshKind::Box,
              LocalBox(o, {b.centre.x, foot + 0.05f, b.centre.z}, {b.size.x, 0.04f, 0.8f}),
              colours::kCheckpoint, 0.4f);
      return;
    }
    case ObjectKind::PickUp: {
      // The ball's centre moves between 1.0 and 1.4 above the object, one cycle taking about 2.1
      // s.
      const float bob = 0.2f * std::sin(static_cast<float>(now) * 3.0f);
      out.Add(MeshKind::Sphere, LocalBox(o, {0, 1.2f + bob, 0}, {1.2f, 1.2f, 1.2f}),
              colours::kPickUp, 0.5f);
      return;
    }
    case ObjectKind::Box: {
      const Bounds b = BoundsOf(o, {2, 2, 2});
      out.Add(MeshKind::Box, LocalBox(o, b.centre, b.size), colours::kBox);
      return;
    }
    case ObjectKind::Stone: {
      const Bounds b = BoundsOf(o, {1.6f, 1.6f, 1.6f});
      out.Add(MeshKind::Sphere, LocalBox(o, b.centre, b.size), colours::kStone);
      return;
    }
    case ObjectKind::Animal: {
      const Bounds b = BoundsOf(o, {1, 1.4f, 2});
      // With h the height of the bounds, the body spans -0.2h to 0.4h around the centre and the
      // legs -0.5h to -0.1h, so the feet touch the bottom and the legs reach into the body without
      // a gap.
      out.Add(MeshKind::Box,
              LocalBox(o, b.centre + Vector3{0, b.size.y * 0.1f, 0},
                       {b.size.x, b.size.y * 0.6f, b.size.z * 0.8f}),
              colours::kAnimal);
      // The width is used for all three sides so the head stays round however long the animal is.
      out.Add(MeshKind::Sphere,
              LocalBox(o, b.centre + Vector3{0, b.size.y * 0.3f, b.size.z * 0.45f},
                       {b.size.x * 0.6f, b.size.x * 0.6f, b.size.x * 0.6f}),
              colours::kAnimal);
      for (float sx : {-0.35f, 0.35f})
        for (float sz : {-0.3f, 0.3f})
          out.Add(MeshKind::Box,
                  LocalBox(o, b.centre + Vector3{sx * b.size.x, -b.size.y * 0.3f, sz * b.size.z},
                           {0.15f, b.size.y * 0.4f, 0.15f}),
                  colours::kAnimal);
      return;
    }
    case ObjectKind::Solid: {
      const Bounds b = BoundsOf(o, {1, 1, 1});
      out.Add(MeshKind::Box, LocalBox(o, b.centre, b.size), colours::kSolid);
      return;
    }
    case ObjectKind::Officer:
      return AddOfficer(o, now, out);
    // Vehicles are not handled here; Walk sends them to AddVehicle.
    default:
      return;
  }
}

}  // namespace

void MovingThings::Advance(const World& world, float seconds) {
  now_ = world.Time().Now();
  for (const Vehicle* v : world.FindAll<Vehicle>()) {
    // A vehicle met for the first time starts at 0 degrees.
    float& turn = wheel_turns_[v];
    // Distance covered over the wheel's circumference gives the turns made: 1 unit over about 2.26
    // is 0.44 of a turn, or 159 degrees. Reversing gives negative angles. The remainder keeps the
    // number small, so precision does not fade on a long drive.
    turn = std::fmod(turn + v->ForwardSpeed() * seconds / (kPi * kWheelDiameter) * 360.0f, 360.0f);
  }
}

void MovingThings::AddVehicle(const SceneObject& o, DrawList& out) const {
  const Vehicle* vehicle = o.Component<Vehicle>();
  const Bounds b = BoundsOf(o, {2, 1.5f, 4.5f});
  const Vector3 size = b.size, c = b.centre;
  const float bottom = c.y - size.y * 0.5f;
  const auto* controller = o.GetWorld().FindSystem<VehicleController>();
  const bool player = controller && controller->PlayerVehicle() == vehicle;
  // Hashing the name gives a car the same colour in every frame, and cars of the same name share
  // one. The remainder of 3 needs at least three entries in kOtherCars.
  const Rgb paint = player || o.HasTag("Player")
                        ? colours::kPlayerCar
                        : colours::kOtherCars[std::hash<std::string>{}(o.Name()) % 3];
  // Width alone decides: anything narrower than 1.2 is drawn as a two-wheeler, without a cabin.
  const bool bike = size.x < 1.2f;
  const float clearance = kWheelDiameter * 0.45f;
  // For a car 1.5 high the clearance is 0.324 and the body 0.588; the cabin gets the remaining
  // 0.588, so the three together fill the bounds exactly.
  const float bodyHeight = (size.y - clearance) * (bike ? 0.55f : 0.5f);
  out.Add(
      MeshKind::Box,
      LocalBox(o, {c.x, bottom + clearance + bodyHeight * 0.5f, c.z}, {size.x, bodyHeight, size.z}),
      paint);
  if (!bike) {
    const float cabin = size.y - clearance - bodyHeight;
    out.Add(MeshKind::Box,
            LocalBox(o, {c.x, bottom + clearance + bodyHeight + cabin * 0.5f, c.z - size.z * 0.05f},
                     {size.x * 0.86f, cabin, size.z * 0.5f}),
            colours::kGlass);
    // A white stripe along the sides of the player's patrol car.
    if (player)
      out.Add(MeshKind::Box,
              LocalBox(o, {c.x, bottom + clearance + bodyHeight * 0.5f, c.z},
                       {size.x * 1.01f, bodyHeight * 0.3f, size.z * 0.7f}),
              {0.95f, 0.95f, 0.95f});
  }
  // Looked up without inserting, as this method is const; a vehicle that appeared after the last
  // Advance is drawn with unturned wheels.
  const auto found = wheel_turns_.find(vehicle);
  const float spin = found == wheel_turns_.end() ? 0.0f : found->second;
  const float steer = vehicle ? vehicle->Steer() * vehicle->SteeringLock() : 0.0f;
  const float axle = size.z * 0.34f;
  // Wheel centres sit 0.12 inside the car's sides; a bike's lie on its centre line.
  const float track = bike ? 0 : size.x * 0.5f - 0.12f;
  const float sides[2] = {bike ? 0.0f : -1.0f, 1.0f};
  // A bike starts at s = 1 and so gets one wheel per axle; a car gets two.
  for (float front : {1.0f, -1.0f})
    for (int s = bike ? 1 : 0; s < 2; ++s) {
      const float side = bike ? 0.0f : sides[s];
      // Rotations apply from right to left: the cylinder is laid on its axle, spun about it, and
      // then steered. Steering before the spin would make a turned front wheel wobble. Rear wheels
      // get a steering angle of 0.
      const Quaternion turn = Quaternion::AngleAxis(front > 0 ? steer : 0, Vector3::Up()) *
                              Quaternion::AngleAxis(spin, Vector3::Right()) * kAxle;
      out.Add(MeshKind::Cylinder,
              LocalBox(o, {c.x + side * track, bottom + kWheelDiameter * 0.5f, c.z + front * axle},
                       {kWheelDiameter, bike ? 0.15f : 0.26f, kWheelDiameter}, turn),
              colours::kTyre);
      // A pale hub shows the turning.
      out.Add(
          MeshKind::Box,
          LocalBox(
              o, {c.x + side * (track + 0.08f), bottom + kWheelDiameter * 0.5f, c.z + front * axle},
              {0.3f, 0.06f, 0.1f}, turn),
          {0.7f, 0.7f, 0.72f});
    }
}

void MovingThings::Walk(const SceneObject& o, const StaticCity& city, const Frustum& frustum,
                        DrawList& out) const {
  // Returning here drops the children as well: nothing below an inactive object is drawn, nor
  // anything below one that the city holds.
  if (!o.IsActiveInHierarchy() || city.Holds(o)) return;
  const ObjectKind kind = KindOf(o);
  const Bounds b = BoundsOf(o, {4, 4, 4});
  // A generous radius, since a wrong rejection makes things pop out of view. Bounds of 2 x 1.5 x
  // 4.5 at scale 1 give 4.5, and the 8 added below leaves room for parts beyond the bounds, such
  // as a zone's pillar.
  const float radius =
      std::max({b.size.x, b.size.y, b.size.z, 4.0f}) * std::max(WorldScale(o).x, 1.0f);
  const bool seen = frustum.SeesSphere(o.Position(), radius + 8);
  if (seen) {
    if (kind == ObjectKind::Vehicle)
      AddVehicle(o, out);
    else if (kind != ObjectKind::None)
      AddSimple(o, kind, now_, out);
    // A helicopter without a "Body" child becomes one plain box. With one, nothing is drawn here,
    // and the walk draws the fuller shape on reaching that child.
    if (o.Component<HelicopterPatrol>() && !o.FindChild("Body"))
      out.Add(MeshKind::Box, PlacementOf(o) * Matrix4::Placement({}, {}, {2.4f, 2.6f, 9}),
              colours::kHelicopter);
    if (o.Name() == "Body" && o.Parent() && o.Parent()->Component<HelicopterPatrol>()) {
      out.Add(MeshKind::Box, LocalBox(o, {0, 0.1f, 0.15f}, {1, 0.8f, 0.6f}), colours::kHelicopter);
      out.Add(MeshKind::Box, LocalBox(o, {0, 0.25f, 0.42f}, {0.9f, 0.45f, 0.2f}), colours::kGlass);
      out.Add(MeshKind::Box, LocalBox(o, {0, 0.25f, -0.3f}, {0.25f, 0.25f, 0.5f}),
              colours::kHelicopter);
    }
    if (o.Component<RotateHeliWings>()) out.Add(MeshKind::Box, PlacementOf(o), colours::kRotor);
    if (o.Component<PoliceLights>())
      out.Add(MeshKind::Box, LocalBox(o, {0, -0.12f, 0}, {1.3f, 0.06f, 0.3f}), {0.1f, 0.1f, 0.1f});
    if (const Light* light = o.Component<Light>()) AddLight(o, *light, out);
    if (const auto* setup = o.Component<PlayerWithCar>(); setup && setup->IsRunning())
      AddDoor(*setup, now_, out);
  }
  // Children are visited even when the parent is out of view, because they may lie far from it and
  // are tested on their own.
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(o.ChildAt(i), city, frustum, out);
}

void MovingThings::Collect(const World& world, const StaticCity& city, const Frustum& frustum,
                           const Vector3* player, DrawList& out) const {
  for (std::size_t i = 0; i < world.RootCount(); ++i) Walk(world.RootAt(i), city, frustum, out);
  // The guidance arrow floats over the player, pointing the way.
  const Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get();
  // The arrow comes last, so these early returns skip nothing else; anything added after this
  // point would vanish along with it.
  if (player == nullptr || arrow == nullptr || !arrow->Object().IsActiveInHierarchy()) return;
  const SceneObject* target = arrow->target.Get();
  if (target == nullptr || arrow->Arrow.Get() == nullptr || !arrow->Arrow->IsActiveInHierarchy())
    return;
  Vector3 way = target->Position() - *player;
  way.y = 0;
  // Within 3 units on the ground the arrow disappears, as the target is reached. This also keeps a
  // zero direction away from LookRotation.
  if (way.Length() < 3) return;
  out.Add(MeshKind::Arrow,
          Matrix4::Placement(*player + Vector3{0, 3.6f, 0}, Quaternion::LookRotation(way),
                             {1.6f, 1.0f, 2.2f}),
          colours::kGuidance, 0.55f);
}

}  // namespace police::render
