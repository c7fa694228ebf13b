/*
 * Lays out the animal, crate and rock missions on a block's open ground, and checks a finished
 * world for the same structures. Each builder turns its site into a local frame, places its
 * objects under the site's root, lists that root to be switched on at mission start and names a
 * follow target. CheckOpenGroundMissions first matches missions to the catalogue by index, then
 * inspects the herds, box groups and stone zones found in the world. All faults collect in one
 * Faults object, whose lines become the result.
 */
#include "content/open_ground_missions.h"

#include <string>

#include "content/mission_builders.h"
#include "content/mission_catalogue.h"
#include "gameplay/mission_manager.h"
#include "objectives/animal_hit_position.h"
#include "objectives/animals_animation_helper.h"
#include "objectives/animals_detection.h"
#include "objectives/animals_handler.h"
#include "objectives/box_handler_parent.h"
#include "objectives/destroy_box_script.h"
#include "objectives/stone_clear.h"
#include "objectives/stone_clear_handler.h"
#include "platform/animation.h"
#include "platform/path_agent.h"
#include "platform/physics.h"
#include "platform/ui_camera.h"
#include "platform/world.h"
#include "world/disable_after.h"

namespace police {

namespace {

// Places on the open ground: `along` runs from the mission's zone towards the middle of the
// block, `across` to the right of that; (0, 0) is the middle of the block.
struct Ground {
  Vector3 centre;
  Vector3 along;
  Vector3 across;

  explicit Ground(const MissionSite& site) : centre(site.open_ground) {
    // The height difference is dropped so both axes stay level. With the zone at (0, 0, 0) and the
    // open ground at (0, 0, 50), `along` is (0, 0, 1), `across` is (1, 0, 0), and At(10, 5) gives
    // (5, 0, 60).
    Vector3 d = site.open_ground - site.zone;
    d.y = 0;
    // A zone straight above, below or at the middle leaves no direction to normalize, so a fixed
    // one stands in.
    along = d.Length() > 0 ? d.Normalized() : Vector3::Forward();
    across = Cross(Vector3::Up(), along);
    centre.y = 0;
  }
  // `height` counts from y = 0, since the constructor sets the centre's y to zero.
  Vector3 At(float a, float c, float height = 0) const {
    return centre + along * a + across * c + Vector3{0, height, 0};
  }
  // The target is one unit ahead of the object's own position, so every object gets the same
  // heading wherever it stands.
  void Face(SceneObject& o) const { o.TurnToFace(o.Position() + along); }
};

// The box is raised by half its height so that it stands on `at`: a height of 3 puts its centre at
// 1.5 and its span from 0 to 3. It is a trigger, so cars pass through it.
SceneObject& Volume(World& w, const char* name, SceneObject& parent, Vector3 at, Vector3 size) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.Position(at);
  auto& volume = o.Add<Collider>();
  volume.Box(size, {0, size.y / 2, 0});
  volume.Trigger(true);
  return o;
}

// ---- Animals ----

constexpr int kAnimals = 3;
constexpr float kAnimalSpeed = 3.0f;
// Length of the camera's move. ActionCam's DisableAfter adds one second, making 3, so the camera
// is still on when the move's end event has to fire.
constexpr double kCameraMoveSeconds = 2.0;

// One flag drives both transitions: kIsWalk true leads from Idle to Walk, false leads back.
AnimationStateMachine& AnimalMachine(SceneObject& animal) {
  auto& machine = animal.Add<AnimationStateMachine>();
  AnimationState idle{"Idle", 2.0, true, {}, {{"Walk", AnimalsDetection::kIsWalk, true}}};
  AnimationState walk{"Walk", 1.0, true, {}, {{"Idle", AnimalsDetection::kIsWalk, false}}};
  machine.AddState(idle);
  machine.AddState(walk);
  machine.AddBoolParameter(AnimalsDetection::kIsWalk);
  machine.AddBoolParameter(AnimalsDetection::kIsStop);
  return machine;
}

}  // namespace

