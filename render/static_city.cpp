/*
 * Sorts a scene's unmoving props, lights and roads into a dense grid of square cells, then answers
 * each frame's questions from that grid. Read fills a temporary Gathered first, because the grid's
 * extent is known only once everything has been found, and then deals it out to the cells by
 * position. Refresh has to run before the queries, since they use whatever the last read left.
 * Objects are held by handle, so a destroyed or switched-off prop drops out of drawing and hit
 * tests without a new read.
 */
#include "render/static_city.h"

#include <algorithm>
#include <cmath>

#include "content/road_network.h"
#include "platform/physics.h"
#include "render/object_kind.h"
#include "render/placement.h"
#include "world/disable_if_far_away.h"
#include "world/flickering_light.h"

namespace police::render {

namespace {

constexpr float kPavementWidth = 3;
constexpr float kRoadTop = 0.0f;
constexpr float kPavementTop = 0.15f;

// Each kind here needs its own case in Gathered::Prop, which adds nothing for other kinds.
bool StaticKind(ObjectKind kind) {
  return kind == ObjectKind::Building || kind == ObjectKind::Tree || kind == ObjectKind::Bench ||
         kind == ObjectKind::LampPost;
}

// An object the city can keep: a prop, a fixed light, or a holder of nothing to draw.
bool Fixed(const SceneObject& o) {
  // Physics can move anything with a rigid body, even a bench, so this test comes before the kind.
  if (o.Component<RigidBody>()) return false;
  const ObjectKind kind = KindOf(o);
  if (StaticKind(kind)) return true;
  if (kind != ObjectKind::None) return false;
  // An object with nothing to draw stays fixed only if every component is one of these three; any
  // other behaviour might move it or its children.
  for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
    const Behaviour& b = o.ComponentAt(i);
    if (!dynamic_cast<const Light*>(&b) && !dynamic_cast<const FlickeringLight*>(&b) &&
        !dynamic_cast<const DisableIfFarAway*>(&b))
      return false;
  }
  return true;
}

bool FixedSubtree(const SceneObject& o) {
  if (!Fixed(o)) return false;
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    if (!FixedSubtree(o.ChildAt(i))) return false;
  return true;
}

// The fourth colour value is the glow. What a, b and c mean depends on the surface: height, lit
// share and seed for windows; width and junction-to-junction length for roads.
Instance Make(const Matrix4& model, Rgb colour, float glow = 0, Surface surface = Surface::Plain,
              float a = 0, float b = 0, float c = 0) {
  return {model, {colour.r, colour.g, colour.b, glow}, {static_cast<float>(surface), a, b, c}};
}

Matrix4 Flat(Vector3 centre, Quaternion turn, Vector3 size) {
  return Matrix4::Placement(centre, turn, size);
}

}  // namespace

// Scratch space for one Read. Positions sit beside the entries because the cells do not exist yet.
struct StaticCity::Gathered {
  struct Item {
    Vector3 at;
    Entry entry;
    float top = 0;
  };
  std::vector<Item> items;
  std::vector<std::pair<Vector3, Handle<Light>>> lights;
  std::vector<std::pair<Vector3, Building>> buildings;

