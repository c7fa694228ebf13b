/*
 * Builds three street missions on the city's junction grid and, separately, checks a world for
 * wiring mistakes in them. Each builder finds the street under the mission's zone, steps across
 * the grid to pick nearby streets, places its trigger volumes there, and ends by registering the
 * site's root and a follow target in the MissionInfo. StreetGrid does the coordinate work and
 * needs a network laid out by BuildGrid. The check only reads the world and gathers its findings
 * as lines of text through one StreetCheck.
 */
#include "content/street_missions.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "content/city_builder.h"
#include "content/mission_builders.h"
#include "content/mission_catalogue.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/bank_robbers_handler.h"
#include "objectives/collectable_handler.h"
#include "objectives/collectable_item.h"
#include "objectives/speed_trap_handler.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "platform/world.h"
#include "world/disable_after.h"

namespace police {

namespace {

// ---- Where things go: grid coordinates of the junctions around a mission's zone ----

struct GridPoint {
  // Used both for a junction's place and for a step between junctions, so a step's parts may be
  // negative.
  int column = 0;
  int row = 0;
  GridPoint operator+(GridPoint o) const { return {column + o.column, row + o.row}; }
  GridPoint operator*(int k) const { return {column * k, row * k}; }
};

// Converts between junction ids and grid coordinates. It keeps a reference, so the network must
// outlive it, and the network must have a grid shape: with 0 columns, At would divide by zero.
class StreetGrid {
 public:
  explicit StreetGrid(const RoadNetwork& roads) : roads_(roads) {}

  // Ids run row by row: with 5 columns, junction 13 is column 3, row 2.
  GridPoint At(int junction) const {
    return {junction % roads_.Columns(), junction / roads_.Columns()};
  }
  int Id(GridPoint p) const { return roads_.JunctionId(p.column, p.row); }
  // Relies on JunctionId giving -1 outside the grid.
  bool Inside(GridPoint p) const { return Id(p) >= 0; }

  // The ends of the street a point lies on, the lower column (or row) first.
  std::pair<GridPoint, GridPoint> StreetAt(Vector3 point) const {
    // The road index is used unchecked, so the network needs at least one road; without roads it
    // would be -1.
    const RoadNetwork::Road& road = roads_.Roads()[roads_.NearestRoadPoint(point).road];
    GridPoint a = At(road.a), b = At(road.b);
    // Grid roads change only the column or only the row, so one comparison at most can be true. A
    // road from (3,2) to (2,2) comes back as (2,2), (3,2).
    if (b.column < a.column || b.row < a.row) std::swap(a, b);
    return {a, b};
  }

  // One grid step across a street (a to b): the preferred way (towards higher rows or columns, or
  // lower ones) when `steps` such steps from `from` stay in the city, the other way otherwise.
  GridPoint Across(GridPoint a, GridPoint b, GridPoint from, int steps, bool higher) const {
    // Equal rows mean the street runs along the columns, so crossing it changes the row; otherwise
    // it changes the column.
    const GridPoint up = a.row == b.row ? GridPoint{0, 1} : GridPoint{1, 0};
    const GridPoint side = higher ? up : up * -1;
    // Testing the last step is enough, since the ones before it lie between two points of a
    // rectangular grid. From row 4 of 6, three steps up would reach row 7, so the answer turns
    // down towards row 1. The opposite way is not tested, so the grid has to be large enough for
    // one of the two.
    return Inside(from + side * steps) ? side : side * -1;
  }

  Vector3 Point(GridPoint a, GridPoint b, float t, float toRight = 0) const {
    return RoadPoint(roads_, Id(a), Id(b), t, toRight);
  }
  Quaternion Heading(GridPoint a, GridPoint b) const { return RoadHeading(roads_, Id(a), Id(b)); }