// The car leaves the street for the open ground and crosses the start volume; the action
// camera's move ends by setting the herd walking, each animal to a spot inside the pen ahead.
void BuildAnimalsMission(World& w, const MissionSite& site, MissionInfo& info) {
  const Ground g(site);
  SceneObject& root = *site.root;

  // 16 deep around 14, the pen covers 6 to 22 along the frame. The animals start at -8, outside
  // it.
  SceneObject& pen = Volume(w, "Pen", root, g.At(14, 0), {16, 3, 16});
  // Turned before the animals become its children, as turning it later would swing them round with
  // it.
  g.Face(pen);
  auto& handler = pen.Add<AnimalsHandler>();

  // Kept beside the pen, not inside it, because CheckHerds takes each child of the pen for an
  // animal.
  SceneObject& spots = w.CreateObject("AnimalDestinations", &root);
  std::vector<Handle<SceneObject>> animals;
  for (int i = 0; i < kAnimals; ++i) {
    // Lanes -6, 0 and 6 for the three animals.
    const float lane = static_cast<float>(i - 1) * 6.0f;
    SceneObject& animal = w.CreateObject("Animal_" + std::to_string(i), &pen);
    animal.Tag(std::string(AnimalsHandler::kAnimalTag));
    animal.Position(g.At(-8, lane));
    g.Face(animal);
    animal.Add<Collider>().Box({1.0f, 1.4f, 2.0f}, {0, 0.7f, 0});
    auto& agent = animal.Add<PathAgent>();
    agent.Speed(kAnimalSpeed);
    agent.AngularSpeed(240);
    AnimalMachine(animal);
    auto& detection = animal.Add<AnimalsDetection>();
    detection.movementSpeed = kAnimalSpeed;
    // Read after the animal has been placed, and relative to the pen, its parent.
    detection.initialPosition = animal.LocalPosition();
    // Two spots per animal, at 12 and 16 along. Lanes shrink to -3.6, 0 and 3.6, which keeps the
    // herd well within the pen's half width of 8.
    for (int k = 0; k < 2; ++k) {
      SceneObject& spot = w.CreateObject(
          "AnimalDestination_" + std::to_string(i) + "_" + std::to_string(k), &spots);
      spot.Position(g.At(12.0f + 4.0f * static_cast<float>(k), lane * 0.6f));
      detection.target.emplace_back(spot);
    }
    animals.emplace_back(animal);
  }

  // The camera's move is an animation whose end sets the herd walking.
  SceneObject& cam = w.CreateObject("ActionCam", &root);
  cam.Position(g.At(-30, -10, 8));
  cam.TurnToFace(pen.Position());
  cam.Add<Camera>();
  AnimationState move{"CameraMove", kCameraMoveSeconds, false, {}, {}};
  // The end of the move reaches the herd in two steps: the state's event calls this relay, and the
  // relay's OnEndEvents list holds the call to the pen's handler.
  auto& relay = cam.Add<AnimalsAnimationHelper>();
  relay.OnEndEvents.Add(handler, std::string(AnimalsHandler::kStartRunAnimation));
  move.events.push_back({-1.0, {}});
  move.events.back().calls.Add(relay, std::string(AnimalsAnimationHelper::kOnAnimationEnd));
  cam.Add<AnimationStateMachine>().AddState(move);
  // Hands the view back a moment after its move.
  cam.Add<DisableAfter>().DisableAfterSeconds = static_cast<float>(kCameraMoveSeconds) + 1.0f;
  // Stays off until the herd is started, so it does not take the view when the mission's root is
  // switched on.
  cam.Deactivate();
  handler.ActionCam = cam;

  // Covers -24 to -20 along and 30 across, so a car coming from the zone meets it before it gets
  // to the animals at -8.
  SceneObject& start = Volume(w, "AnimalStartVolume", root, g.At(-22, 0), {30, 4, 4});
  g.Face(start);
  auto& hit = start.Add<AnimalHitPosition>();
  hit.ActionCam = cam;
  hit.animals = animals;

  // The root starts inactive, so this single entry brings up everything built beneath it.
  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.FollowTarget = start;
}

// Crates stand in a loose slalom across the open ground; driving into each smashes it.
void BuildBoxesMission(World& w, const MissionSite& site, MissionInfo& info) {
  const Ground g(site);
  SceneObject& group = w.CreateObject("BoxGroup", site.root);
  group.Position(g.At(0, 0));
  group.Add<BoxHandlerParent>();
  // Pairs of along and across: crates come every 12 units and swing from 0 to 5, -5, 5 and back to
  // 0.
  const float spots[][2] = {{-24, 0}, {-12, 5}, {0, -5}, {12, 5}, {24, 0}};
  int n = 0;
  for (const auto& spot : spots) {
    // The trigger sits on the box object itself, where CheckBoxGroups looks for it, not on the
    // crate. The temporary name lives until the statement ends, which covers the call.
    SceneObject& box = Volume(w, ("Box_" + std::to_string(n++)).c_str(), group,
                              g.At(spot[0], spot[1]), {1.5f, 1.5f, 1.5f});
    g.Face(box);
    auto& script = box.Add<DestroyBoxScript>();
    SceneObject& crate = w.CreateObject("Crate", &box);
    SceneObject& pieces = w.CreateObject("BrokenPieces", &box);
    // Pieces and smoke start hidden and only the whole crate shows; the script gets handles to all
    // three.
    pieces.Deactivate();
    SceneObject& smoke = w.CreateObject("Smoke", &box);
    smoke.Deactivate();
    script.CollectableObj = crate;
    script.DestroyableObj = pieces;
    script.SmokeParticles = smoke;
  }
  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.FollowTarget = group;
}