  void Prop(const SceneObject& o) {
    const ObjectKind kind = KindOf(o);
    Entry entry{Handle<SceneObject>(const_cast<SceneObject*>(&o)), {}};
    const Vector3 p = o.Position();
    // Facade colour, window seed and tree shape come from the place, so an unmoved prop keeps its
    // look when the city is read again.
    const std::uint32_t h = PlaceHash(p);
    float top = 0;
    switch (kind) {
      case ObjectKind::Building: {
        const Bounds b = BoundsOf(o, {10, 10, 10});
        const Matrix4 box = LocalBox(o, b.centre, b.size);
        // The scaled height in metres, because the window shader adds half of it to a point's
        // local height to measure from the building's foot.
        const float height = b.size.y * WorldScale(o).y;
        // Lit windows: one in five.
        entry.pieces.push_back({MeshKind::Box,
                                Make(box, colours::kFacades[h % 4], 0, Surface::Windows, height,
                                     0.2f, static_cast<float>(h % 97)),
                                false});
        top = p.y + b.centre.y + height * 0.5f;
        Building building{entry.object, {}};
        // The unit box's inverse placement, for the camera's way past walls.
        const Vector3 s = Scaled(b.size, WorldScale(o));
        const Quaternion back = o.Rotation().Inverse();
        const Vector3 c = o.LocalToWorld(b.centre);
        Matrix4 inverse = Matrix4::Placement(Vector3::Zero(), back, Vector3::One());
        Matrix4 shift;
        shift.At(0, 3) = -c.x;
        shift.At(1, 3) = -c.y;
        shift.At(2, 3) = -c.z;
        Matrix4 unscale;
        unscale.At(0, 0) = 1 / s.x;
        unscale.At(1, 1) = 1 / s.y;
        unscale.At(2, 2) = 1 / s.z;
        // The box was scaled, turned and then moved, so this undoes the move first and the scale
        // last. For an unturned building 20 m wide centred on x = 100, world x = 110 becomes 10,
        // then 0.5: its wall.
        building.inverse = unscale * inverse * shift;
        buildings.emplace_back(p, building);
        break;
      }
      case ObjectKind::Tree:
        entry.slender = true;
        entry.pieces.push_back(
            {MeshKind::Cylinder,
             Make(LocalBox(o, {0, 1.2f, 0}, {0.35f, 2.4f, 0.35f}), colours::kTrunk), false});
        entry.pieces.push_back({h % 3 == 0 ? MeshKind::Cone : MeshKind::Sphere,
                                Make(LocalBox(o, {0, 3.8f, 0}, {3.2f, 3.6f, 3.2f}),
                                     colours::kLeaves, 0, Surface::Grass),
                                false});
        // The crown ends at 3.8 + 1.8 = 5.6 m before scaling, so 6 covers it. A top set too low
        // could get the cell culled while the tree is still in view.
        top = p.y + 6 * WorldScale(o).y;
        break;
      case ObjectKind::Bench:
        entry.pieces.push_back({MeshKind::Box,
                                Make(LocalBox(o, {0, 0.45f, 0}, {2, 0.12f, 0.6f}), colours::kBench),
                                false});
        entry.pieces.push_back(
            {MeshKind::Box,
             Make(LocalBox(o, {0, 0.75f, -0.27f}, {2, 0.5f, 0.08f}), colours::kBench), false});
        entry.pieces.push_back({MeshKind::Box,
                                Make(LocalBox(o, {0, 0.2f, 0}, {1.8f, 0.4f, 0.4f}), colours::kPole),
                                false});
        top = p.y + 1;
        break;
      case ObjectKind::LampPost:
        entry.slender = true;
        entry.pieces.push_back(
            {MeshKind::Cylinder,
             Make(LocalBox(o, {0, 2.75f, 0}, {0.18f, 5.5f, 0.18f}), colours::kPole), false});
        // The last flag marks the lamp head, whose glow Collect overwrites each frame with the
        // street light level.
        entry.pieces.push_back({MeshKind::Box,
                                Make(LocalBox(o, {0, 5.6f, 0}, {0.6f, 0.3f, 0.6f}), colours::kLamp),
                                true});
        top = p.y + 6;
        break;
      default:
        return;
    }
    items.push_back({p, std::move(entry), top});
  }

  // A light is taken from any object in the subtree, including one that is also a prop.
  void Walk(const SceneObject& o) {
    if (StaticKind(KindOf(o))) Prop(o);
    if (const Light* light = o.Component<Light>())
      lights.emplace_back(o.Position(), Handle<Light>(const_cast<Light*>(light)));
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(o.ChildAt(i));
  }

