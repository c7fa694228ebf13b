// The chase missions on the city's streets: a checkpoint chain around the block beside the
// mission's zone, a suspect car to follow to its finish line, and a getaway car to ram.
//
// Everything a mission switches on sits under its root. The root and the objects that must run
// from the start (the first checkpoint, the cars) are switched on at the start; the later
// checkpoints are briefing objects, so the start switches them off again and a replay never
// finds one left on by an earlier, lost run.
#include "content/checkpoints_mission.h"

#include <algorithm>
#include <set>
#include <string>

#include "content/city_builder.h"
#include "content/mission_builders.h"
#include "content/mission_catalogue.h"
#include "content/scene_widgets.h"
#include "gameplay/mission_manager.h"
#include "gameplay/target_distance_handler.h"
#include "objectives/ai_reach_checkpoint.h"
#include "objectives/ai_vehicle_car_handler.h"
#include "objectives/checkpoint_handler.h"
#include "objectives/follow_mission_handler.h"
#include "objectives/health_damage_source.h"
#include "objectives/health_manager.h"
#include "objectives/vehicle_start_spot.h"
#include "platform/physics.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "platform/world.h"

namespace police {

namespace {

// The number of entries in the spots array of BuildCheckpointsMission, so the two change together.
// Indices run from 0 to 4, and index 4 becomes the last checkpoint.
constexpr int kCheckpointCount = 5;
// Volumes span the road (12 m) whichever lane a car takes.
constexpr Vector3 kStreetVolume{14.0f, 4.0f, 14.0f};
// Half of the street volume's 4 m height. StreetVolume raises its object by this much, so a box
// centred on the object reaches from the road up to 4 m.
constexpr float kVolumeHeight = 2.0f;
constexpr Vector3 kCarSize{1.9f, 1.5f, 4.6f};
constexpr float kCarMass = 1400.0f;
constexpr float kCarTopSpeed = 120.0f;
// Metres ahead of the zone, along its street, where the computer-driven cars wait.
constexpr float kSuspectLead = 25.0f;
// Metres from the middle of the street a -> b. The builder divides it by the street's length, so
// the street has to be longer than 60 m for the car to start short of junction b.
constexpr float kGetawayLead = 30.0f;
constexpr float kSuspectCruise = 40.0f;
constexpr float kGetawayCruise = 45.0f;
// Rams at the closing speed of a chase (5 to 10 m/s) take 25 to 50 of the getaway car's 100.
constexpr float kGetawayDamageMultiplier = 5.0f;

// The block beside the zone's street, as the junctions around it: the street a -> b passes the
// zone, b -> b2 and a2 -> a are the cross streets and b2 -> a2 the far side.
struct BlockLoop {
  // Indices into the network's Junctions(); -1 means not set. The order a, b, b2, a2 is also the
  // driving order round the block, and both computer-driven routes rely on it.
  int a = -1;
  int b = -1;
  int b2 = -1;
  int a2 = -1;
};

// Drops the height, so directions and lengths taken from the result lie in the ground plane.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Takes the road nearest to the zone as a -> b, in the road's own order of ends, then looks for
// the two far junctions on the side where the open ground lies. That side needs a block: without
// one, the nearest junction may be a or b again and the loop has no far side.
BlockLoop LoopBesideZone(const MissionSite& site) {
  const RoadNetwork& roads = *site.roads;
  const RoadNetwork::Road& road = roads.Roads()[roads.NearestRoadPoint(site.zone).road];
  const Vector3 pa = roads.Junctions()[road.a].position;
  const Vector3 pb = roads.Junctions()[road.b].position;
  const Vector3 along = Flat(pb - pa).Normalized();
  Vector3 side = Flat(site.open_ground - site.zone);
  // Removes the part of the offset that runs along the street, which leaves the part square to it.
  // With along (1, 0, 0) and an offset of (3, 0, 4), the dot product is 3 and (0, 0, 4) remains,
  // so across becomes (0, 0, 1).
  side = side - along * Dot(side, along);
  // Open ground in line with the street leaves nothing to normalize, so the right-hand side of a
  // -> b is taken, the same right that RoadPoint uses.
  const Vector3 across = side.Length() > 1e-3f ? side.Normalized() : Vector3{along.z, 0, -along.x};
  // The far junctions are sought one street length away, which fits square blocks; NearestJunction
  // then snaps each point to a real junction.
  const float spacing = Distance(Flat(pa), Flat(pb));
  return {road.a, road.b, roads.NearestJunction(pb + across * spacing),
          roads.NearestJunction(pa + across * spacing)};
}

Vector3 JunctionAt(const MissionSite& site, int junction) {
  return site.roads->Junctions()[junction].position;
}

// Makes a box that senses cars without stopping them. `at` is a point on the road surface, and the
// new object is returned so that the caller can switch it off, tag it or add a handler.
SceneObject& StreetVolume(World& w, const char* name, SceneObject& parent, Vector3 at) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.Position(at + Vector3{0, kVolumeHeight, 0});
  auto& volume = o.Add<Collider>();
  volume.Box(kStreetVolume);
  volume.Trigger(true);
  return o;
}

// Points at the car and its Vehicle, both created in the world by BuildComputerCar; this struct
// owns neither.
struct ComputerCar {
  SceneObject* object = nullptr;
  Vehicle* vehicle = nullptr;
};

// A computer-driven car on a waypoint route that starts from `spot` heading along `heading`,
// put back there each time it is switched on.
ComputerCar BuildComputerCar(World& w, SceneObject& root, const std::string& name, Vector3 spot,
                             Quaternion heading, const std::vector<Vector3>& route, bool loop,
                             float cruiseKmh) {
  // The spot is an object of its own because the car drives away from where it was built and needs
  // a fixed place to return to. It is raised by half the car's height, 0.75 m, so the body starts
  // on the road and not halfway into it.
  SceneObject& start = w.CreateObject(name + "StartSpot", &root);
  start.Position(spot + Vector3{0, kCarSize.y / 2, 0});
  start.Rotation(heading);
  // The waypoints hang under the route object, beside the car and not below it; as children of the
  // car they would move along with it.
  SceneObject& path = w.CreateObject(name + "Route", &root);

  SceneObject& car = w.CreateObject(name, &root);
  car.Position(start.Position());
  car.Rotation(heading);
  auto& body = car.Add<RigidBody>();
  body.Mass(kCarMass);
  body.Drag(AIVehicleCarHandler::kDrivingDrag);
  car.Add<Collider>().Box(kCarSize);
  Vehicle& vehicle = car.Add<Vehicle>();
  vehicle.TopSpeed(kCarTopSpeed);
  vehicle.StopEngine();
  auto& driver = car.Add<VehicleComputerDriver>();
  for (std::size_t i = 0; i < route.size(); ++i) {
    SceneObject& waypoint = w.CreateObject("Waypoint" + std::to_string(i), &path);
    waypoint.Position(route[i]);
    driver.AddWaypoint(waypoint);
  }
  driver.Loop(loop);
  driver.CruiseSpeed(cruiseKmh);
  car.Add<VehicleStartSpot>().StartSpot = start;
  auto& starter = car.Add<AIVehicleCarHandler>();
  // An index into the waypoints added above, so the route must not be empty: CheckComputerCars
  // reports a start index outside it.
  starter.StartWayPoint = 0;
  starter.vehicleController = vehicle;
  return {&car, &vehicle};
}

// The distance read-out and closeness bar of a follow watch.
TargetDistanceHandler& AddDistanceWatch(World& w, SceneObject& car, SceneObject& hud) {
  // The watch sits on the car it watches, and the content check looks for it there: on the object
  // that also carries AIReachCheckpoint or HealthManager. The label and bar go under `hud`, which
  // the builders place below the mission's root so that they switch with it.
  auto& watch = car.Add<TargetDistanceHandler>();
  watch.Target = car;
  watch.DistanceText = w.CreateObject("DistanceLabel", &hud).Add<TextLabel>();
  FillImage& bar =
      widgets::Caption(w, w.CreateObject("DistanceBar", &hud).Add<FillImage>(), "Distance");
  bar.Picture("distance_bar");
  watch.DistaceImage = bar;
  return watch;
}

// The damage rule lives once in the scene, outside every mission, so it holds from the start.
void EnsureDamageSource(World& w) {
  // With several pursuit missions, the first one built creates the source and the later ones find
  // it. CheckHealth wants exactly one in a scene that has health.
  if (!w.FindAll<HealthDamageSource>().empty()) return;
  w.CreateObject("HealthDamageSource").Add<HealthDamageSource>();
}

}  // namespace