// Three rocks lie side by side between the street and the clearing zone; each is pushed
// straight ahead into it. A rock is heavy enough to slow the car and stops soon after a push.
void BuildStonesMission(World& w, const MissionSite& site, MissionInfo& info) {
  const Ground g(site);
  // Covers -3 to 7 along and 16 to either side. The rocks start at -14 in lanes -10, 0 and 10, so
  // each can go straight in without a turn.
  SceneObject& zone = Volume(w, "ClearingZone", *site.root, g.At(2, 0), {32, 4, 10});
  g.Face(zone);
  zone.Add<StoneClearHandler>();
  for (int i = 0; i < 3; ++i) {
    SceneObject& stone = w.CreateObject("Stone_" + std::to_string(i), &zone);
    stone.Tag(std::string(StoneClearHandler::kStoneTag));
    // Must come before initialPosition is taken from the local position at the end of the loop.
    stone.Position(g.At(-14, static_cast<float>(i - 1) * 10.0f));
    g.Face(stone);
    auto& body = stone.Add<RigidBody>();
    body.Mass(300);
    body.Drag(2.0f);
    // Raised by half its height so that the rock rests on the ground. It is solid, unlike the
    // zone, since the car has to push it.
    stone.Add<Collider>().Box({1.4f, 1.4f, 1.4f}, {0, 0.7f, 0});
    // Shown above the stone while it is still outside the zone.
    SceneObject& marker = w.CreateObject("Marker", &stone);
    // A child of the stone, so it moves along with it; CheckStoneZones also expects each stone to
    // have a child.
    marker.LocalPosition({0, 2.5f, 0});
    // The authored spot is the one a reset restores.
    stone.Add<StoneClear>().initialPosition = stone.LocalPosition();
  }
  info.EnableObjectsOnMissionStart.push_back(site.root);
  info.FollowTarget = zone;
}

// ---- The content check ----