  void Roads(const RoadNetwork& network) {
    std::vector<bool> junctionUsed(network.Junctions().size(), false);
    for (const RoadNetwork::Road& road : network.Roads()) {
      const Vector3 a = network.Junctions()[road.a].position;
      const Vector3 b = network.Junctions()[road.b].position;
      // Half the road's width is left free at each end for the junction squares: junctions 100 m
      // apart with an 8 m road give a 92 m box. A road no longer than about its own width is
      // skipped and does not mark its junctions as used.
      const float length = Distance(a, b) - road.width;
      if (length <= 0.1f) continue;
      const Quaternion turn = Quaternion::LookRotation(b - a);
      const Vector3 mid = Lerp(a, b, 0.5f);
      Entry entry;
      entry.pieces.push_back(
          {MeshKind::Box,
           Make(Flat(mid + Vector3{0, kRoadTop - 0.05f, 0}, turn, {road.width, 0.1f, length}),
                colours::kRoad, 0, Surface::Road, road.width, length + road.width),
           false});
      const Vector3 right = turn * Vector3::Right();
      for (float side : {-1.0f, 1.0f}) {
        // For an 8 m road the offset is 5.5 m, so the 3 m pavement spans 4 to 7 m from the middle
        // and starts at the road's edge.
        const Vector3 at = mid + right * (side * (road.width + kPavementWidth) * 0.5f);
        // The box runs from -0.1 to 0.15 m: its foot is level with the road's underside and its
        // top forms the kerb.
        entry.pieces.push_back({MeshKind::Box,
                                Make(Flat(at + Vector3{0, kPavementTop * 0.5f - 0.05f, 0}, turn,
                                          {kPavementWidth, kPavementTop + 0.1f, length}),
                                     colours::kPavement),
                                false});
      }
      // Long roads go into the cells along them, a piece each, so that culling stays fine.
      items.push_back({mid, std::move(entry), 0.2f});
      junctionUsed[static_cast<std::size_t>(road.a)] = true;
      junctionUsed[static_cast<std::size_t>(road.b)] = true;
    }
    for (std::size_t j = 0; j < network.Junctions().size(); ++j) {
      if (!junctionUsed[j]) continue;
      // The square takes the widest road that meets here, so roads of 8 and 12 m get a 12 m
      // square.
      float width = 0;
      for (const RoadNetwork::Road& road : network.Roads())
        if (static_cast<std::size_t>(road.a) == j || static_cast<std::size_t>(road.b) == j)
          width = std::max(width, road.width);
      Entry entry;
      entry.pieces.push_back(
          {MeshKind::Box,
           Make(Flat(network.Junctions()[j].position + Vector3{0, kRoadTop - 0.05f, 0},
                     Quaternion::Identity(), {width, 0.1f, width}),
                colours::kRoad),
           false});
      items.push_back({network.Junctions()[j].position, std::move(entry), 0.2f});
    }
  }
};

bool StaticCity::Changed(const World& world) const {
  if (world.ActiveSceneIndex() != scene_) return true;
  // The handle is tested before it is used, since a destroyed root leaves it empty. The count
  // covers a root's direct children.
  for (const Kept& k : kept_)
    if (!k.root || k.root->ChildCount() != k.children) return true;
  return false;
}

void StaticCity::Refresh(const World& world) {
  if (Changed(world)) Read(world);
}

