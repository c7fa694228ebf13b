/*
 * Draws a scene seen from above in fixed passes: ground colour, roads, door spots, then the
 * objects. Objects are first sorted from the scene tree into one list for each kind, and the lists
 * are painted in the order of the kinds' numbers, so what comes later covers what came before.
 * Sizes start in metres, are scaled by the object and its parents and by the view's pixels per
 * metre, and have a minimum in pixels so that small things stay visible on a wide map. Nothing is
 * kept between calls.
 */
#include "desktop/ground_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/road_network.h"
#include "desktop/palette.h"
#include "desktop/shapes.h"
#include "gameplay/player_with_car.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"

namespace police {

namespace {

// The object's scale on the ground, its own and its parents'.
Vector3 GroundScale(const SceneObject& o) {
  Vector3 s = Vector3::One();
  // Scales multiply axis by axis up to the root, with any rotation between parents left out: a
  // child scaled 2 under a parent scaled 3 comes out at 6.
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const Vector3 l = p->LocalScale();
    s = {s.x * l.x, s.y * l.y, s.z * l.z};
  }
  return s;
}

// Its heading on screen: world forward flattened, with z up the screen.
SDL_FPoint Heading(const SceneObject& o) {
  const Vector3 f = o.Forward();
  const float length = std::sqrt(f.x * f.x + f.z * f.z);
  // An object pointing straight up or down has no direction on the ground. It is drawn facing up
  // the screen, and the division by a length near zero is avoided.
  if (length < 1e-4f) return {0, -1};
  return {f.x / length, -f.z / length};
}

// A turned rectangle ready to draw. The heading has length 1, so it can be multiplied by a
// distance in pixels, as PaintVehicle does to find the windscreen.
struct Footprint {
  SDL_FPoint centre;
  float width, length;  // pixels, across and along the heading
  SDL_FPoint heading;
};

// Takes the size from the collider, or from fallbackSize when there is none, then scales either
// one. Only x and z count, as height is not seen from above. A box of 2 by 4.5 m at scale 1 and 10
// pixels a metre becomes 20 by 45 pixels.
Footprint FootprintOf(const SceneObject& o, const TopDownView& view, Vector3 fallbackSize) {
  const Collider* c = o.Component<Collider>();
  Vector3 size = fallbackSize;
  Vector3 centre = o.Position();
  if (c != nullptr) {
    // Any shape but a box is taken as a square with sides of twice the radius.
    size = c->Shape() == ColliderShape::Box ? c->Size() : Vector3::One() * (2 * c->Radius());
    // The collider's centre is given relative to the object, so it has to be turned into a world
    // position before it goes to the screen.
    centre = o.LocalToWorld(c->Centre());
  }
  const Vector3 s = GroundScale(o);
  const float ppm = view.pixels_per_metre;
  return {view.ToScreen(centre), std::max(size.x * s.x * ppm, 2.0f),
          std::max(size.z * s.z * ppm, 2.0f), Heading(o)};
}

void FillFootprint(SDL_Renderer* r, const Footprint& f, SDL_Color colour) {
  shapes::FillTurnedRect(r, f.centre, f.width, f.length, f.heading, colour);
}

// For things drawn round: the radius comes from the caller and the x scale, and a collider plays
// no part.
void Dot(SDL_Renderer* r, const TopDownView& view, const SceneObject& o, float metres,
         float minPixels, SDL_Color colour) {
  const float radius = std::max(metres * GroundScale(o).x * view.pixels_per_metre, minPixels);
  shapes::FillCircle(r, view.ToScreen(o.Position()), radius, colour);
}

void PaintVehicle(SDL_Renderer* r, const TopDownView& view, const SceneObject& o) {
  const Footprint f = FootprintOf(o, view, {2, 1.5f, 4.5f});
  const auto* controller = o.GetWorld().FindSystem<VehicleController>();
  // Either sign is enough: the tag, or being the vehicle the controller names as the player's.
  const bool player =
      o.HasTag("Player") || (controller && controller->PlayerVehicle() == o.Component<Vehicle>());
  FillFootprint(r, f, player ? palette::kPlayerCar : palette::kOtherCar);
  // The windscreen, towards the front.
  const SDL_FPoint front{f.centre.x + f.heading.x * f.length * 0.22f,
                         f.centre.y + f.heading.y * f.length * 0.22f};
  // The strip is centred 0.22 of the length ahead of the middle and is 0.16 deep, so on a car 50
  // pixels long it covers from 7 to 15 pixels ahead.
  shapes::FillTurnedRect(r, front, f.width * 0.8f, f.length * 0.16f, f.heading,
                         palette::kWindscreen);
}

void PaintOne(SDL_Renderer* r, const TopDownView& view, const SceneObject& o,
              GroundPainter::Kind kind) {
  using Kind = GroundPainter::Kind;
  // The sizes given here are width, height and length in metres, and matter only for an object
  // without a collider.
  switch (kind) {
    case Kind::Zone:
      return FillFootprint(r, FootprintOf(o, view, {10, 4, 10}), palette::kZone);
    case Kind::Pen: {
      const Footprint f = FootprintOf(o, view, {16, 3, 16});
      // The pen's outline stays square to the screen, as the heading is not used; its edge is 0.4
      // m thick but at least 2 pixels.
      const SDL_FRect box{f.centre.x - f.width / 2, f.centre.y - f.length / 2, f.width, f.length};
      return shapes::OutlineRect(r, box, palette::kPen,
                                 std::max(2.0f, view.pixels_per_metre * 0.4f));
    }
    case Kind::Checkpoint:
      return FillFootprint(r, FootprintOf(o, view, {10, 4, 2}), palette::kCheckpoint);
    case Kind::Building:
      return FillFootprint(r, FootprintOf(o, view, {10, 10, 10}), palette::kBuilding);
    case Kind::Solid:
      return FillFootprint(r, FootprintOf(o, view, {1, 1, 1}), palette::kSolid);
    case Kind::Tree:
      return Dot(r, view, o, 1.5f, 2, palette::kTree);
    case Kind::Bench:
      return FillFootprint(r, FootprintOf(o, view, {2, 1, 0.6f}), palette::kBench);
    case Kind::LampPost:
      return Dot(r, view, o, 0.4f, 1.5f, palette::kLampPost);
    case Kind::PickUp:
      return Dot(r, view, o, 1.2f, 3, palette::kPickUp);
    case Kind::Box:
      return FillFootprint(r, FootprintOf(o, view, {2, 2, 2}), palette::kBox);
    case Kind::Stone:
      return Dot(r, view, o, 0.8f, 3, palette::kStone);
    case Kind::Animal:
      return FillFootprint(r, FootprintOf(o, view, {1, 1.4f, 2}), palette::kAnimal);
    case Kind::Vehicle:
      return PaintVehicle(r, view, o);
    case Kind::Officer: {
      Dot(r, view, o, 0.6f, 4, palette::kOfficer);
      const SDL_FPoint at = view.ToScreen(o.Position());
      const SDL_FPoint h = Heading(o);
      // A small light dot on the body's edge shows which way the officer faces. At 10 pixels a
      // metre it sits 6 pixels from the centre with a radius of 2.4.
      const float reach = std::max(0.6f * view.pixels_per_metre, 4.0f);
      return shapes::FillCircle(r, {at.x + h.x * reach, at.y + h.y * reach}, reach * 0.4f,
                                palette::kWindscreen);
    }
    case Kind::None:
      return;
  }
}

// Walks the tree parent first, so within one kind a child is painted over its parent. The kind's
// number is the index into the layers and must stay below kKinds.
void Collect(const SceneObject& o, bool everything,
             std::vector<const SceneObject*> (&layers)[GroundPainter::kKinds]) {
  // Returning here leaves out the children as well.
  if (!everything && !o.IsActiveInHierarchy()) return;
  layers[static_cast<int>(KindOf(o))].push_back(&o);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(o.ChildAt(i), everything, layers);
}

void PaintRoads(SDL_Renderer* r, const RoadNetwork& roads, const TopDownView& view) {
  const float ppm = view.pixels_per_metre;
  for (const RoadNetwork::Road& road : roads.Roads()) {
    const Vector3 a = roads.Junctions()[road.a].position;
    const Vector3 b = roads.Junctions()[road.b].position;
    const SDL_FPoint pa = view.ToScreen(a), pb = view.ToScreen(b);
    const float dx = pb.x - pa.x, dy = pb.y - pa.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-3f) continue;
    const SDL_FPoint heading{dx / length, dy / length};
    const SDL_FPoint mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    // Lengthened by one road width, half at each end, so that roads meeting at a junction fill its
    // corner. With junctions 100 pixels apart and a road 40 pixels wide, the strip is 140 long.
    shapes::FillTurnedRect(r, mid, road.width * ppm, length + road.width * ppm, heading,
                           palette::kRoad);
    // The centre line is left out on small scales, and it ends half a road width short of each
    // junction: 60 pixels long in the same example.
    if (ppm >= 2)
      shapes::FillTurnedRect(r, mid, std::max(ppm * 0.15f, 1.0f), length - road.width * ppm,
                             heading, palette::kRoadLine);
  }
}

