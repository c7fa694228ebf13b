#pragma once
// How the scene tests play the gameplay scene: into the car, into a mission's zone without
// opening another mission's briefing on the way, and after a computer-driven car.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "content/gameplay_scene.h"
#include "content/road_network.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/health_manager.h"
#include "platform/math.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "platform/world.h"
#include "tests/support/test_driver.h"

namespace police::testing {

inline Vector3 RouteFlat(Vector3 v) { return {v.x, 0, v.z}; }

// The shortest way along the roads from `from` to `to` that keeps off every road holding one of
// `avoid` (the other missions' zones, which would open their own briefing): the junctions to pass,
// then `to`.
inline std::vector<Vector3> RouteAvoiding(const RoadNetwork& roads, Vector3 from, Vector3 to,
                                          const std::vector<Vector3>& avoid) {
  std::vector<bool> blocked(roads.Roads().size(), false);
  for (Vector3 p : avoid) blocked[static_cast<std::size_t>(roads.NearestRoadPoint(p).road)] = true;
  const int start = roads.NearestRoadPoint(from).road;
  const int goal = roads.NearestRoadPoint(to).road;
  if (start == goal) return {to};
  const std::size_t n = roads.Junctions().size();
  const float kFar = std::numeric_limits<float>::max();
  std::vector<float> dist(n, kFar);
  std::vector<int> previous(n, -1);
  std::vector<bool> done(n, false);
  auto at = [&](int j) { return roads.Junctions()[static_cast<std::size_t>(j)].position; };
  for (int j : {roads.Roads()[start].a, roads.Roads()[start].b})
    dist[j] = RouteFlat(at(j) - from).Length();
  for (;;) {
    int best = -1;
    for (std::size_t j = 0; j < n; ++j)
      if (!done[j] && dist[j] < kFar && (best < 0 || dist[j] < dist[best]))
        best = static_cast<int>(j);
    if (best < 0) break;
    done[best] = true;
    for (int r : roads.RoadsAt(best)) {
      if (blocked[r]) continue;
      const RoadNetwork::Road& road = roads.Roads()[r];
      const int other = road.a == best ? road.b : road.a;
      const float d = dist[best] + RouteFlat(at(other) - at(best)).Length();
      if (d < dist[other]) {
        dist[other] = d;
        previous[other] = best;
      }
    }
  }
  int last = -1;
  float bestTotal = kFar;
  for (int j : {roads.Roads()[goal].a, roads.Roads()[goal].b}) {
    if (dist[j] == kFar) continue;
    const float total = dist[j] + RouteFlat(to - at(j)).Length();
    if (total < bestTotal) bestTotal = total, last = j;
  }
  std::vector<Vector3> route{to};
  for (int j = last; j >= 0; j = previous[j]) route.insert(route.begin(), at(j));
  return route;
}

// Where each mission's zone stands; read while the zones are shown (a mission hides them, out of
// reach of a lookup by name).
inline std::vector<Vector3> ZonePositions(const World& world, std::size_t missions) {
  std::vector<Vector3> zones;
  for (std::size_t i = 0; i < missions; ++i)
    zones.push_back(
        world.FindObject(std::string(gameplay_scene::kZone) + std::to_string(i))->Position());
  return zones;
}

// Walks the officer up to the parked car and gets in.
inline bool GetIntoTheCar(World& world, TestDriver& driver) {
  SceneObject& officer = *world.FindObject(gameplay_scene::kOfficer);
  SceneObject& car = *VehicleGameplayHandler::Instance->CurrentPlayer;
  const SceneObject& openDoor = *GameplayManager::Instance->OpenDoor;
  return driver.WalkTo(officer, car.FindChild("DoorZone")->Position()) &&
         driver.RunUntil([&] { return openDoor.IsActive(); }, 2) && driver.Press("OpenDoor") &&
         driver.RunUntil([] { return PlayerWithCar::Instance->Driver->IsActive(); }, 5);
}

// Drives behind a computer-driven car along its route. Keeps 20 m behind it, or, to ram it,
// closes in faster than it goes and drops back after each hit.
inline bool ChaseCar(TestDriver& driver, SceneObject& target, bool ram,
                     const std::function<bool()>& done, double seconds = 150) {
  auto* route = target.Component<VehicleComputerDriver>();
  auto* targetCar = target.Component<Vehicle>();
  auto* health = target.Component<HealthManager>();
  std::vector<Vector3> path{target.Position()};
  for (const auto& w : route->Route()) path.push_back(w->Position());
  std::size_t next = 0;
  bool droppingBack = false;
  float lastHealth = health ? health->currentHealth : 0.0f;
  const bool ok = driver.RunUntil(
      [&] {
        if (done()) return true;
        Vehicle& me = *driver.Current();
        const Vector3 at = me.Object().Position();
        while (RouteFlat(path[next] - at).Length() < 8.0f) {
          next = (next + 1) % path.size();
          if (next == 0) next = 1;  // the route laps from its first waypoint
        }
        const float gap = RouteFlat(target.Position() - at).Length();
        const float theirs = targetCar->Speed();
        if (!ram) {
          const float wanted = std::clamp(theirs + (gap - 20.0f) * 2.0f, 0.0f, 80.0f);
          TestDriver::SteerTowards(me, gap < 30 ? target.Position() : path[next], wanted);
          if (gap < 12.0f) me.Brake(1);
          return false;
        }
        if (health && health->currentHealth < lastHealth) droppingBack = true;
        lastHealth = health ? health->currentHealth : 0.0f;
        if (droppingBack && gap > 16.0f) droppingBack = false;
        if (droppingBack)
          TestDriver::SteerTowards(me, target.Position(), std::max(0.0f, theirs - 20.0f));
        else if (gap < 25.0f)
          TestDriver::SteerTowards(me, target.Position(), theirs + 35.0f);
        else
          TestDriver::SteerTowards(me, path[next], 90.0f);
        return false;
      },
      seconds);
  driver.Stop();
  return ok;
}

}  // namespace police::testing