// Places five volumes round the block, links each to the next and fills in the mission's switch
// lists. The first and fifth both stand on the street a -> b, at base fractions 0.85 and 0.25, so
// the chain goes once round and ends on the street where it began.
void BuildCheckpointsMission(World& w, const MissionSite& site, MissionInfo& info) {
  const BlockLoop loop = LoopBesideZone(site);
  const RoadNetwork& roads = *site.roads;
  // Ahead along the zone's street, round the block, and back along the zone's street.
  const Vector3 spots[kCheckpointCount] = {RoadPoint(roads, loop.a, loop.b, Shifted(site, 0.85f)),
                                           RoadPoint(roads, loop.b, loop.b2, Shifted(site, 0.5f)),
                                           RoadPoint(roads, loop.b2, loop.a2, Shifted(site, 0.5f)),
                                           RoadPoint(roads, loop.a2, loop.a, Shifted(site, 0.5f)),
                                           RoadPoint(roads, loop.a, loop.b, Shifted(site, 0.25f))};
  SceneObject* checkpoints[kCheckpointCount] = {};
  for (int i = 0; i < kCheckpointCount; ++i) {
    const std::string name = "Checkpoint_" + std::to_string(i);
    checkpoints[i] = &StreetVolume(w, name.c_str(), *site.root, spots[i]);
    // All five start switched off, the first included; from here on only the mission's lists
    // switch them on.
    checkpoints[i]->Deactivate();
  }
  // A second pass, because each link needs the next checkpoint to exist already. Index 4 is marked
  // last and gets no link, which also keeps i + 1 inside the array.
  for (int i = 0; i < kCheckpointCount; ++i) {
    auto& handler = checkpoints[i]->Add<CheckpointHandler>();
    handler.IsLastCheckpoint = i + 1 == kCheckpointCount;
    if (!handler.IsLastCheckpoint) handler.NextCheckpoint = checkpoints[i + 1];
  }
  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.EnableObjectsOnMissionStart.push_back(checkpoints[0]);
  // Starts at 1 because checkpoint 0 belongs to the start list alone. CheckCheckpointMission
  // reports a mission that has further checkpoints in its start list.
  for (int i = 1; i < kCheckpointCount; ++i)
    info.EnableMissionObjectsBeforeMissionStart.push_back(checkpoints[i]);
  // The arrow's target, and also how the content check knows which checkpoint is the first one.
  info.FollowTarget = checkpoints[0];
}