 private:
  const RoadNetwork& roads_;
};

// Metres. Volumes and kerb offsets use this number and not Road::width, so it has to match the
// width the city's roads are built with.
constexpr float kRoadWidth = 12.0f;

// A trigger volume across a street, facing along it.
SceneObject& StreetVolume(World& w, const char* name, SceneObject& parent, const StreetGrid& grid,
                          GridPoint a, GridPoint b, float t, float along) {
  SceneObject& o = w.CreateObject(name, &parent);
  // The lift is half the box's 3 m height, so the volume stands on the road instead of sinking
  // halfway into it.
  o.Position(grid.Point(a, b, t) + Vector3{0, 1.5f, 0});
  o.Rotation(grid.Heading(a, b));
  auto& volume = o.Add<Collider>();
  volume.Box({kRoadWidth, 3.0f, along});
  volume.Trigger(true);
  return o;
}

AnimationState ClipState(std::string name, double length, bool looping) {
  AnimationState state;
  state.name = std::move(name);
  state.length = length;
  state.looping = looping;
  return state;
}

// A character standing at a spot, facing a point, with its own animation.
SceneObject& Figure(World& w, std::string name, SceneObject& parent, Vector3 at, Vector3 facing,
                    std::initializer_list<AnimationState> states) {
  SceneObject& o = w.CreateObject(std::move(name), &parent);
  o.Position(at);
  // The target takes the figure's own height, so the figure turns without tilting up or down.
  o.TurnToFace({facing.x, at.y, facing.z});
  auto& machine = o.Add<AnimationStateMachine>();
  for (const AnimationState& s : states) machine.AddState(s);
  return o;
}

// Sizes the table of spots in BuildCollectablesMission. Raising it without adding rows there would
// leave zeroed spots at junction (0,0).
constexpr int kEvidenceBags = 5;
constexpr float kTooSlowPopupSeconds = 2.0f;
// The builder spaces the robbers around the middle one with i - 1, which is centred for exactly
// three.
constexpr int kRobbers = 3;
constexpr int kOfficers = 2;

}  // namespace

// Evidence bags on the streets around the block beside the zone: one further along the zone's own
// street, then round the block. The arrow points at the block they surround.
void BuildCollectablesMission(World& w, const MissionSite& site, MissionInfo& info) {
  const StreetGrid grid(*site.roads);
  const auto [a, b] = grid.StreetAt(site.zone);
  // One step across gives the far side of the block. With a = (2,2) and b = (3,2), the step is
  // (0,1), so a2 = (2,3) and b2 = (3,3).
  const GridPoint side = grid.Across(a, b, a, 1, true);
  const GridPoint a2 = a + side, b2 = b + side;
  SceneObject& root = *site.root;

  SceneObject& sweep = w.CreateObject("EvidenceSweep", &root);
  // Halfway between the midpoints of two opposite streets is the centre of the block.
  sweep.Position(Lerp(grid.Point(a, b, 0.5f), grid.Point(a2, b2, 0.5f), 0.5f));
  auto& handler = sweep.Add<CollectableHandler>();
  struct Spot {
    GridPoint from, to;
    float t;
  };
  // The rows follow the block's outline a, b, b2, a2 and back to a. The far street carries two
  // bags, at 0.3 and 0.7, and t is measured from each row's first point.
  const Spot spots[kEvidenceBags] = {
      {a, b, 0.8f}, {b, b2, 0.5f}, {b2, a2, 0.3f}, {b2, a2, 0.7f}, {a2, a, 0.5f}};
  for (int i = 0; i < kEvidenceBags; ++i) {
    const Spot& s = spots[i];
    SceneObject& bag =
        StreetVolume(w, "EvidenceBag", sweep, grid, s.from, s.to, Shifted(site, s.t), 3.0f);
    bag.Name("EvidenceBag_" + std::to_string(i));
    // The link is made in both directions: the bag knows its handler and the handler lists the
    // bag. CheckCollectables reports a listed bag that points to a different handler.
    bag.Add<CollectableItem>().collectableHandler = handler;
    handler.Checkpoints.push_back(bag);
  }
  info.EnableObjectsOnMissionStart.push_back(root);
  info.FollowTarget = sweep;
}

// A speed camera on a long straight street: the zone's street leads to it round one corner, with
// 300 m of run-up after the corner. Too slow a pass shows a popup for 2 s.
void BuildSpeedTrapMission(World& w, const MissionSite& site, MissionInfo& info) {
  const StreetGrid grid(*site.roads);
  const auto [a, b] = grid.StreetAt(site.zone);
  // Asks for three steps from b because the trap's street ends there. With b = (3,2) and a step of
  // (0,1), the trap lies between (3,4) and (3,5), two and a half blocks past the corner at b.
  const GridPoint side = grid.Across(a, b, b, 3, true);
  const GridPoint from = b + side * 2, to = b + side * 3;
  SceneObject& root = *site.root;

  SceneObject& trap = StreetVolume(w, "SpeedTrap", root, grid, from, to, 0.5f, 4.0f);
  auto& handler = trap.Add<SpeedTrapHandler>();
  // The catalogue's speed: every garage vehicle beats it after the run-up, not from a standing
  // start a few dozen metres before the camera.
  const int requiredSpeed =
      MissionCatalogue()[static_cast<std::size_t>(site.index)].required_speed_kmh;
  // The handler and the popup text take the same number, so the speed shown is the speed demanded.
  // site.index is used unchecked and must be a valid position in the mission catalogue.
  handler.RequiredSpeed = requiredSpeed;
  SceneObject& camera = w.CreateObject("SpeedCamera", &trap);
  // Half the road plus 1.5 m puts the camera 7.5 m from the centre line, just off the roadway.
  camera.LocalPosition({kRoadWidth / 2 + 1.5f, 1.5f, 0});

  // Found by name, so the canvas has to be built before this mission for the popup to hang under
  // it. The popup is therefore not a child of the mission's root.
  SceneObject* canvas = w.FindObject("Canvas");
  SceneObject& popup = w.CreateObject("TooSlowPopup", canvas);
  popup.Add<PanelGroup>();
  popup.Add<DisableAfter>().DisableAfterSeconds = kTooSlowPopupSeconds;
  w.CreateObject("TooSlowLabel", &popup)
      .Add<TextLabel>()
      .Text("Too slow! Take a run-up and pass above " + std::to_string(requiredSpeed) + " km/h");
  // It has to start hidden; CheckSpeedTraps reports a popup that is active from the start.
  popup.Deactivate();
  handler.TooSlowPopup = popup;

  info.EnableObjectsOnMissionStart.push_back(root);
  info.FollowTarget = trap;
}

// The bank two streets away from the zone: robbers in front of it before the arrival; on it the
// arrest set (robbers with their hands up, officers) and an action camera across the road.
void BuildBankRobbersMission(World& w, const MissionSite& site, MissionInfo& info) {
  const StreetGrid grid(*site.roads);
  const auto [a, b] = grid.StreetAt(site.zone);
  // Prefers the lower side, unlike the other two missions. With a = (2,3) on a street along the
  // columns, the step is (0,-1), and the bank's street runs from (2,2) to (2,1).
  const GridPoint side = grid.Across(a, b, a, 2, false);
  const GridPoint from = a + side, to = a + side * 2;
  SceneObject& root = *site.root;

  SceneObject& bankSite = StreetVolume(w, "RobberySite", root, grid, from, to, 0.5f, 10.0f);
  auto& handler = bankSite.Add<BankRobbersHandler>();
  // The kerb spot is 8 m from the centre line and the bank 20 m on the same side, which leaves 12
  // m between them for the scene.
  const Vector3 kerb = grid.Point(from, to, 0.5f, kRoadWidth / 2 + 2.0f);
  const Vector3 bankFront = grid.Point(from, to, 0.5f, kRoadWidth / 2 + 14.0f);
  SceneObject& bank = w.CreateObject("Bank", &root);
  bank.Position(bankFront);
  bank.TurnToFace(kerb);
  // Unit vector along the street, so the factors used with it below are plain metres.
  const Vector3 along = (grid.Point(from, to, 1.0f) - grid.Point(from, to, 0.0f)).Normalized();

  SceneObject& atLarge = w.CreateObject("RobbersAtLarge", &root);
  SceneObject& arrest = w.CreateObject("ArrestScene", &root);
  for (int i = 0; i < kRobbers; ++i) {
    // Gives offsets of -3, 0 and 3 m along the kerb. Both versions of a robber share the spot and
    // the facing, so exchanging them does not move him.
    const Vector3 spot = kerb + along * (3.0f * static_cast<float>(i - 1));
    SceneObject& robber = Figure(w, "RobberAtLarge_" + std::to_string(i), atLarge, spot, bankFront,
                                 {ClipState("Loot", 1.0, true)});
    handler.DisabledRobbers.push_back(robber);
    AnimationState standing = ClipState("Standing", 1.0, true);
    // The target name must equal the name of the state added just below, and the parameter is the
    // one CheckBankRobbers looks for.
    standing.transitions.push_back({"Surrender", BankRobbersHandler::kIsArrest, true});
    SceneObject& arrested = Figure(w, "Robber_" + std::to_string(i), arrest, spot, bankFront,
                                   {standing, ClipState("Surrender", 1.5, false)});
    // Starts hidden, as he stands exactly where his counterpart at large does.
    arrested.Deactivate();
    handler.EnabledRobbers.push_back(arrested);
    // The same object goes into both lists: one for the figures to show, the other for those to
    // arrest.
    handler.ArrestRobbers.push_back(arrested);
  }
  for (int i = 0; i < kOfficers; ++i) {
    // The officers stand 6 m to either side, 3 m beyond the outer robbers, and face the middle of
    // the group.
    const Vector3 spot = kerb + along * (i == 0 ? -6.0f : 6.0f);
    SceneObject& officer = Figure(w, "ArrestingOfficer_" + std::to_string(i), arrest, spot, kerb,
                                  {ClipState("Aiming", 1.0, true)});
    officer.Deactivate();
    handler.police.push_back(officer);
  }

  SceneObject& actionCam = w.CreateObject("ActionCam", &root);
  // The negative offset picks the side of the street opposite the bank: 8 m from the centre line
  // and 4 m up, looking across at the robbers.
  actionCam.Position(grid.Point(from, to, 0.5f, -(kRoadWidth / 2 + 2.0f)) + Vector3{0, 4.0f, 0});
  actionCam.TurnToFace(kerb);
  actionCam.Add<Camera>().Main(true);
  // Marked as main but left inactive, so it does not compete with the driving view until it is
  // switched on.
  actionCam.Deactivate();
  handler.ActionCam = actionCam;

  info.EnableObjectsOnMissionStart.push_back(root);
  info.FollowTarget = bankSite;
}

// ---- The content check ----

namespace {

// Writes straight into the caller's list, which must outlive it. Faults are gathered one after
// another, so one run can report several.
class StreetCheck {
 public:
  explicit StreetCheck(std::vector<std::string>& faults) : faults_(faults) {}

