#include "content/gameplay_scene_reach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "content/road_network.h"
#include "gameplay/mission_selection_handler.h"
#include "objectives/animals_handler.h"
#include "objectives/box_handler_parent.h"
#include "objectives/collectable_item.h"
#include "objectives/stone_clear_handler.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace police {

namespace {

// Half the widest vehicle and a little to spare: a gap narrower than this between two walls
// lets no car through.
constexpr float kCarHalfWidth = 1.5f;
constexpr float kCell = 1.0f;  // metres
// The object that holds the city's roads and props.
constexpr const char* kCity = "Envirnment";

std::string Named(const SceneObject& o) { return "\"" + o.Name() + "\""; }

// The ground as square cells: those a car's middle cannot stand on (too near a wall), and those
// it can get to from a road.
class ReachMap {
 public:
  ReachMap(const World& world, const RoadNetwork& roads) {
    float maxWidth = 0;
    for (const RoadNetwork::Road& road : roads.Roads()) maxWidth = std::max(maxWidth, road.width);
    x0_ = z0_ = 1e9f;
    float x1 = -1e9f;
    float z1 = -1e9f;
    for (const RoadNetwork::Junction& j : roads.Junctions()) {
      x0_ = std::min(x0_, j.position.x);
      z0_ = std::min(z0_, j.position.z);
      x1 = std::max(x1, j.position.x);
      z1 = std::max(z1, j.position.z);
    }
    x0_ -= maxWidth;
    z0_ -= maxWidth;
    columns_ = static_cast<int>((x1 + maxWidth - x0_) / kCell) + 1;
    rows_ = static_cast<int>((z1 + maxWidth - z0_) / kCell) + 1;
    if (roads.Roads().empty() || columns_ <= 0 || rows_ <= 0) return;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kOpen);
    for (const Collider* wall : world.FindAll<Collider>())
      if (IsWall(*wall)) Block(*wall);
    Flood(roads);
  }

  bool Reached(Vector3 p) const {
    const int c = static_cast<int>(std::floor((p.x - x0_) / kCell));
    const int r = static_cast<int>(std::floor((p.z - z0_) / kCell));
    return c >= 0 && r >= 0 && c < columns_ && r < rows_ && cells_[Index(c, r)] == kReached;
  }

 private:
  enum Cell : std::uint8_t { kOpen, kWall, kReached };

  // What stops a car for good: a solid box of the city that nothing moves (the buildings).
  static bool IsWall(const Collider& c) {
    if (c.IsTrigger() || c.Shape() != ColliderShape::Box ||
        c.Object().ComponentInAncestors<RigidBody>() != nullptr)
      return false;
    for (const SceneObject* o = &c.Object(); o != nullptr; o = o->Parent())
      if (o->Name() == kCity) return true;
    return false;
  }

  std::size_t Index(int c, int r) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(c);
  }
  Vector3 CellCentre(int c, int r) const {
    return {x0_ + (static_cast<float>(c) + 0.5f) * kCell, 0,
            z0_ + (static_cast<float>(r) + 0.5f) * kCell};
  }

  // The box's footprint on the ground, grown by half a car, as cells.
  void Block(const Collider& wall) {
    const SceneObject& o = wall.Object();
    const Vector3 scale = o.LocalScale();
    const Vector3 centre = o.Position() + o.Rotation() * Vector3{wall.Centre().x * scale.x, 0,
                                                                 wall.Centre().z * scale.z};
    const float hx = wall.Size().x * scale.x * 0.5f;
    const float hz = wall.Size().z * scale.z * 0.5f;
    const Vector3 right = o.Right();
    const Vector3 forward = o.Forward();
    const float ex = std::abs(right.x) * hx + std::abs(forward.x) * hz + kCarHalfWidth;
    const float ez = std::abs(right.z) * hx + std::abs(forward.z) * hz + kCarHalfWidth;
    const int c0 = std::max(0, static_cast<int>(std::floor((centre.x - ex - x0_) / kCell)));
    const int c1 =
        std::min(columns_ - 1, static_cast<int>(std::floor((centre.x + ex - x0_) / kCell)));
    const int r0 = std::max(0, static_cast<int>(std::floor((centre.z - ez - z0_) / kCell)));
    const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((centre.z + ez - z0_) / kCell)));
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) cells_[Index(c, r)] = kWall;
  }

  // From every open cell on a road to every open cell joined to one, side by side.
  void Flood(const RoadNetwork& roads) {
    std::deque<std::pair<int, int>> open;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        if (cells_[Index(c, r)] == kOpen && roads.IsOnRoad(CellCentre(c, r))) {
          cells_[Index(c, r)] = kReached;
          open.emplace_back(c, r);
        }
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
      const auto [c, r] = open.front();
      open.pop_front();
      for (const auto& step : kSteps) {
        const int nc = c + step[0];
        const int nr = r + step[1];
        if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) continue;
        if (cells_[Index(nc, nr)] != kOpen) continue;
        cells_[Index(nc, nr)] = kReached;
        open.emplace_back(nc, nr);
      }
    }
  }

  float x0_ = 0;
  float z0_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace

std::vector<std::string> CheckMissionReach(const World& world) {
  std::vector<std::string> faults;
  // The city is switched on with the game, after the check.
  const std::vector<RoadNetwork*> networks = world.FindAll<RoadNetwork>();
  const RoadNetwork* roads = networks.empty() ? nullptr : networks.front();
  if (roads == nullptr || roads->Roads().empty()) {
    faults.push_back("the scene has no roads to reach its missions by");
    return faults;
  }
  auto onRoad = [&](const SceneObject& o, const std::string& what) {
    if (!roads->IsOnRoad(o.Position()))
      faults.push_back(what + " " + Named(o) + " stands off the roads");
  };
  for (const MissionSelectionHandler* zone : world.FindAll<MissionSelectionHandler>())
    onRoad(zone->Object(), "zone");
  // The crates of a box group are counted as pick-ups too; they stand on open ground.
  const std::vector<BoxHandlerParent*> groups = world.FindAll<BoxHandlerParent>();
  for (const CollectableItem* item : world.FindAll<CollectableItem>()) {
    const bool crate = std::any_of(groups.begin(), groups.end(), [&](const BoxHandlerParent* g) {
      return item->Object().IsDescendantOf(g->Object());
    });
    if (!crate) onRoad(item->Object(), "pick-up");
  }

  const ReachMap map(world, *roads);
  auto reached = [&](const SceneObject& o, const std::string& what) {
    if (!map.Reached(o.Position()))
      faults.push_back(what + " " + Named(o) + " stands where no road or open ground reaches");
  };
  for (const BoxHandlerParent* group : groups)
    for (std::size_t i = 0; i < group->Object().ChildCount(); ++i)
      reached(group->Object().ChildAt(i), "box");
  for (const StoneClearHandler* zone : world.FindAll<StoneClearHandler>()) {
    reached(zone->Object(), "clearing zone");
    for (std::size_t i = 0; i < zone->Object().ChildCount(); ++i)
      reached(zone->Object().ChildAt(i), "stone");
  }
  for (const AnimalsHandler* pen : world.FindAll<AnimalsHandler>()) {
    reached(pen->Object(), "pen");
    for (std::size_t i = 0; i < pen->Object().ChildCount(); ++i)
      reached(pen->Object().ChildAt(i), "animal");
  }
  return faults;
}

}  // namespace police
