/*
 * Keeps streets as an undirected graph and answers position and path questions on it. Junctions
 * and roads are known by their index in two vectors, and roads_at_ runs parallel to the junctions
 * with the road ids of each. AddJunction and AddRoad keep the three in step, and BuildGrid goes
 * through them. Route snaps both its ends with NearestRoadPoint before it searches from junction
 * to junction.
 */
#include "content/road_network.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace police {
namespace {

float GroundDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// A road's frame on the ground: unit direction from a to b and the length.
struct Frame {
  float dx = 0, dz = 1, length = 0;
};

Frame FrameOf(Vector3 a, Vector3 b) {
  Frame f;
  const float x = b.x - a.x;
  const float z = b.z - a.z;
  f.length = std::sqrt(x * x + z * z);
  // Below this length the default direction (0, 1) stays, which avoids a division by zero;
  // IsOnRoad then treats such a road as a square of its width.
  if (f.length > 1e-6f) {
    f.dx = x / f.length;
    f.dz = z / f.length;
  }
  return f;
}

}  // namespace

void RoadNetwork::Clear() {
  junctions_.clear();
  roads_.clear();
  roads_at_.clear();
  columns_ = 0;
  rows_ = 0;
}

void RoadNetwork::BuildGrid(int columns, int rows, float spacing, float roadWidth, Vector3 origin) {
  Clear();
  if (columns <= 0 || rows <= 0) return;
  junctions_.reserve(static_cast<std::size_t>(columns * rows));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      AddJunction(origin + Vector3{static_cast<float>(column) * spacing, 0,
                                   static_cast<float>(row) * spacing});
  // The junctions must exist first, because AddRoad refuses unknown ids. With 3 columns and 2
  // rows, junction 0 gets road 0 to junction 1 and road 1 to junction 3.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int id = row * columns + column;
      if (column + 1 < columns) AddRoad(id, id + 1, roadWidth);
      if (row + 1 < rows) AddRoad(id, id + columns, roadWidth);
    }
  // Set last, since Clear zeroed them; a refused size therefore leaves an empty 0 x 0 grid.
  columns_ = columns;
  rows_ = rows;
}

int RoadNetwork::AddJunction(Vector3 position) {
  const int id = static_cast<int>(junctions_.size());
  junctions_.push_back(Junction{id, position});
  // Each junction needs its own list, even an empty one, or AddRoad and Route would index past the
  // end.
  roads_at_.emplace_back();
  return id;
}

int RoadNetwork::AddRoad(int a, int b, float width) {
  const int count = static_cast<int>(junctions_.size());
  // The form !(width > 0) also turns away NaN, which width <= 0 would let through.
  if (a < 0 || b < 0 || a >= count || b >= count || a == b || !(width > 0)) return -1;
  const int id = static_cast<int>(roads_.size());
  roads_.push_back(Road{a, b, width});
  roads_at_[a].push_back(id);
  roads_at_[b].push_back(id);
  return id;
}

int RoadNetwork::RoadBetween(int a, int b) const {
  if (a < 0 || a >= static_cast<int>(junctions_.size())) return -1;
  for (int road : roads_at_[a]) {
    const Road& r = roads_[road];
    if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) return road;
  }
  return -1;
}

int RoadNetwork::JunctionId(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return -1;
  return row * columns_ + column;
}

Vector3 RoadNetwork::PointOnRoad(int road, float t) const {
  const Road& r = roads_[road];
  return Lerp(junctions_[r.a].position, junctions_[r.b].position, std::clamp(t, 0.0f, 1.0f));
}

int RoadNetwork::NearestJunction(Vector3 point) const {
  int best = -1;
  float best_distance = std::numeric_limits<float>::infinity();
  for (const Junction& j : junctions_) {
    const float d = GroundDistance(point, j.position);
    if (d < best_distance) {
      best_distance = d;
      best = j.id;
    }
  }
  return best;
}