  void Fault(std::string line) { faults_.push_back(std::move(line)); }

  // A missing collider and a solid one give the same line.
  void TriggerVolume(const Behaviour& b, const std::string& what) {
    const Collider* volume = b.Object().Component<Collider>();
    if (volume == nullptr || !volume->IsTrigger()) Fault(what + " has no trigger volume");
  }

 private:
  std::vector<std::string>& faults_;
};

std::string Where(const Behaviour& b) { return b.Object().Name(); }

// Matches the parameter's name only; which state the transition leads to and what value it waits
// for are not compared.
bool MachineUses(const AnimationStateMachine& machine, const std::string& parameter) {
  for (const AnimationState& state : machine.States())
    for (const AnimationTransition& t : state.transitions)
      if (t.parameter == parameter) return true;
  return false;
}

// Works from both ends: first the bags each handler lists, then the items found in the world, so
// an item that no handler lists still has its volume checked.
void CheckCollectables(const World& world, StreetCheck& check) {
  for (const CollectableHandler* handler : world.FindAll<CollectableHandler>()) {
    const std::string where = "CollectableHandler \"" + Where(*handler) + "\"";
    for (const Handle<SceneObject>& entry : handler->Checkpoints) {
      // Empty handles are passed over without a fault.
      if (!entry) continue;
      const auto* item = entry->Component<CollectableItem>();
      if (item == nullptr) {
        check.Fault(where + " Checkpoints: \"" + entry->Name() + "\" has no CollectableItem");
        continue;
      }
      // A bag listed by two handlers is reported for the one it does not point back to.
      if (item->collectableHandler.Get() != handler)
        check.Fault(where + " Checkpoints: \"" + entry->Name() + "\" is counted elsewhere");
    }
  }
  for (const CollectableItem* item : world.FindAll<CollectableItem>()) {
    const std::string where = "CollectableItem \"" + Where(*item) + "\"";
    check.TriggerVolume(*item, where);
  }
}

// Compares each trap with the vehicles of each garage handler in the world, then looks at the
// trap's popup.
void CheckSpeedTraps(const World& world, StreetCheck& check) {
  for (const SpeedTrapHandler* trap : world.FindAll<SpeedTrapHandler>()) {
    const std::string where = "SpeedTrapHandler \"" + Where(*trap) + "\"";
    check.TriggerVolume(*trap, where);
    // Whatever vehicle the player bought must be able to pass it.
    for (const VehicleGameplayHandler* garage : world.FindAll<VehicleGameplayHandler>())
      for (const VehicleInfo& info : garage->Vehicles) {
        // Entries without a model, or whose model has no Vehicle, are skipped.
        const Vehicle* vehicle =
            info.VehicleModel ? info.VehicleModel->Component<Vehicle>() : nullptr;
        // An equal top speed also counts as out of reach: a 120 km/h vehicle fails a 120 km/h
        // trap. The message cuts off decimals, so 119.9 is printed as 119.
        if (vehicle && vehicle->TopSpeed() <= static_cast<float>(trap->RequiredSpeed))
          check.Fault(where + " RequiredSpeed " + std::to_string(trap->RequiredSpeed) +
                      " is out of reach of \"" + info.VehicleModel->Name() + "\" (top speed " +
                      std::to_string(static_cast<int>(vehicle->TopSpeed())) + " km/h)");
      }
    // The popup is optional, and only popup checks follow, so leaving early skips nothing else.
    if (!trap->TooSlowPopup) continue;
    if (trap->TooSlowPopup->IsActive()) check.Fault(where + " TooSlowPopup starts active");
    // Nothing else hides it again.
    const auto* hide = trap->TooSlowPopup->Component<DisableAfter>();
    // Written as a negated comparison so that a NaN delay is reported along with zero and negative
    // ones.
    if (hide == nullptr || !(hide->DisableAfterSeconds > 0))
      check.Fault(where + " TooSlowPopup does not hide itself");
  }
}

// Looks only at the robbers due for arrest, as they need the surrender transition; the officers
// and the robbers at large are not examined.
void CheckBankRobbers(const World& world, StreetCheck& check) {
  for (const BankRobbersHandler* site : world.FindAll<BankRobbersHandler>()) {
    const std::string where = "BankRobbersHandler \"" + Where(*site) + "\"";
    check.TriggerVolume(*site, where);
    for (const Handle<SceneObject>& robber : site->ArrestRobbers) {
      if (!robber) continue;
      const auto* machine = robber->Component<AnimationStateMachine>();
      if (machine == nullptr)
        check.Fault(where + " ArrestRobbers: \"" + robber->Name() + "\" has no animation");
      else if (!MachineUses(*machine, BankRobbersHandler::kIsArrest))
        check.Fault(where + " ArrestRobbers: \"" + robber->Name() + "\" has no \"" +
                    BankRobbersHandler::kIsArrest + "\" transition");
    }
  }
}

// Whether one of the objects a mission switches on carries the behaviour.
template <class T>
bool SwitchesOn(const MissionInfo& m) {
  // Takes the lists in turn and stops at the first match; empty handles are ignored.
  for (const auto* list : {&m.EnableMissionObjects, &m.EnableObjectsOnMissionStart,
                           &m.DisableMissionObjectsBeforeMissionStart})
    for (const Handle<SceneObject>& entry : *list)
      if (entry && !entry->ComponentsInDescendants<T>(true).empty()) return true;
  return false;
}

void CheckObjectives(const World& world, StreetCheck& check) {
  const auto* missions = world.FindSingle<MissionManager>();
  // A world without a mission manager has no missions to compare, so this is not a fault.
  if (missions == nullptr) return;
  const auto catalogue = MissionCatalogue();
  // Missions and catalogue entries are paired by position, so their order must agree. The loop
  // ends with the shorter list, and a difference in length is not reported here.
  for (std::size_t i = 0; i < catalogue.size() && i < missions->Missions.size(); ++i) {
    const MissionInfo& m = missions->Missions[i];
    const std::string where = "mission " + std::to_string(i) + " (" + m.MissionTitle + ")";
    bool found = true;
    const char* objective = "";
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a new objective kind is added.
    switch (catalogue[i].objective) {
      case ObjectiveKind::Collectables:
        found = SwitchesOn<CollectableHandler>(m);
        objective = "CollectableHandler";
        break;
      case ObjectiveKind::SpeedTrap:
        found = SwitchesOn<SpeedTrapHandler>(m);
        objective = "SpeedTrapHandler";
        break;
      case ObjectiveKind::BankRobbers:
        found = SwitchesOn<BankRobbersHandler>(m);
        objective = "BankRobbersHandler";
        break;
      case ObjectiveKind::Checkpoints:
      case ObjectiveKind::Follow:
      case ObjectiveKind::Pursuit:
      case ObjectiveKind::Animals:
      case ObjectiveKind::Boxes:
      case ObjectiveKind::Stones:
        // found stays true for these kinds, so they never raise a fault here.
        break;  // checked by the file of its own family
    }
    if (!found) check.Fault(where + " switches on no " + objective);
  }
}

}  // namespace

// The lines come out in the order of the calls below, and an empty result means that no check
// found a fault.
std::vector<std::string> CheckStreetMissions(const World& world) {
  std::vector<std::string> faults;
  StreetCheck check(faults);
  CheckObjectives(world, check);
  CheckCollectables(world, check);
  CheckSpeedTraps(world, check);
  CheckBankRobbers(world, check);
  return faults;
}

}  // namespace police