// The suspect sets off on a -> b ahead of the street's middle, drives round the block once and
// crosses a finish volume halfway along a2 -> a.
void BuildFollowMission(World& w, const MissionSite& site, MissionInfo& info) {
  const BlockLoop loop = LoopBesideZone(site);
  const RoadNetwork& roads = *site.roads;
  const float spacing = Distance(JunctionAt(site, loop.a), JunctionAt(site, loop.b));
  // 0.5 is the middle of the street, and the division turns metres into a fraction of its length.
  // On a 100 m street this gives 0.5 + 25 / 100 = 0.75.
  const Vector3 start = RoadPoint(roads, loop.a, loop.b, 0.5f + kSuspectLead / spacing);
  const Vector3 finish = RoadPoint(roads, loop.a2, loop.a, 0.5f);
  // The route goes on past the finish to 0.8 of the street, so the car drives through the volume
  // instead of ending its route inside it. On a 100 m street that is 30 m beyond the finish, while
  // the volume reaches only 7 m from its centre.
  const std::vector<Vector3> route = {JunctionAt(site, loop.b), JunctionAt(site, loop.b2),
                                      JunctionAt(site, loop.a2), finish,
                                      RoadPoint(roads, loop.a2, loop.a, 0.8f)};
  const ComputerCar car =
      BuildComputerCar(w, *site.root, "SuspectCar", start, RoadHeading(roads, loop.a, loop.b),
                       route, false, kSuspectCruise);
  // Needs a rigid body and a distance watch on the same object. BuildComputerCar has added the
  // first, and AddDistanceWatch adds the second below.
  car.object->Add<AIReachCheckpoint>();
  SceneObject& hud = w.CreateObject("FollowHud", site.root);
  AddDistanceWatch(w, *car.object, hud);
  // The content check recognises the finish by this tag on a trigger volume; the object's name
  // plays no part there.
  StreetVolume(w, "FinishLine", *site.root, finish).Tag(AIReachCheckpoint::kFinishLineTag);

  // The root alone is enough: the car, its read-outs and the finish line are all below it.
  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.FollowTarget = *car.object;
}