namespace {

class Faults {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Moves the lines out, so it is meant as the last call on the object.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

std::string Named(const SceneObject& o) { return "\"" + o.Name() + "\""; }

// One matching entry in any of the four lists is enough, and empty handles are passed over.
bool HasObjective(const MissionInfo& m, bool (*holds)(const SceneObject&)) {
  const std::vector<Handle<SceneObject>>* lists[] = {
      &m.EnableMissionObjects, &m.EnableObjectsOnMissionStart,
      &m.EnableMissionObjectsBeforeMissionStart, &m.DisableMissionObjectsBeforeMissionStart};
  for (const auto* list : lists)
    for (const Handle<SceneObject>& entry : *list)
      if (entry && holds(*entry)) return true;
  return false;
}

// Searches descendants, so a list that names just the mission's root counts as holding what lies
// beneath it.
template <class T>
bool Holds(const SceneObject& o) {
  return !o.ComponentsInDescendants<T>(true).empty();
}

// Tested on one entry at a time: a pen under one listed object and a start volume under another do
// not add up to a herd.
bool HoldsHerd(const SceneObject& o) {
  return Holds<AnimalsHandler>(o) && Holds<AnimalHitPosition>(o);
}

void CheckAnimal(const SceneObject& animal, const std::string& where, Faults& faults) {
  const auto* detection = animal.Component<AnimalsDetection>();
  if (!animal.HasTag(AnimalsHandler::kAnimalTag) || detection == nullptr) {
    faults.Add(where + " " + Named(animal) + " is not an animal");
    // Something that is not an animal gives this one fault, not a further line for each component
    // it lacks.
    return;
  }
  if (animal.Component<PathAgent>() == nullptr)
    faults.Add(where + " " + Named(animal) + " has no path-finding agent");
  if (animal.Component<AnimationStateMachine>() == nullptr)
    faults.Add(where + " " + Named(animal) + " has no animation state machine");
  const Collider* collider = animal.Component<Collider>();
  if (collider == nullptr || collider->IsTrigger())
    faults.Add(where + " " + Named(animal) + " has no solid collider");
}

// Works from both ends: pens through their children, start volumes through their list of animals,
// where empty handles are skipped.
void CheckHerds(const World& world, Faults& faults) {
  for (const AnimalsHandler* pen : world.FindAll<AnimalsHandler>()) {
    const std::string where = "pen " + Named(pen->Object());
    if (pen->Object().ChildCount() == 0) faults.Add(where + " has no animals");
    for (std::size_t i = 0; i < pen->Object().ChildCount(); ++i)
      CheckAnimal(pen->Object().ChildAt(i), where, faults);
  }
  for (const AnimalHitPosition* start : world.FindAll<AnimalHitPosition>()) {
    const std::string where = "start volume " + Named(start->Object());
    for (const Handle<SceneObject>& a : start->animals)
      if (a && a->Component<AnimalsDetection>() == nullptr)
        faults.Add(where + " has an entry that is not an animal");
  }
}

void CheckBoxGroups(const World& world, Faults& faults) {
  for (const BoxHandlerParent* group : world.FindAll<BoxHandlerParent>()) {
    const SceneObject& o = group->Object();
    const std::string where = "box group " + Named(o);
    if (o.ChildCount() == 0) faults.Add(where + " has no boxes");
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
      const SceneObject& box = o.ChildAt(i);
      const auto* script = box.Component<DestroyBoxScript>();
      if (script == nullptr) {
        faults.Add(where + " " + Named(box) + " is not a box");
        continue;
      }
      const Collider* volume = box.Component<Collider>();
      // The reverse of the rule for animals and stones: a box needs a trigger, while those need a
      // solid collider.
      if (volume == nullptr || !volume->IsTrigger())
        faults.Add(where + " " + Named(box) + " has no trigger volume");
    }
  }
}

// Zone and stones need opposite colliders: a trigger on the zone to notice arrivals, and a solid
// one with a rigid body on each stone so it can be pushed.
void CheckStoneZones(const World& world, Faults& faults) {
  for (const StoneClearHandler* zone : world.FindAll<StoneClearHandler>()) {
    const SceneObject& o = zone->Object();
    const std::string where = "stone zone " + Named(o);
    const Collider* volume = o.Component<Collider>();
    if (volume == nullptr || !volume->IsTrigger()) faults.Add(where + " has no trigger volume");
    if (o.ChildCount() == 0) faults.Add(where + " has no stones");
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
      const SceneObject& stone = o.ChildAt(i);
      if (!stone.HasTag(StoneClearHandler::kStoneTag) || stone.Component<StoneClear>() == nullptr) {
        faults.Add(where + " " + Named(stone) + " is not a stone");
        continue;
      }
      const Collider* collider = stone.Component<Collider>();
      if (collider == nullptr || collider->IsTrigger())
        faults.Add(where + " " + Named(stone) + " has no solid collider");
      if (stone.Component<RigidBody>() == nullptr)
        faults.Add(where + " " + Named(stone) + " has no rigid body");
      if (stone.ChildCount() == 0) faults.Add(where + " " + Named(stone) + " has no marker child");
    }
  }
}

}  // namespace

std::vector<std::string> CheckOpenGroundMissions(const World& world) {
  Faults faults;
  // Without a mission manager the per-mission part is skipped, but the three structure checks
  // below still run.
  if (const auto* missions = world.FindSingle<MissionManager>()) {
    const auto catalogue = MissionCatalogue();
    // Missions and catalogue entries are matched by index, and surplus entries on either side are
    // not looked at.
    for (std::size_t i = 0; i < missions->Missions.size() && i < catalogue.size(); ++i) {
      const MissionInfo& m = missions->Missions[i];
      const std::string where = "mission " + std::to_string(i) + " (" + m.MissionTitle + ")";
      // Names every kind and has no default, so a compiler that warns about unhandled enumerators
      // points here when a kind is added.
      switch (catalogue[i].objective) {
        case ObjectiveKind::Animals:
          if (!HasObjective(m, &HoldsHerd)) faults.Add(where + " has no pen and start volume");
          break;
        case ObjectiveKind::Boxes:
          if (!HasObjective(m, &Holds<BoxHandlerParent>)) faults.Add(where + " has no box group");
          break;
        case ObjectiveKind::Stones:
          if (!HasObjective(m, &Holds<StoneClearHandler>)) faults.Add(where + " has no stone zone");
          break;
        case ObjectiveKind::Checkpoints:
        case ObjectiveKind::Follow:
        case ObjectiveKind::Pursuit:
        case ObjectiveKind::Collectables:
        case ObjectiveKind::SpeedTrap:
        case ObjectiveKind::BankRobbers:
          break;  // checked by the file of its own family
      }
    }
  }
  // These look through the whole world, so they also cover pens, groups and zones that no mission
  // lists.
  CheckHerds(world, faults);
  CheckBoxGroups(world, faults);
  CheckStoneZones(world, faults);
  return faults.Take();
}

}  // namespace police