void StaticCity::Read(const World& world) {
  scene_ = world.ActiveSceneIndex();
  kept_.clear();
  kept_roots_.clear();
  all_lights_.clear();
  cells_.clear();
  Gathered g;
  // The largest subtrees that hold only fixed things, under fixed things only: what hangs
  // under a vehicle or any other behaviour may move with it.
  auto keep = [&](auto& self, const SceneObject& o) -> void {
    // A wholly fixed subtree is kept at its topmost object. A fixed object with something unfixed
    // below it is not kept itself, but its children are tried one by one; an unfixed object ends
    // the descent.
    if (FixedSubtree(o)) {
      kept_.push_back({Handle<SceneObject>(const_cast<SceneObject*>(&o)), o.ChildCount()});
      kept_roots_.push_back(&o);
      g.Walk(o);
      return;
    }
    if (!Fixed(o)) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) self(self, o.ChildAt(i));
  };
  for (std::size_t i = 0; i < world.RootCount(); ++i) keep(keep, world.RootAt(i));
  // Holds searches by bisection, which needs this order.
  std::sort(kept_roots_.begin(), kept_roots_.end());
  const auto networks = world.FindAll<RoadNetwork>();
  if (!networks.empty()) g.Roads(*networks.front());

  // With no cells and zero columns, Find returns nullptr and Collect returns at once.
  if (g.items.empty() && g.lights.empty()) {
    columns_ = rows_ = 0;
    return;
  }
  // Floor, not truncation: x = -10 belongs to cell -1, while a plain cast would put it in cell 0
  // with x = 10.
  auto cellOf = [](float v) { return static_cast<int>(std::floor(v / kCellSize)); };
  int x0 = 1 << 30, z0 = 1 << 30, x1 = -(1 << 30), z1 = -(1 << 30);
  auto extend = [&](Vector3 p) {
    x0 = std::min(x0, cellOf(p.x));
    z0 = std::min(z0, cellOf(p.z));
    x1 = std::max(x1, cellOf(p.x));
    z1 = std::max(z1, cellOf(p.z));
  };
  // Buildings need no pass of their own, because Prop files an item at the same position for each.
  for (const auto& item : g.items) extend(item.at);
  for (const auto& light : g.lights) extend(light.first);
  low_x_ = x0;
  low_z_ = z0;
  columns_ = x1 - x0 + 1;
  rows_ = z1 - z0 + 1;
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Cell{});
  auto cell = [&](Vector3 p) -> Cell& {
    // Row by row, as in Find. With low_x_ = low_z_ = -1 and 4 columns, cell (0, 1) has index 2 * 4
    // + 1 = 9.
    return cells_[static_cast<std::size_t>((cellOf(p.z) - low_z_) * columns_ + cellOf(p.x) -
                                           low_x_)];
  };
  for (auto& item : g.items) {
    Cell& c = cell(item.at);
    c.top = std::max(c.top, item.top);
    c.entries.push_back(std::move(item.entry));
  }
  for (auto& [at, light] : g.lights) {
    cell(at).lights.push_back(light);
    all_lights_.push_back(light);
  }
  for (auto& [at, building] : g.buildings) cell(at).buildings.push_back(building);
}

// True for the topmost object of a kept subtree, not for those below it, so a walk has to ask on
// its way down.
bool StaticCity::Holds(const SceneObject& object) const {
  return std::binary_search(kept_roots_.begin(), kept_roots_.end(), &object);
}

const StaticCity::Cell* StaticCity::Find(int x, int z) const {
  const int cx = x - low_x_, cz = z - low_z_;
  // Both axes are checked before indexing; a column past the end would otherwise land in the next
  // row.
  if (cx < 0 || cz < 0 || cx >= columns_ || cz >= rows_) return nullptr;
  return &cells_[static_cast<std::size_t>(cz * columns_ + cx)];
}

// The strongest shining light counts, not the sum, so more lamps do not raise the level.
float StaticCity::StreetLightLevel() const {
  float level = 0;
  for (const Handle<Light>& light : all_lights_)
    if (const Light* l = light.Get(); l && l->Shining()) level = std::max(level, l->Intensity());
  return std::min(level, 1.0f);
}

namespace {
// Whether `p` stands, seen from above, within `radius` of the way from `eye` to `subject`.
bool OnTheWay(Vector3 p, Vector3 eye, Vector3 subject, float radius) {
  const float dx = subject.x - eye.x, dz = subject.z - eye.z;
  const float length2 = dx * dx + dz * dz;
  // With the eye straight above the subject there is no way along the ground, so nothing is left
  // out.
  if (length2 < 1e-6f) return false;
  // The nearest point of the way, held between its ends. From (0, 0) to (10, 0), a tree at (4, 1)
  // gives t = 0.4 and lies 1 m off, inside a 1.5 m radius.
  const float t = std::clamp(((p.x - eye.x) * dx + (p.z - eye.z) * dz) / length2, 0.0f, 1.0f);
  const float ox = eye.x + t * dx - p.x, oz = eye.z + t * dz - p.z;
  return ox * ox + oz * oz < radius * radius;
}
}  // namespace