// Like the follow mission, but the car laps the block without end and carries health, and the
// mission is won when that health runs out.
void BuildPursuitMission(World& w, const MissionSite& site, MissionInfo& info) {
  EnsureDamageSource(w);
  const BlockLoop loop = LoopBesideZone(site);
  const RoadNetwork& roads = *site.roads;
  const float spacing = Distance(JunctionAt(site, loop.a), JunctionAt(site, loop.b));
  // On a 100 m street this is 0.5 + 30 / 100 = 0.8, already heading for b, the first waypoint. The
  // route closes at a, so the next lap takes the whole street a -> b.
  const Vector3 start = RoadPoint(roads, loop.a, loop.b, 0.5f + kGetawayLead / spacing);
  // Laps of the block until it is stopped.
  const std::vector<Vector3> route = {JunctionAt(site, loop.b), JunctionAt(site, loop.b2),
                                      JunctionAt(site, loop.a2), JunctionAt(site, loop.a)};
  const ComputerCar car =
      BuildComputerCar(w, *site.root, "GetawayCar", start, RoadHeading(roads, loop.a, loop.b),
                       route, true, kGetawayCruise);
  car.vehicle->DamageMultiplier(kGetawayDamageMultiplier);
  SceneObject& hud = w.CreateObject("PursuitHud", site.root);
  TargetDistanceHandler& watch = AddDistanceWatch(w, *car.object, hud);

  // Health goes on the car itself, beside its watch; CheckPursuitMission reports a car with health
  // whose watch is elsewhere.
  auto& health = car.object->Add<HealthManager>();
  FillImage& bar =
      widgets::Caption(w, w.CreateObject("HealthBar", &hud).Add<FillImage>(), "Getaway car");
  bar.Picture("health_bar");
  health.HealthBar = bar;
  health.HealthPercentageText = w.CreateObject("HealthLabel", &hud).Add<TextLabel>();

  // Stopping it wins: the watch stands down first, then the win is reported and the car's
  // engine dies.
  auto& objective = w.CreateObject("PursuitObjective", site.root).Add<FollowMissionHandler>();
  // Bound to the win and not to the death, so the engine stops as a result of the mission being
  // completed.
  objective.OnMissionCompelte.Add(*car.vehicle, Vehicle::kStopEngine);
  health.OnDeath.Add(watch, std::string(TargetDistanceHandler::kSetMissionCompleteTrue));
  // Added after the watch's call on purpose. The content check sees that both calls are bound but
  // not in which order, so a swap here would go unreported.
  health.OnDeath.Add(objective, std::string(FollowMissionHandler::kMissionComplete));

  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.FollowTarget = *car.object;
}

// ---- The content check ----

namespace {

// Collects every fault instead of stopping at the first. The first three passes look at the whole
// scene, whichever mission an object belongs to; the last one looks at what each chase mission
// switches on.
class ChaseCheck {
 public:
  explicit ChaseCheck(const World& world) : world_(world) {}

  std::vector<std::string> Run() {
    CheckChains();
    CheckComputerCars();
    CheckHealth();
    CheckMissions();
    // Hands the list over and leaves the member moved from, so a check object is meant for one
    // run.
    return std::move(faults_);
  }

 private:
  void Fault(std::string line) { faults_.push_back(std::move(line)); }
  static std::string Named(const SceneObject& o) { return "\"" + o.Name() + "\""; }

  // Walks the chain from every checkpoint, not just from the first of a mission. A chain 0 -> 1 ->
  // 2 -> 1 is therefore reported three times, once for each start. The walk ends at a last
  // checkpoint without looking at its NextCheckpoint.
  void CheckChains() {
    for (CheckpointHandler* start : world_.FindAll<CheckpointHandler>()) {
      const std::string where = "checkpoint " + Named(start->Object());
      if (auto* volume = start->Object().Component<Collider>(); !volume || !volume->IsTrigger())
        Fault(where + " has no trigger volume");
      std::set<const CheckpointHandler*> seen;
      const CheckpointHandler* at = start;
      while (at != nullptr && !at->IsLastCheckpoint) {
        // The insert fails when this walk has already met the checkpoint; without the break, a
        // circle would keep the loop going forever.
        if (!seen.insert(at).second) {
          Fault(where + ": its chain runs in a circle");
          break;
        }
        // A missing NextCheckpoint is a wiring fault of the checkpoint itself.
        const SceneObject* next = at->NextCheckpoint.Get();
        if (next == nullptr) break;
        at = next->Component<CheckpointHandler>();
        if (at == nullptr) Fault(where + ": NextCheckpoint " + Named(*next) + " is no checkpoint");
      }
    }
  }