// While the officer is on foot, the spot by the car's door where getting in works (the get-in
// hint sends the player to it): a glow around a brighter middle, under everything else.
void PaintDoorSpots(SDL_Renderer* r, const World& world, const TopDownView& view) {
  for (const PlayerWithCar* setup : world.FindAll<PlayerWithCar>()) {
    const SceneObject* walker = setup->BodyGuard.Get();
    if (!setup->IsRunning() || setup->carParentObj.Get() == nullptr || walker == nullptr ||
        !walker->IsActiveInHierarchy())
      continue;
    // The spot is the position of the setup's own object, not of the car or the walker.
    const SDL_FPoint at = view.ToScreen(setup->Object().Position());
    const float radius = std::max(1.2f * view.pixels_per_metre, 4.0f);
    SDL_Color glow = palette::kGuidance;
    glow.a = 110;
    shapes::FillCircle(r, at, radius * 1.5f, glow);
    shapes::FillCircle(r, at, radius, palette::kGuidance);
  }
}

}  // namespace

void GroundPainter::Paint(SDL_Renderer* renderer, const World& world, const TopDownView& view,
                          bool everything) {
  // The glow of the door spots has a lowered alpha; without blending SDL would paint it solid.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  shapes::FillRect(renderer,
                   {0, 0, static_cast<float>(view.width), static_cast<float>(view.height)},
                   palette::kGround);
  // The scene's road network, switched on or not (its city may still be waiting to start).
  const auto networks = world.FindAll<RoadNetwork>();
  // Only the first network found is drawn.
  if (!networks.empty()) PaintRoads(renderer, *networks.front(), view);
  PaintDoorSpots(renderer, world, view);

  // The lists borrow pointers into the scene and are used up within this call.
  std::vector<const SceneObject*> layers[kKinds];
  for (std::size_t i = 0; i < world.RootCount(); ++i) Collect(world.RootAt(i), everything, layers);
  // Layer 0 is skipped.
  for (int k = 1; k < kKinds; ++k)
    for (const SceneObject* o : layers[k])
      if (view.Shows(o->Position(), 40)) PaintOne(renderer, view, *o, static_cast<Kind>(k));
}

}  // namespace police
