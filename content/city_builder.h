#pragma once
// The gameplay city: a grid of roads, blocks of buildings, trees, benches and lamp posts, street
// lights at the junctions and a police helicopter circling overhead. The layout comes from the
// layout's own seed, never from the world's generator, so building the city leaves the game's
// random sequence as it was and the same layout always gives the same city.
//
// Columns run along x and rows along z; the grid is centred on `centre`. Block (c, r) is the
// square between junction columns c, c + 1 and rows r, r + 1.
#include <cstdint>
#include <utility>
#include <vector>

#include "content/road_network.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui_light.h"
#include "world/item_activator.h"

namespace police {

class World;

struct CityLayout {
  // A circle on the ground kept free of props, for the objects of a mission.
  struct ClearArea {
    Vector3 centre;
    float radius = 0;
  };

  int columns = 6;
  int rows = 6;
  // Metres between neighbouring junctions.
  float spacing = 120;
  float roadWidth = 12;
  Vector3 centre;
  // Props wanted. Buildings and lamp posts come first; trees and benches fill the rest, so a
  // count below what the blocks' buildings and lamp posts need is exceeded.
  int propCount = 3000;
  std::uint64_t seed = 0x5eed'c17fULL;
  // The item activator's radius around the player, metres.
  int activationRadius = 150;
  // Strip between a road's edge and the blocks' props, metres; lamp posts stand on it.
  float sidewalk = 3;
  float lampSpacing = 24;
  // Each block is cut into lotsPerSide x lotsPerSide lots; the outer ring holds the buildings.
  int lotsPerSide = 4;
  // Share of blocks that are parks: trees and benches only, and more of them.
  float parkShare = 0.15f;
  float helicopterRadius = 240;
  float helicopterAltitude = 70;
  // Degrees of its circle per second.
  float helicopterSpeed = 6;
  std::vector<ClearArea> clearAreas;
  // Distance control by block: each block's props and the street light on its corner hang under
  // one object, which alone carries DisableIfFarAway and stands at the block's middle. The
  // activator visits one registered object a frame, so a walk over every prop of a large city
  // would take minutes; a walk over its blocks takes seconds.
  bool groupByBlock = false;
};

// The authored city is 5 x 5 blocks.
inline constexpr int kAuthoredCityBlocks = 5;
inline constexpr int kMinCityBlocks = kAuthoredCityBlocks;
inline constexpr int kMaxCityBlocks = 100;

// A city of blocks x blocks (kMinCityBlocks to kMaxCityBlocks): the authored layout at its own
// size, and beyond it the same kinds of blocks at the same density of props, switched by block.
CityLayout CityLayoutOfSize(int blocks);
// The street from junction (column, row) to (column + 1, row) of the authored city, at the same
// place relative to the city of `layout`. The authored city's own streets map to themselves.
std::pair<int, int> ScaledStreet(const CityLayout& layout, int column, int row);

struct CityObjects {
  Handle<RoadNetwork> roadNetwork;
  Handle<ItemActivator> itemActivator;
  Handle<SceneObject> helicopter;
  // Every prop, in creation order.
  std::vector<Handle<SceneObject>> props;
  // Every object under distance control: the props, or the blocks when grouped by block.
  std::vector<Handle<SceneObject>> controlled;
  std::vector<Handle<Light>> streetLights;
};

// Builds the city under `envirnment` (placed in world coordinates, whatever its transform);
// `player` is the object the item activator measures from. Call it while building the scene;
// props register with the activator 0.1 game seconds after their first frame.
CityObjects BuildCity(World& world, SceneObject& envirnment, Handle<SceneObject> player,
                      const CityLayout& layout = {});

// Placement helpers for the objects the scene adds to the city.
Vector3 JunctionPosition(const CityLayout& layout, int column, int row);
// The middle of block (column, row), the widest open ground of that block.
Vector3 BlockCentre(const CityLayout& layout, int column, int row);
// The point at fraction t of the way from junction a to junction b, moved `toRight` metres to
// the right of that way (half a lane, 3 m, puts a vehicle in the right-hand lane).
Vector3 RoadPoint(const RoadNetwork& network, int junctionA, int junctionB, float t,
                  float toRight = 0);
// Facing along the way from junction a to junction b.
Quaternion RoadHeading(const RoadNetwork& network, int junctionA, int junctionB);

}  // namespace police