  void CheckComputerCars() {
    for (AIVehicleCarHandler* car : world_.FindAll<AIVehicleCarHandler>()) {
      const SceneObject& o = car->Object();
      const std::string where = "computer-driven car " + Named(o);
      if (o.Component<RigidBody>() == nullptr) Fault(where + " has no rigid body");
      const auto* driver = o.Component<VehicleComputerDriver>();
      if (driver == nullptr) {
        Fault(where + " has no computer driver");
      } else {
        const int size = static_cast<int>(driver->Route().size());
        if (size == 0) Fault(where + " has an empty route");
        // Valid indices for a route of five are 0 to 4. An empty route gives two faults, since
        // even index 0 is then out of range.
        if (car->StartWayPoint < 0 || car->StartWayPoint >= size)
          Fault(where + " has StartWayPoint " + std::to_string(car->StartWayPoint) +
                ", not a waypoint of its route");
        for (const Handle<SceneObject>& waypoint : driver->Route())
          if (!waypoint) Fault(where + " has an empty waypoint");
      }
    }
    for (AIReachCheckpoint* finish : world_.FindAll<AIReachCheckpoint>()) {
      const SceneObject& o = finish->Object();
      const std::string where = "finish-line car " + Named(o);
      if (o.Component<RigidBody>() == nullptr) Fault(where + " has no rigid body");
      if (o.Component<TargetDistanceHandler>() == nullptr) Fault(where + " has no distance watch");
    }
  }

  void CheckHealth() {
    const auto healths = world_.FindAll<HealthManager>();
    const std::size_t sources = world_.FindAll<HealthDamageSource>().size();
    // No source and two sources are both faults. A scene without any health passes whatever the
    // number.
    if (!healths.empty() && sources != 1)
      Fault("the scene has " + std::to_string(sources) + " damage sources, not 1");
  }

  // What each chase mission of the catalogue must switch on.
  void CheckMissions() {
    // A scene without a mission manager is not a fault here; the mission checks are just skipped.
    const auto* missions = FindMissionManager();
    if (missions == nullptr) return;
    const auto catalogue = MissionCatalogue();
    // Missions and catalogue entries are paired by index, so both must be in the same order. The
    // loop stops at the shorter list and does not report a difference in length.
    for (std::size_t i = 0; i < missions->Missions.size() && i < catalogue.size(); ++i) {
      const MissionInfo& m = missions->Missions[i];
      const std::string where = "mission " + std::to_string(i) + " (" + m.MissionTitle + ")";
      // There is no default label, so a compiler can warn when a new objective kind is not handled
      // here.
      switch (catalogue[i].objective) {
        case ObjectiveKind::Checkpoints:
          CheckCheckpointMission(m, where);
          break;
        case ObjectiveKind::Follow:
          CheckFollowMission(m, where);
          break;
        case ObjectiveKind::Pursuit:
          CheckPursuitMission(m, where);
          break;
        case ObjectiveKind::Collectables:
        case ObjectiveKind::SpeedTrap:
        case ObjectiveKind::BankRobbers:
        case ObjectiveKind::Animals:
        case ObjectiveKind::Boxes:
        case ObjectiveKind::Stones:
          break;  // checked by the file of its own family
      }
    }
  }

  const MissionManager* FindMissionManager() const {
    const auto all = world_.FindAll<MissionManager>();
    return all.empty() ? nullptr : all.front();
  }

  // The behaviours of type T on the objects the mission switches on, and below them.
  template <class T>
  static std::vector<T*> InMission(const MissionInfo& m) {
    // An object can be reached more than once: the checkpoint mission lists its root and also each
    // checkpoint below it. The search in `out` keeps each behaviour once, so no fault is repeated
    // for it. Empty entries are skipped.
    std::vector<T*> out;
    for (const auto* list : {&m.EnableMissionObjects, &m.EnableObjectsOnMissionStart,
                             &m.EnableMissionObjectsBeforeMissionStart})
      for (const Handle<SceneObject>& entry : *list)
        if (entry)
          for (T* t : entry->ComponentsInDescendants<T>(true))
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
  }

  // Looks for the object itself in the list and ignores its ancestors. The checkpoint check needs
  // this: the root is in the start list, so counting ancestors would make all five checkpoints
  // look switched on at the start.
  static bool StartsOn(const MissionInfo& m, const SceneObject& o) {
    for (const Handle<SceneObject>& entry : m.EnableObjectsOnMissionStart)
      if (entry == &o) return true;
    return false;
  }

