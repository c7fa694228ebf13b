#include "content/city_builder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>

#include "content/far_blocks_asleep.h"
#include "content/helicopter_patrol.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "world/disable_if_far_away.h"
#include "world/flickering_light.h"
#include "world/rotate_heli_wings.h"

namespace police {
namespace {

// The values also index the four-entry `numbers` array in BuildCity, so a fifth kind needs a
// larger array there as well as a name in NameOf.
enum class PropKind { Building, Tree, Bench, LampPost };

// A prop before it becomes an object. `size` is the box of a building; for the others only x
// and z count, as the footprint.
struct PropPlan {
  PropKind kind;
  Vector3 position;
  Vector3 size;
  float yaw = 0;
  float scale = 1;
  int block = 0;  // index in the city's blocks, row by row
};

// Ground rectangle of a block's props: inside the sidewalks around it.
struct Area {
  float x0, z0, x1, z1;
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 2 and 2
// to 4 along x count as apart.
bool Overlaps(const Area& a, const Area& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1;
}

Area Footprint(Vector3 centre, float halfX, float halfZ) {
  return {centre.x - halfX, centre.z - halfZ, centre.x + halfX, centre.z + halfZ};
}

// Treats the prop as a circle of radius `reach` and ignores height. With a clear radius of 10 and
// a reach of 2, a prop 11.9 m from the centre is refused and one at exactly 12 m is accepted.
bool InClearArea(const CityLayout& layout, Vector3 p, float reach) {
  for (const CityLayout::ClearArea& area : layout.clearAreas) {
    const float dx = p.x - area.centre.x;
    const float dz = p.z - area.centre.z;
    const float r = area.radius + reach;
    if (dx * dx + dz * dz < r * r) return true;
  }
  return false;
}

// Lamp posts along the four sides of a block, on the sidewalk a metre from the road's edge.
void AddLampPosts(const CityLayout& layout, const Area& block, std::vector<PropPlan>& out) {
  // `block` already excludes the sidewalk, so the posts stand outside it: a 3 m sidewalk puts them
  // 2 m beyond the block's edge.
  const float inset = layout.sidewalk - 1.0f;
  const float length = block.x1 - block.x0;
  // The inner max prevents a division by zero and the outer one gives even a short side a post.
  // The default 102 m side with 24 m spacing gives 4 posts per side, or 16 for the block.
  const int count = std::max(1, static_cast<int>(length / std::max(layout.lampSpacing, 1.0f)));
  for (int i = 0; i < count; ++i) {
    // The half step centres each post in its section and keeps posts off the corners; four posts
    // fall at 0.125, 0.375, 0.625 and 0.875 of the side.
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float x = block.x0 + f * length;
    const float z = block.z0 + f * (block.z1 - block.z0);
    // Each faces its road.
    const PropPlan posts[] = {
        {PropKind::LampPost, {x, 0, block.z0 - inset}, {0.4f, 6, 0.4f}, 180, 1},
        {PropKind::LampPost, {x, 0, block.z1 + inset}, {0.4f, 6, 0.4f}, 0, 1},
        {PropKind::LampPost, {block.x0 - inset, 0, z}, {0.4f, 6, 0.4f}, 270, 1},
        {PropKind::LampPost, {block.x1 + inset, 0, z}, {0.4f, 6, 0.4f}, 90, 1},
    };
    // A post refused here is not moved elsewhere. The shorter plan list simply leaves more of the
    // prop count to greenery.
    for (const PropPlan& post : posts)
      if (!InClearArea(layout, post.position, 0.2f)) out.push_back(post);
  }
}

// Buildings on the outer ring of lots, taller towards the middle of the city.
void AddBuildings(const CityLayout& layout, const Area& block, float centrality, Random& rng,
                  std::vector<PropPlan>& out) {
  const int n = std::max(1, layout.lotsPerSide);
  const float lot = (block.x1 - block.x0) / static_cast<float>(n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // With 4 lots per side this keeps the 12 outer lots and skips the inner 4, which stay open
      // for greenery.
      if (n > 2 && i > 0 && i < n - 1 && j > 0 && j < n - 1) continue;  // the courtyard
      if (rng.Range(0.0f, 1.0f) < 0.1f) continue;                       // an empty lot
      // A building is narrower than its lot, and its centre moves by at most half of the spare
      // width. In a 25.5 m lot a 20 m building shifts up to 2.75 m either way, so it cannot leave
      // the lot and neighbours need no overlap test.
      const float w = lot * rng.Range(0.55f, 0.9f);
      const float d = lot * rng.Range(0.55f, 0.9f);
      // At centrality 0 heights run from 6 to 16 m; at centrality 1 the second term can add up to
      // 40 m more.
      const float h = rng.Range(6.0f, 16.0f) + 40.0f * centrality * rng.Range(0.0f, 1.0f);
      const float cx =
          block.x0 + (static_cast<float>(i) + 0.5f) * lot + rng.Range(-0.5f, 0.5f) * (lot - w);
      const float cz =
          block.z0 + (static_cast<float>(j) + 0.5f) * lot + rng.Range(-0.5f, 0.5f) * (lot - d);
      const Vector3 p{cx, 0, cz};
      // Half the diagonal is the circle around the whole footprint, so no corner can reach into a
      // clear area. A refused lot stays empty.
      if (InClearArea(layout, p, 0.5f * std::sqrt(w * w + d * d))) continue;
      out.push_back({PropKind::Building, p, {w, h, d}, 0, 1});
    }
}

// Trees and benches on free ground of a block, apart from each other; a spot that keeps failing
// is given up.
void AddGreenery(const CityLayout& layout, const Area& block, int count, std::vector<Area>& taken,
                 Random& rng, std::vector<PropPlan>& out) {
  // `taken` comes in holding the block's buildings and grows with each accepted spot, which is
  // what keeps later trees and benches off earlier ones.
  for (int k = 0; k < count; ++k) {
    const bool bench = rng.Range(0.0f, 1.0f) < 0.2f;
    // The square has to cover the prop at any yaw, because Footprint does not rotate. A 2 by 0.6 m
    // bench reaches about 1.04 m from its centre, inside the 1.2 m allowed.
    const float half = bench ? 1.2f : 1.5f;
    // After 30 refusals the item is dropped without a replacement, so crowded blocks can leave the
    // city short of propCount.
    for (int attempt = 0; attempt < 30; ++attempt) {
      // Drawing the centre at least `half` inside each edge keeps the whole square within the
      // block. Braced values are evaluated left to right, so x is drawn before z.
      const Vector3 p{rng.Range(block.x0 + half, block.x1 - half), 0,
                      rng.Range(block.z0 + half, block.z1 - half)};
      const Area spot = Footprint(p, half, half);
      const bool blocked = std::any_of(taken.begin(), taken.end(),
                                       [&spot](const Area& a) { return Overlaps(a, spot); });
      if (blocked || InClearArea(layout, p, half)) continue;
      taken.push_back(spot);
      if (bench)
        out.push_back({PropKind::Bench, p, {2, 1, 0.6f}, rng.Range(0.0f, 360.0f), 1});
      else
        out.push_back(
            {PropKind::Tree, p, {1, 6, 1}, rng.Range(0.0f, 360.0f), rng.Range(0.8f, 1.3f)});
      break;
    }
  }
}

// The trailing space separates the kind from the number that BuildCity appends, as in "Tree 0".
const char* NameOf(PropKind kind) {
  switch (kind) {
    case PropKind::Building:
      return "Building ";
    case PropKind::Tree:
      return "Tree ";
    case PropKind::Bench:
      return "Bench ";
    case PropKind::LampPost:
      return "LampPost ";
  }
  return "Prop ";
}

void BuildRoads(World& world, SceneObject& parent, const RoadNetwork& network) {
  SceneObject& roads = world.CreateObject("Roads", &parent);
  for (std::size_t i = 0; i < network.Roads().size(); ++i) {
    const RoadNetwork::Road& road = network.Roads()[i];
    const Vector3 a = network.Junctions()[road.a].position;
    const Vector3 b = network.Junctions()[road.b].position;
    // A flat box whose top is the ground; it runs half a width past each junction so the
    // roads of a junction cover its square.
    SceneObject& surface = world.CreateObject("Road " + std::to_string(i), &roads);
    surface.Position(Lerp(a, b, 0.5f) + Vector3{0, -0.05f, 0});
    surface.Rotation(Quaternion::LookRotation(b - a));
    // For junctions 120 m apart and a 12 m wide road the box is 132 m long, 6 m past each end.
    surface.LocalScale({road.width, 0.1f, Distance(a, b) + road.width});
  }
}

// The block whose square holds a point, row by row; points outside the grid go to the nearest.
int BlockIndexAt(const CityLayout& layout, Vector3 p) {
  const Vector3 origin = JunctionPosition(layout, 0, 0);
  const auto cell = [&layout](float offset, int count) {
    return std::clamp(static_cast<int>(std::floor(offset / layout.spacing)), 0, count - 2);
  };
  return cell(p.z - origin.z, layout.rows) * (layout.columns - 1) +
         cell(p.x - origin.x, layout.columns);
}

// One object per block at its middle, the only ones under distance control.
std::vector<SceneObject*> BuildBlockGroups(World& world, SceneObject& parent,
                                           const CityLayout& layout, CityObjects& city) {
  std::vector<SceneObject*> groups;
  SceneObject& all = world.CreateObject("Blocks", &parent);
  FarBlocksAsleep& sleep = all.Add<FarBlocksAsleep>();
  sleep.activator = city.itemActivator;
  for (int row = 0; row + 1 < layout.rows; ++row)
    for (int column = 0; column + 1 < layout.columns; ++column) {
      SceneObject& block =
          world.CreateObject("Block " + std::to_string(column) + " " + std::to_string(row), &all);
      block.Position(BlockCentre(layout, column, row));
      block.Add<DisableIfFarAway>();
      city.controlled.emplace_back(block);
      sleep.blocks.emplace_back(block);
      groups.push_back(&block);
    }
  return groups;
}

void BuildStreetLights(World& world, SceneObject& parent, const CityLayout& layout,
                       const RoadNetwork& network, const std::vector<SceneObject*>& groups,
                       Random& rng, CityObjects& city) {
  // Never the noise waveform: it draws from the world's generator, and the game's random
  // sequence must not depend on the city.
  constexpr FlickeringLight::Waveform kWaves[] = {
      FlickeringLight::Waveform::sin, FlickeringLight::Waveform::tri,
      FlickeringLight::Waveform::saw, FlickeringLight::Waveform::inv,
      FlickeringLight::Waveform::sqr};
  SceneObject& lights = world.CreateObject("StreetLights", &parent);
  const float corner = layout.roadWidth * 0.5f + layout.sidewalk * 0.5f;
  for (const RoadNetwork::Junction& junction : network.Junctions()) {
    // On the corner towards the middle of the city, on the sidewalk.
    const Vector3 p = junction.position;
    const float sx = p.x <= layout.centre.x ? 1.0f : -1.0f;
    const float sz = p.z <= layout.centre.z ? 1.0f : -1.0f;
    const Vector3 at = p + Vector3{sx * corner, 6, sz * corner};
    SceneObject* under = groups.empty() ? &lights : groups[BlockIndexAt(layout, at)];
    SceneObject& object = world.CreateObject("StreetLight " + std::to_string(junction.id), under);
    object.Position(at);
    Light& light = object.Add<Light>();
    light.Colour({1.0f, 0.86f, 0.62f, 1.0f});
    light.Intensity(1.5f);
    FlickeringLight& flicker = object.Add<FlickeringLight>();
    flicker.waveform = kWaves[rng.Next() % std::size(kWaves)];
    flicker.baseStart = 0.85f;
    flicker.amplitude = 0.15f;
    flicker.frequency = rng.Range(0.3f, 1.5f);
    flicker.phase = rng.Range(0.0f, 2.0f);
    city.streetLights.emplace_back(light);
  }
}

Handle<SceneObject> BuildHelicopter(World& world, SceneObject& parent, const CityLayout& layout) {
  SceneObject& heli = world.CreateObject("PoliceHelicopter", &parent);
  HelicopterPatrol& patrol = heli.Add<HelicopterPatrol>();
  patrol.centre = layout.centre;
  patrol.radius = layout.helicopterRadius;
  patrol.altitude = layout.helicopterAltitude;
  patrol.angularSpeed = layout.helicopterSpeed;
  // Called once the settings above are filled in; a placement made earlier could only use the
  // component's own defaults.
  patrol.PlaceOnCircle();
  // The body and both rotors are siblings under an unscaled parent. Hanging the rotors from the
  // body would stretch them by its uneven scale, and each needs its own object to spin without
  // turning the rest.
  SceneObject& body = world.CreateObject("Body", &heli);
  body.LocalScale({2.4f, 2.6f, 9.0f});
  SceneObject& mainRotor = world.CreateObject("MainRotor", &heli);
  mainRotor.LocalPosition({0, 1.8f, 0.3f});
  mainRotor.LocalScale({11.0f, 0.08f, 0.4f});
  RotateHeliWings& mainWings = mainRotor.Add<RotateHeliWings>();
  mainWings.MoveRight = false;
  mainWings.Speed = 1080;
  SceneObject& tailRotor = world.CreateObject("TailRotor", &heli);
  tailRotor.LocalPosition({0.35f, 1.1f, -6.2f});
  tailRotor.LocalScale({0.08f, 1.8f, 0.25f});
  RotateHeliWings& tail = tailRotor.Add<RotateHeliWings>();
  tail.MoveRight = true;
  tail.Speed = 1800;
  return Handle<SceneObject>(heli);
}

}  // namespace

// Columns and rows are measured from the grid's middle, which lies between junctions when a count
// is even. With 6 columns 120 m apart, column 0 is 300 m before the centre and column 5 is 300 m
// past it.
Vector3 JunctionPosition(const CityLayout& layout, int column, int row) {
  const float cx = (static_cast<float>(layout.columns) - 1) * 0.5f;
  const float cz = (static_cast<float>(layout.rows) - 1) * 0.5f;
  return layout.centre + Vector3{(static_cast<float>(column) - cx) * layout.spacing, 0,
                                 (static_cast<float>(row) - cz) * layout.spacing};
}

// Averages two opposite corners, so `column` and `row` must stop one short of the last junction.
// Block (0, 0) of the default layout is centred at -240, -240 from the city's centre.
Vector3 BlockCentre(const CityLayout& layout, int column, int row) {
  return Lerp(JunctionPosition(layout, column, row), JunctionPosition(layout, column + 1, row + 1),
              0.5f);
}

Vector3 RoadPoint(const RoadNetwork& network, int junctionA, int junctionB, float t,
                  float toRight) {
  const Vector3 a = network.Junctions()[junctionA].position;
  const Vector3 b = network.Junctions()[junctionB].position;
  const Vector3 along = Vector3{b.x - a.x, 0, b.z - a.z}.Normalized();
  // A quarter turn on the ground: heading along +z gives +x as right. Swapping the two junctions
  // flips it, so the same `toRight` then lands in the opposite lane.
  const Vector3 right{along.z, 0, -along.x};
  return Lerp(a, b, t) + right * toRight;
}

CityLayout CityLayoutOfSize(int blocks) {
  assert(blocks >= kMinCityBlocks && blocks <= kMaxCityBlocks);
  CityLayout layout;
  if (blocks == kAuthoredCityBlocks) return layout;
  const float share = static_cast<float>(blocks * blocks) /
                      static_cast<float>(kAuthoredCityBlocks * kAuthoredCityBlocks);
  layout.columns = layout.rows = blocks + 1;
  layout.propCount = static_cast<int>(std::lround(static_cast<float>(layout.propCount) * share));
  layout.groupByBlock = true;
  // A block is switched by its middle: the radius reaches its far corner, so whatever stands
  // within the authored radius of the player is on.
  layout.activationRadius += static_cast<int>(std::ceil(layout.spacing * 0.5f * std::sqrt(2.0f)));
  return layout;
}

std::pair<int, int> ScaledStreet(const CityLayout& layout, int column, int row) {
  // Junction rows and street columns both run from 0 to the number of blocks.
  const int blocks = layout.columns - 1;
  return {column * blocks / kAuthoredCityBlocks, row * (layout.rows - 1) / kAuthoredCityBlocks};
}

// The height difference is dropped to keep the heading level. The junctions must be two different
// ones, or there is no direction to look along.
Quaternion RoadHeading(const RoadNetwork& network, int junctionA, int junctionB) {
  const Vector3 a = network.Junctions()[junctionA].position;
  const Vector3 b = network.Junctions()[junctionB].position;
  return Quaternion::LookRotation({b.x - a.x, 0, b.z - a.z});
}

CityObjects BuildCity(World& world, SceneObject& envirnment, Handle<SceneObject> player,
                      const CityLayout& layout) {
  CityObjects city;
  // Its own generator: building the city leaves the game's random sequence alone.
  Random rng(layout.seed);

  SceneObject& networkObject = world.CreateObject("RoadNetwork", &envirnment);
  RoadNetwork& network = networkObject.Add<RoadNetwork>();
  network.BuildGrid(layout.columns, layout.rows, layout.spacing, layout.roadWidth,
                    JunctionPosition(layout, 0, 0));
  city.roadNetwork = network;

  SceneObject& activatorObject = world.CreateObject("ItemActivator", &envirnment);
  ItemActivator& activator = activatorObject.Add<ItemActivator>();
  activator.distanceFromPlayer = layout.activationRadius;
  activator.player = player;
  city.itemActivator = activator;

  BuildRoads(world, envirnment, network);
  const std::vector<SceneObject*> groups = layout.groupByBlock
                                               ? BuildBlockGroups(world, envirnment, layout, city)
                                               : std::vector<SceneObject*>{};
  BuildStreetLights(world, envirnment, layout, network, groups, rng, city);

  // Lamp posts and buildings of every block first; trees and benches then share what is left
  // of the prop count, parks taking three shares.
  struct Block {
    Area area;
    bool park;
    std::size_t first, end;  // its buildings and lamp posts in `plans`
    int greenery = 0;
    int index = 0;
  };
  std::vector<Block> blocks;
  std::vector<PropPlan> plans;
  plans.reserve(static_cast<std::size_t>(std::max(layout.propCount, 0)) + 64);
  const float margin = layout.roadWidth * 0.5f + layout.sidewalk;
  const float extent =
      0.5f * layout.spacing * static_cast<float>(std::max(layout.columns, layout.rows) - 1);
  for (int row = 0; row + 1 < layout.rows; ++row)
    for (int column = 0; column + 1 < layout.columns; ++column) {
      const Vector3 lo = JunctionPosition(layout, column, row);
      const Vector3 hi = JunctionPosition(layout, column + 1, row + 1);
      Block block{{lo.x + margin, lo.z + margin, hi.x - margin, hi.z - margin},
                  rng.Range(0.0f, 1.0f) < layout.parkShare,
                  plans.size(),
                  0,
                  0};
      block.index = row * (layout.columns - 1) + column;
      if (block.area.x1 <= block.area.x0 || block.area.z1 <= block.area.z0) continue;
      AddLampPosts(layout, block.area, plans);
      if (!block.park) {
        const Vector3 mid = BlockCentre(layout, column, row);
        const float centrality =
            extent > 0 ? std::max(0.0f, 1.0f - Distance(mid, layout.centre) / extent) : 1.0f;
        AddBuildings(layout, block.area, centrality, rng, plans);
      }
      block.end = plans.size();
      for (std::size_t i = block.first; i < block.end; ++i) plans[i].block = block.index;
      blocks.push_back(block);
    }

  int shares = 0;
  for (const Block& b : blocks) shares += b.park ? 3 : 1;
  const int greenery = std::max(0, layout.propCount - static_cast<int>(plans.size()));
  int handed = 0;
  for (Block& b : blocks) {
    b.greenery = shares > 0 ? greenery * (b.park ? 3 : 1) / shares : 0;
    handed += b.greenery;
  }
  for (std::size_t i = 0; handed < greenery && !blocks.empty(); i = (i + 1) % blocks.size()) {
    ++blocks[i].greenery;
    ++handed;
  }
  std::vector<Area> taken;
  for (const Block& b : blocks) {
    taken.clear();
    for (std::size_t i = b.first; i < b.end; ++i)
      if (plans[i].kind == PropKind::Building)
        taken.push_back(Footprint(plans[i].position, plans[i].size.x * 0.5f + 1.0f,
                                  plans[i].size.z * 0.5f + 1.0f));
    const std::size_t before = plans.size();
    AddGreenery(layout, b.area, b.greenery, taken, rng, plans);
    for (std::size_t i = before; i < plans.size(); ++i) plans[i].block = b.index;
  }

  // Every prop is under distance control. Mission objects must never carry DisableIfFarAway:
  // the activator would switch them back on while their mission is off.
  SceneObject* props = groups.empty() ? &world.CreateObject("Props", &envirnment) : nullptr;
  city.props.reserve(plans.size());
  int numbers[4] = {0, 0, 0, 0};
  for (const PropPlan& plan : plans) {
    int& number = numbers[static_cast<int>(plan.kind)];
    SceneObject& prop = world.CreateObject(NameOf(plan.kind) + std::to_string(number++),
                                           props ? props : groups[plan.block]);
    prop.Position(plan.position);
    if (plan.yaw != 0) prop.Rotation(Quaternion::AngleAxis(plan.yaw, Vector3::Up()));
    if (plan.scale != 1) prop.LocalScale(Vector3::One() * plan.scale);
    // Buildings are solid so that cars stop at their walls; the rest can be driven through.
    if (plan.kind == PropKind::Building)
      prop.Add<Collider>().Box(plan.size, {0, plan.size.y * 0.5f, 0});
    city.props.emplace_back(prop);
    if (!props) continue;
    prop.Add<DisableIfFarAway>();
    city.controlled.emplace_back(prop);
  }

  city.helicopter = BuildHelicopter(world, envirnment, layout);
  return city;
}

}  // namespace police