RoadNetwork::RoadLocation RoadNetwork::NearestRoadPoint(Vector3 point) const {
  RoadLocation best;
  best.distance = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < roads_.size(); ++i) {
    const Vector3 a = junctions_[roads_[i].a].position;
    const Vector3 b = junctions_[roads_[i].b].position;
    const Frame f = FrameOf(a, b);
    float t = 0;
    if (f.length > 1e-6f) {
      // Projection onto the centre line: on a 100 m road, a point 130 m along gives 1.3, clamped
      // to t = 1, the end at b.
      const float along = (point.x - a.x) * f.dx + (point.z - a.z) * f.dz;
      t = std::clamp(along / f.length, 0.0f, 1.0f);
    }
    const Vector3 p = Lerp(a, b, t);
    const float d = GroundDistance(point, p);
    if (d < best.distance) best = RoadLocation{static_cast<int>(i), t, p, d};
  }
  if (best.road < 0) best.distance = 0;
  return best;
}

bool RoadNetwork::IsOnRoad(Vector3 point) const {
  for (const Road& r : roads_) {
    const Vector3 a = junctions_[r.a].position;
    const Frame f = FrameOf(a, junctions_[r.b].position);
    const float px = point.x - a.x;
    const float pz = point.z - a.z;
    const float along = px * f.dx + pz * f.dz;
    const float across = px * f.dz - pz * f.dx;
    const float half = r.width * 0.5f;
    // For a 12 m wide road from (0, 0) to (100, 0) in x and z, the point (103, 5) has along 103
    // and across -5; with half = 6 both fit, so it is on the road.
    if (along >= -half && along <= f.length + half && std::abs(across) <= half) return true;
  }
  return false;
}

std::vector<Vector3> RoadNetwork::Route(Vector3 from, Vector3 to) const {
  const RoadLocation start = NearestRoadPoint(from);
  const RoadLocation goal = NearestRoadPoint(to);
  if (start.road < 0) return {};
  std::vector<Vector3> route{start.point};
  const auto append = [&route](Vector3 p) {
    // Drops a point that repeats the last one, as when the start lies on a junction; height counts
    // too, so a purely vertical step is kept.
    if (GroundDistance(route.back(), p) > 1e-4f || std::abs(route.back().y - p.y) > 1e-4f)
      route.push_back(p);
  };
  // Along one road the straight way is the shortest.
  if (start.road == goal.road) {
    append(goal.point);
    return route;
  }

  // Dijkstra over the junctions, seeded with the two ends of the start's road.
  const std::size_t n = junctions_.size();
  constexpr float kFar = std::numeric_limits<float>::infinity();
  std::vector<float> dist(n, kFar);
  std::vector<int> previous(n, -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  // A start 30 m along a 100 m road seeds its ends with 30 and 70.
  for (int end : {roads_[start.road].a, roads_[start.road].b}) {
    const float d = GroundDistance(start.point, junctions_[end].position);
    if (d < dist[end]) {
      dist[end] = d;
      open.push({d, end});
    }
  }
  while (!open.empty()) {
    const auto [d, j] = open.top();
    open.pop();
    // A queued entry is not removed when a shorter way turns up, so outdated ones are skipped
    // here.
    if (d > dist[j]) continue;
    for (int road : roads_at_[j]) {
      const int next = roads_[road].a == j ? roads_[road].b : roads_[road].a;
      const float nd = d + GroundDistance(junctions_[j].position, junctions_[next].position);
      if (nd < dist[next]) {
        dist[next] = nd;
        previous[next] = j;
        open.push({nd, next});
      }
    }
  }

  int last = -1;
  float best = kFar;
  for (int end : {roads_[goal.road].a, roads_[goal.road].b}) {
    // Unreached ends are at infinity, which is not below best, so last stays -1 when the two roads
    // are not connected.
    const float d = dist[end] + GroundDistance(junctions_[end].position, goal.point);
    if (d < best) {
      best = d;
      last = end;
    }
  }
  if (last < 0) return {};
  std::vector<int> passed;
  // The seeds have previous -1, which ends the walk back from the goal; the list is then read in
  // reverse.
  for (int j = last; j >= 0; j = previous[j]) passed.push_back(j);
  for (auto it = passed.rbegin(); it != passed.rend(); ++it) append(junctions_[*it].position);
  append(goal.point);
  return route;
}

float RouteLength(const std::vector<Vector3>& route) {
  float length = 0;
  for (std::size_t i = 1; i < route.size(); ++i) length += GroundDistance(route[i - 1], route[i]);
  return length;
}

}  // namespace police