  // Switched on at the start, itself or through an ancestor.
  static bool RunsFromStart(const MissionInfo& m, const SceneObject& o) {
    // Begins with the object itself and climbs to the top, so a car passes when only its mission's
    // root is in the start list.
    for (const SceneObject* at = &o; at != nullptr; at = at->Parent())
      if (StartsOn(m, *at)) return true;
    return false;
  }

  // A distance watch switched on for the briefing could fail the mission before it starts.
  void CheckWatchesWaitForTheStart(const MissionInfo& m, const std::string& where) {
    // Reads only the two lists that act before the start. A watch anywhere below an entry counts,
    // so putting a follow or pursuit root in either list is reported.
    for (const auto* list : {&m.EnableMissionObjects, &m.EnableMissionObjectsBeforeMissionStart})
      for (const Handle<SceneObject>& entry : *list)
        if (entry && !entry->ComponentsInDescendants<TargetDistanceHandler>(true).empty())
          Fault(where + ": a distance watch is switched on for the briefing");
  }

  // Returns early where the later tests would have nothing to work on: with no checkpoints, or
  // with an arrow target that is empty or not a checkpoint, which the test of the start list then
  // dereferences.
  void CheckCheckpointMission(const MissionInfo& m, const std::string& where) {
    const auto checkpoints = InMission<CheckpointHandler>(m);
    if (checkpoints.empty()) return Fault(where + " has no checkpoints");
    if (std::none_of(checkpoints.begin(), checkpoints.end(),
                     [](const CheckpointHandler* c) { return c->IsLastCheckpoint; }))
      Fault(where + " has no last checkpoint");
    const SceneObject* first = m.FollowTarget.Get();
    if (first == nullptr || first->Component<CheckpointHandler>() == nullptr)
      return Fault(where + " does not point the arrow at a checkpoint");
    if (!StartsOn(m, *first))
      Fault(where + ": its first checkpoint is not switched on at the start");
    // Every checkpoint besides the first that is itself in the start list gives a fault of its
    // own.
    for (const CheckpointHandler* c : checkpoints)
      if (&c->Object() != first && StartsOn(m, c->Object()))
        Fault(where + ": more than one checkpoint is switched on at the start");
  }

  void CheckFollowMission(const MissionInfo& m, const std::string& where) {
    const auto cars = InMission<AIReachCheckpoint>(m);
    if (cars.empty()) return Fault(where + " has no car that reaches a finish line");
    if (InMission<AIVehicleCarHandler>(m).empty()) Fault(where + " has no car that is started");
    // One volume must be both a trigger and tagged; a solid tagged box beside an untagged trigger
    // does not count.
    bool finish = false;
    for (const Collider* volume : InMission<Collider>(m))
      finish =
          finish || (volume->IsTrigger() && volume->Tag() == AIReachCheckpoint::kFinishLineTag);
    if (!finish) Fault(where + " has no \"FinishLine\" volume");
    for (const AIReachCheckpoint* car : cars)
      if (!RunsFromStart(m, car->Object()))
        Fault(where + ": its car is not switched on at the start");
    CheckWatchesWaitForTheStart(m, where);
  }

  void CheckPursuitMission(const MissionInfo& m, const std::string& where) {
    const auto healths = InMission<HealthManager>(m);
    if (healths.empty()) return Fault(where + " has no car with health");
    if (InMission<AIVehicleCarHandler>(m).empty()) Fault(where + " has no car that is started");
    for (const HealthManager* health : healths) {
      // Both flags start afresh for each car with health, so one car's bindings cannot cover for
      // another's. Calls are matched by operation name, not by the object they are bound to.
      bool stands_down = false;
      bool wins = false;
      for (const BoundCall& call : health->OnDeath.Calls()) {
        stands_down =
            stands_down || call.operation == TargetDistanceHandler::kSetMissionCompleteTrue;
        wins = wins || call.operation == FollowMissionHandler::kMissionComplete;
      }
      if (!stands_down) Fault(where + ": the car's death does not stop its distance watch");
      if (!wins) Fault(where + ": the car's death does not win the mission");
      if (health->Object().Component<TargetDistanceHandler>() == nullptr)
        Fault(where + ": the car with health has no distance watch");
      if (!RunsFromStart(m, health->Object()))
        Fault(where + ": its car is not switched on at the start");
    }
    CheckWatchesWaitForTheStart(m, where);
  }

  // Held by reference, so the world must outlive the check. CheckChaseMissions uses a temporary
  // that is gone when the call returns.
  const World& world_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckChaseMissions(const World& world) { return ChaseCheck(world).Run(); }

}  // namespace police