void StaticCity::Collect(const Frustum& frustum, Vector3 eye, float reach, const Vector3* subject,
                         DrawList& out) const {
  if (cells_.empty()) return;
  constexpr float kClearOfTheWay = 1.5f;  // metres either side of the line of sight
  const float glow = StreetLightLevel() * 0.9f;
  // Road pieces reach half a road beyond their cell's edge: a margin keeps them in view.
  constexpr float kMargin = 70;
  // A square of cells, not a circle: eye.x = 100 and reach = 280 give cells -3 to 4.
  const int x0 = static_cast<int>(std::floor((eye.x - reach) / kCellSize));
  const int x1 = static_cast<int>(std::floor((eye.x + reach) / kCellSize));
  const int z0 = static_cast<int>(std::floor((eye.z - reach) / kCellSize));
  const int z1 = static_cast<int>(std::floor((eye.z + reach) / kCellSize));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const Cell* cell = Find(x, z);
      if (cell == nullptr) continue;
      const Vector3 low{static_cast<float>(x) * kCellSize - kMargin, -1,
                        static_cast<float>(z) * kCellSize - kMargin};
      const Vector3 high{low.x + kCellSize + 2 * kMargin, cell->top + 1,
                         low.z + kCellSize + 2 * kMargin};
      if (!frustum.SeesBox(low, high)) continue;
      for (const Entry& entry : cell->entries) {
        // Roads never had an object and are drawn regardless. A prop whose object is gone still
        // has a lifeline but yields null, so it is skipped.
        if (entry.object.LifelineOf()) {
          const SceneObject* o = entry.object.Get();
          if (o == nullptr || !o->IsActiveInHierarchy()) continue;
          if (subject && entry.slender && OnTheWay(o->Position(), eye, *subject, kClearOfTheWay))
            continue;
        }
        for (const Piece& piece : entry.pieces) {
          auto& list = out.instances[static_cast<std::size_t>(piece.mesh)];
          list.push_back(piece.instance);
          // Changes the copy in the draw list; the kept piece stays as it was read.
          if (piece.lamp) list.back().colour[3] = glow;
        }
      }
      for (const Handle<Light>& handle : cell->lights) {
        const Light* light = handle.Get();
        if (light == nullptr || !light->Shining() || !light->Object().IsActiveInHierarchy())
          continue;
        const Colour c = light->Colour();
        out.lights.push_back({light->Object().Position(), {c.r, c.g, c.b}, light->Intensity(), 24});
      }
    }
}

std::optional<float> StaticCity::FirstBuildingHit(Vector3 from, Vector3 to) const {
  std::optional<float> first;
  // One more cell on each side, because a building is filed under its position alone and may reach
  // into the next cell.
  const int x0 = static_cast<int>(std::floor(std::min(from.x, to.x) / kCellSize)) - 1;
  const int x1 = static_cast<int>(std::floor(std::max(from.x, to.x) / kCellSize)) + 1;
  const int z0 = static_cast<int>(std::floor(std::min(from.z, to.z) / kCellSize)) - 1;
  const int z1 = static_cast<int>(std::floor(std::max(from.z, to.z) / kCellSize)) + 1;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const Cell* cell = Find(x, z);
      if (cell == nullptr) continue;
      for (const Building& b : cell->buildings) {
        const SceneObject* o = b.object.Get();
        if (o == nullptr || !o->IsActiveInHierarchy()) continue;
        // The way in the box's unit space, clipped by its slabs.
        const Vector3 p = b.inverse.TransformPoint(from);
        // Both ends go through the same transform, which keeps fractions along the way, so t needs
        // no converting back to world space.
        const Vector3 d = b.inverse.TransformPoint(to) - p;
        float t0 = 0, t1 = 1;
        const float ps[3] = {p.x, p.y, p.z}, ds[3] = {d.x, d.y, d.z};
        bool miss = false;
        for (int i = 0; i < 3 && !miss; ++i) {
          // A way parallel to these two faces never crosses them: it misses if it runs outside
          // them, and otherwise this axis sets no limit.
          if (std::abs(ds[i]) < 1e-6f) {
            miss = ps[i] < -0.5f || ps[i] > 0.5f;
            continue;
          }
          float a = (-0.5f - ps[i]) / ds[i], c = (0.5f - ps[i]) / ds[i];
          if (a > c) std::swap(a, c);
          // t0 is the last entry and t1 the first exit over the axes so far. Going from -1 to 1
          // enters at 0.25 and leaves at 0.75; an entry after the exit is a miss. A start inside
          // the building gives 0.
          t0 = std::max(t0, a);
          t1 = std::min(t1, c);
          miss = t0 > t1;
        }
        if (!miss && (!first || t0 < *first)) first = t0;
      }
    }
  return first;
}

}  // namespace police::render
