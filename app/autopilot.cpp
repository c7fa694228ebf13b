#include "app/autopilot.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "content/gameplay_scene.h"
#include "content/objective_families.h"
#include "content/road_network.h"
#include "content/vehicle_catalogue.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "objectives/collectable_item.h"
#include "objectives/health_manager.h"
#include "objectives/speed_trap_handler.h"
#include "platform/physics.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"
#include "platform/vehicle.h"

namespace police {

namespace {
int NumberIn(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9') && text[i] != '-') ++i;
  return i < text.size() ? std::atoi(text.c_str() + i) : 0;
}
}  // namespace

Autopilot::Autopilot(World& world, Runner& runner, InputSystem& input, Say say)
    : world_(world),
      runner_(runner),
      controls_(world, runner, input),
      ads_(world, runner),
      say_(std::move(say)) {
  controls_.EveryFrame([this] { EachFrame(); });
}

void Autopilot::EachFrame() {
  SitThroughAds();
  Refuel();
  if (tick_) tick_();
}

namespace {
// The briefing's title: the mission's name (other panels have titles of their own).
std::string BriefingTitle(const SceneObject* briefing) {
  const SceneObject* label = briefing ? briefing->FindChild("TitleLabel") : nullptr;
  const TextLabel* text = label ? label->Component<TextLabel>() : nullptr;
  return text ? text->Text() : std::string();
}
}  // namespace

// What is on screen, by name. The first object of a name is remembered (shown or not), so
// watching a panel every frame does not search the scene every frame.
SceneObject* Autopilot::Visible(std::string_view name) const {
  auto it = seen_.find(name);
  if (it == seen_.end() || !it->second) {
    SceneObject* found = controls_.FindByName(name, false);
    if (found == nullptr) return nullptr;
    it = seen_.insert_or_assign(std::string(name), Handle<SceneObject>(found)).first;
  }
  SceneObject* object = it->second.Get();
  return object->IsActiveInHierarchy() ? object : nullptr;
}

bool Autopilot::WaitFor(const std::function<bool()>& condition, double maxSeconds) {
  return runner_.RunUntil(
      [&] {
        EachFrame();
        return condition();
      },
      maxSeconds);
}

// Nothing can be steered under an ad: the car is brought to a stand and held there until the
// game shows again.
void Autopilot::SitThroughAds() {
  if (!ads_.Covered()) return;
  runner_.RunUntil(
      [this] {
        if (Vehicle* car = controls_.Current()) PlayerControls::HoldStill(*car);
        return !ads_.Covered();
      },
      30);
  if (Vehicle* car = controls_.Current()) {
    car->Throttle(0);
    car->Brake(0);
  }
}

// The first time in a session the tank runs dry, the panel's double-fuel video; true when it
// paid: the panel closed and the double-fuel gauge filled.
bool Autopilot::WatchDoubleFuelVideo() {
  fuel_video_asked_ = true;
  if (!controls_.Press("DoubleFuelButton") || !ads_.WatchVideo()) {
    say_("  the tank ran dry: no double-fuel video came; refuelling for free");
  } else if (SceneObject* gauge = Visible("DoubleFuelGauge");
             Visible("FuelPanel") == nullptr && gauge &&
             gauge->Component<FillImage>()->FillAmount() > 0.5f) {
    say_("  the tank ran dry: watched a video for double fuel");
    return true;
  } else {
    say_("  the tank ran dry: the double-fuel video paid nothing; refuelling for free");
  }
  // While the tank is empty the panel opens again.
  runner_.RunUntil([this] { return Visible("FuelPanel") != nullptr; }, 1);
  return false;
}

// An empty tank opens its panel; the free refill is the button a player presses.
void Autopilot::Refuel() {
  SceneObject* panel = Visible("FuelPanel");
  if (panel == nullptr) return;
  if (!fuel_video_asked_) {
    SceneObject* video = panel->FindChild("DoubleFuelButton");
    if (video && video->IsActiveInHierarchy() && WatchDoubleFuelVideo()) return;
    panel = Visible("FuelPanel");
    if (panel == nullptr) return;
  }
  SceneObject* button = panel->FindChild("RefillButton");
  if (button == nullptr || !button->IsActiveInHierarchy()) return;
  if (controls_.Press("RefillButton")) {
    ++refuels_;
    say_("  the tank ran dry: refuelled");
  }
}

// Gives a mission up the way a player can: restart the scene from the pause panel, then walk
// back to the car.
void Autopilot::Abandon() {
  say_("  giving the mission up: restarting the scene from the pause panel");
  const Handle<SceneObject> oldScene(Visible("GameplayManager"));
  controls_.Press("PauseButton");
  controls_.Press("RestartButton");
  WaitFor([&] { return !oldScene && Visible("GameplayManager") != nullptr; }, 5);
  runner_.RunFrames(2);
  if (!Board()) say_("  could not get back into the car");
}

bool Autopilot::Board() {
  SceneObject* officer = Visible(gameplay_scene::kOfficer);
  auto* controller = world_.FindSystem<VehicleController>();
  if (officer == nullptr || controller == nullptr) return false;
  // The parked car is the one the minimap follows; its door volume is where the get-in button
  // appears.
  SceneObject* door = nullptr;
  for (int i = 0; i < kGarageVehicleCount && door == nullptr; ++i) {
    SceneObject* car = Visible(std::string(gameplay_scene::kVehicle) + std::to_string(i));
    if (car) door = car->FindChild("DoorZone");
  }
  if (door == nullptr || !controls_.WalkTo(*officer, door->Position())) return false;
  if (!WaitFor([this] { return Visible("OpenDoor") != nullptr; }, 3)) return false;
  if (!controls_.Press("OpenDoor")) return false;
  return WaitFor([this] { return Visible("CloseDoor") != nullptr; }, 6);
}

bool Autopilot::ResultShown() const {
  return Visible("MissionCompletePanel") != nullptr || Visible("MissionFailedPanel") != nullptr;
}

bool Autopilot::ReachZone(int index) {
  const std::string zoneName = std::string(gameplay_scene::kZone) + std::to_string(index);
  const std::string wanted(MissionCatalogue()[static_cast<std::size_t>(index)].title);
  const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
  if (roads == nullptr) return false;
  auto briefing = [this] { return Visible("MissionInfoPanel") != nullptr; };
  auto title = [this] { return BriefingTitle(Visible("MissionInfoPanel")); };
  // A zone may have opened its briefing while the car stood (through an ad, say), and opens it
  // again when the zones come back while the car still stands in it (through a refill, say).
  for (int stood = 0; Visible(zoneName) == nullptr || Visible("DeclineButton") != nullptr;
       ++stood) {
    if (stood == 4) return false;
    if (Visible("DeclineButton") == nullptr) {
      WaitFor([&] { return Visible(zoneName) || Visible("DeclineButton"); }, 12);
      continue;
    }
    const std::string shown = title();
    if (shown == wanted && declined_once_) return true;
    controls_.Press("DeclineButton");
    if (shown == wanted) {
      declined_once_ = true;
      say_("  declined the briefing once; its zone offers it again a few seconds later");
    } else {
      say_("  the zone of \"" + shown + "\" opened its briefing while the car stood; declined it");
    }
  }
  // Each street may hold a zone, so a long way can pass through many of them, and one that
  // comes back while the car still stands in it (through a refill, say) opens again.
  const int attempts = 3 * static_cast<int>(MissionCatalogue().size());
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // The zones may be hidden for a while after a decline; drive on towards where it stood.
    SceneObject* zone = Visible(zoneName);
    const Vector3 goal = zone ? zone->Position() : last_zone_goal_;
    if (zone) last_zone_goal_ = zone->Position();
    if (!controls_.DriveTo(zone ? zone->Position() : goal, *roads, briefing, 240)) return false;
    if (!WaitFor([this] { return Visible("DeclineButton") != nullptr; }, 3)) return false;
    const std::string shown = title();
    const bool right = shown == wanted;
    if (right && declined_once_) return true;
    // Another zone opened on the way (or the first briefing of the play): turn it down; the
    // zones come back a few seconds later.
    controls_.Press("DeclineButton");
    if (right) {
      declined_once_ = true;
      say_("  declined the briefing once; its zone offers it again a few seconds later");
      if (WaitFor(briefing, 15) && title() == wanted) return true;
    } else {
      say_("  passed through the zone of \"" + shown + "\" on the way; declined it");
    }
  }
  return false;
}

// Drives after a car the arrow points at, along the trail it leaves: keeps about 20 m behind
// it, or, to ram it, closes in faster than it goes and drops back after each hit.
void Autopilot::Chase(SceneObject& target, bool ram, const std::function<bool()>& over,
                      double seconds) {
  auto* theirs = target.ComponentInAncestors<Vehicle>();
  auto* health = target.ComponentInAncestors<HealthManager>();
  if (theirs == nullptr) return;
  const Handle<SceneObject> followed(target);
  std::vector<Vector3> trail{target.Position()};
  std::size_t next = 0;
  bool droppingBack = false;
  auto lengthOf = [](const SceneObject& o) {
    const Collider* body = o.Component<Collider>();
    return body ? body->Size().z : 5.0f;
  };
  float lastHealth = health ? health->currentHealth : 0.0f;
  double pressedSince = world_.Time().Now();
  controls_.RunUntil(
      [&] {
        if (over() || !followed) return true;
        Vehicle* me = controls_.Current();
        if (me == nullptr) return false;
        const Vector3 there = target.Position();
        if (Distance(trail.back(), there) > 4.0f) trail.push_back(there);
        const Vector3 at = me->Object().Position();
        // Far behind, it looks farther along the trail, so a corner is one wide turn rather
        // than a crawl round each point of it.
        const float reach = PlayerControls::Flat(there - at).Length() > 25.0f ? 24.0f : 8.0f;
        // Points within reach are passed, and so is one the car cut past (the point after it
        // lies nearer).
        auto away = [&](std::size_t i) { return PlayerControls::Flat(trail[i] - at).Length(); };
        while (next + 1 < trail.size() && (away(next) < reach || away(next + 1) < away(next)))
          ++next;
        const float gap = PlayerControls::Flat(there - at).Length();
        const float speed = theirs->Speed();
        if (controls_.Unstick(*me)) return false;
        // Where it turned, slow down enough to take the same corner.
        const float corner = PlayerControls::CornerKmh(
            *me, PlayerControls::AheadOnPath(trail, next, at, PlayerControls::kLookAhead));
        auto drive = [&](Vector3 towards, float kmh) {
          PlayerControls::SteerTowards(*me, towards, std::min(kmh, corner));
        };
        if (!ram) {
          const float wanted = std::clamp(speed + (gap - 20.0f) * 2.0f, 0.0f, 80.0f);
          drive(gap < 30 ? there : trail[next], wanted);
          if (gap < 12.0f) me->Brake(1);
          return false;
        }
        // After a hit, and when it has been pushing it for a moment (that does it no harm, and
        // at a corner pushes it off the street), it drops back for a run-up.
        if (health && health->currentHealth < lastHealth) droppingBack = true;
        const float noseToTail = (lengthOf(me->Object()) + lengthOf(target)) / 2 + 0.5f;
        const double now = world_.Time().Now();
        if (gap >= noseToTail) pressedSince = now;
        if (now - pressedSince > 0.5) droppingBack = true;
        lastHealth = health ? health->currentHealth : 0.0f;
        if (droppingBack && gap > 16.0f) droppingBack = false;
        if (droppingBack && speed < 15.0f) {
          // It stands (pinned against a wall, say): back straight off for a run-up.
          me->Steer(0);
          me->Throttle(0);
          me->Brake(me->Speed() < 12.0f ? 1.0f : 0.0f);
        } else if (droppingBack) {
          drive(there, speed - 20.0f);
        } else if (gap < 25.0f) {
          drive(there, speed + 35.0f);
        } else {
          drive(trail[next], 90.0f);
        }
        return false;
      },
      seconds);
  controls_.Stop();
}

// Drives to the nearest pick-up still on the streets until none is left.
void Autopilot::CollectPickUps(const std::function<bool()>& over, double until) {
  const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
  while (!over() && world_.Time().RealNow() < until && roads) {
    Vehicle* me = controls_.Current();
    if (me == nullptr) return;
    SceneObject* nearest = nullptr;
    for (CollectableItem* item : world_.FindAll<CollectableItem>()) {
      SceneObject& o = item->Object();
      if (!o.IsActiveInHierarchy()) continue;
      if (!nearest || Distance(o.Position(), me->Object().Position()) <
                          Distance(nearest->Position(), me->Object().Position()))
        nearest = &o;
    }
    if (nearest == nullptr) {
      WaitFor(over, 1.0);
      continue;
    }
    // Right through it: a narrow vehicle that stops short of the middle misses its volume.
    controls_.DriveTo(
        nearest->Position(), *roads, [&] { return over() || !nearest->IsActiveInHierarchy(); },
        until - world_.Time().RealNow(), 60, 0.5f);
  }
}

// Takes a long run-up along the camera's street and passes it flat out; too slow a pass shows
// its popup, and the next try starts farther back.
void Autopilot::PassSpeedTrap(const std::function<bool()>& over, double until) {
  const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
  SpeedTrapHandler* trap = nullptr;
  for (SpeedTrapHandler* t : world_.FindAll<SpeedTrapHandler>())
    if (t->Object().IsActiveInHierarchy()) trap = t;
  if (trap == nullptr || roads == nullptr) return;
  const SceneObject& camera = trap->Object();
  const Vector3 along = PlayerControls::Flat(camera.Forward()).Normalized();
  float runUp = 250;
  while (!over() && world_.Time().RealNow() < until) {
    const Vector3 start = roads->NearestRoadPoint(camera.Position() - along * runUp).point;
    controls_.DriveTo(start, *roads, over, until - world_.Time().RealNow(), 50);
    auto passed = [&] { return over() || (trap->TooSlowPopup && trap->TooSlowPopup->IsActive()); };
    controls_.DriveTo(camera.Position() + along * 120.0f, *roads, passed,
                      until - world_.Time().RealNow(), 200);
    if (over()) return;
    say_("  too slow past the speed camera; taking a longer run-up");
    runUp = std::min(runUp + 60, 330.0f);
  }
}

// The open ground beside the zone's street: the objective's frame, along the way from where the
// car stood to it and across that way, and a point in that frame.
namespace {
using Frame = std::pair<Vector3, Vector3>;

Frame FrameTowards(Vector3 from, Vector3 objective) {
  const Vector3 along = PlayerControls::Flat(objective - from).Normalized();
  return {along, Cross(Vector3::Up(), along)};
}

Vector3 At(Vector3 origin, const Frame& f, float along, float across) {
  return PlayerControls::Flat(origin) + f.first * along + f.second * across;
}
}  // namespace

std::optional<Vector3> Autopilot::CarOnTheGround() const {
  const Vehicle* me = controls_.Current();
  if (me == nullptr) return std::nullopt;
  return PlayerControls::Flat(me->Object().Position());
}

// Herds the animals by driving through their start volume.
void Autopilot::HerdAnimals(const std::function<bool()>& over, double until) {
  const std::optional<Vector3> from = CarOnTheGround();
  SceneObject* start = Visible("AnimalStartVolume");
  if (!from || start == nullptr) return;
  const Frame f = FrameTowards(*from, start->Position());
  controls_.DriveOver(At(start->Position(), f, -18, 0), 30, 3);
  controls_.FollowLine(At(start->Position(), f, -18, 0), At(start->Position(), f, 3, 0), 20);
  controls_.Stop();
  WaitFor(over, until - world_.Time().RealNow());
}

// Runs over every crate, the nearest first.
void Autopilot::SmashBoxes(const std::function<bool()>& over) {
  using PC = PlayerControls;
  const std::optional<Vector3> from = CarOnTheGround();
  SceneObject* group = Visible("BoxGroup");
  if (!from || group == nullptr) return;
  const Frame f = FrameTowards(*from, group->Position());
  std::vector<SceneObject*> boxes;
  for (std::size_t i = 0; i < group->ChildCount(); ++i) boxes.push_back(&group->ChildAt(i));
  std::sort(boxes.begin(), boxes.end(), [&](SceneObject* a, SceneObject* b) {
    return Dot(PC::Flat(a->Position() - *from), f.first) <
           Dot(PC::Flat(b->Position() - *from), f.first);
  });
  if (boxes.empty()) return;
  controls_.DriveOver(At(boxes.front()->Position(), f, -20, 0), 30, 3);
  for (SceneObject* box : boxes) {
    if (over()) break;
    controls_.DriveOver(box->Position(), 25, 1.5f);
  }
  controls_.Stop();
}

// Pushes each rock straight into the clearing zone.
void Autopilot::PushStones(const std::function<bool()>& over, double until) {
  using PC = PlayerControls;
  const std::optional<Vector3> from = CarOnTheGround();
  SceneObject* zone = Visible("ClearingZone");
  if (!from || zone == nullptr || zone->ChildCount() == 0) return;
  // The rocks go in square to the marked zone, whatever way the car came: a push at a slant
  // slides a narrow vehicle off the rock's face.
  Vector3 square = PC::Flat(zone->Forward()).Normalized();
  if (Dot(PC::Flat(zone->Position() - zone->ChildAt(0).Position()), square) < 0) square = -square;
  const Frame f{square, Cross(Vector3::Up(), square)};
  std::vector<SceneObject*> stones;
  for (std::size_t i = 0; i < zone->ChildCount(); ++i) stones.push_back(&zone->ChildAt(i));
  std::sort(stones.begin(), stones.end(), [&](SceneObject* a, SceneObject* b) {
    return Dot(a->Position(), f.second) < Dot(b->Position(), f.second);
  });
  const float zoneAlong = Dot(PC::Flat(zone->Position() - *from), f.first);
  for (SceneObject* stone : stones) {
    if (over() || world_.Time().RealNow() > until) break;
    const Vector3 behind = At(stone->Position(), f, -26, 0);
    const Vector3 beyond =
        At(zone->Position(), f, 6, Dot(stone->Position() - zone->Position(), f.second));
    if (stone == stones.front()) controls_.DriveOver(behind, 30, 3);
    // A rock is in once it lies past the zone's near edge.
    controls_.FollowLine(behind, beyond, 15, [&] {
      return over() || Dot(PC::Flat(stone->Position() - *from), f.first) > zoneAlong - 1;
    });
    controls_.Stop();
    if (stone != stones.back()) controls_.Reverse(34);
  }
  WaitFor(over, 5);
}

void Autopilot::PlayObjective(ObjectiveKind kind, double timeLimit) {
  const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
  const double until = world_.Time().RealNow() + timeLimit;
  auto over = [this] {
    return ResultShown() || Visible("MissionCompletePopup") || Visible("MissionFailedPopup");
  };
  const ObjectivePlay play = FamilyOf(kind).play;
  switch (play) {
    case ObjectivePlay::CollectPickUps:
      return CollectPickUps(over, until);
    case ObjectivePlay::HerdAnimals:
      return HerdAnimals(over, until);
    case ObjectivePlay::SmashBoxes:
      return SmashBoxes(over);
    case ObjectivePlay::PushStones:
      return PushStones(over, until);
    case ObjectivePlay::PassSpeedTrap:
      return PassSpeedTrap(over, until);
    case ObjectivePlay::TailCar:
    case ObjectivePlay::RamCar:
      // The arrow points at the car to stay with.
      WaitFor(
          [] {
            return Mission2DArrowDirection::Instance && Mission2DArrowDirection::Instance->target;
          },
          2);
      if (auto* arrow = Mission2DArrowDirection::Instance.Get())
        if (SceneObject* car = arrow->target.Get())
          Chase(*car, play == ObjectivePlay::RamCar, over, timeLimit);
      return;
    case ObjectivePlay::FollowArrow:
      break;
  }
  while (!over() && world_.Time().RealNow() < until) {
    Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get();
    SceneObject* target = arrow ? arrow->target.Get() : nullptr;
    if (target == nullptr || roads == nullptr) {
      WaitFor(over, 1.0);
      continue;
    }
    // Follow the arrow until it points somewhere else or the mission ends.
    const Handle<SceneObject> following(target);
    controls_.DriveTo(
        target->Position(), *roads,
        [&] { return over() || arrow->target.Get() != following.Get(); },
        until - world_.Time().RealNow());
  }
}

MissionOutcome Autopilot::Play(int index) {
  MissionOutcome out;
  out.index = index;
  const auto catalogue = MissionCatalogue();
  const ObjectiveKind kind = catalogue[static_cast<std::size_t>(index)].objective;
  out.objective = std::string(ObjectiveName(kind));
  const double started = world_.Time().Now();
  if (!ReachZone(index)) {
    out.title = std::string(catalogue[static_cast<std::size_t>(index)].title);
    say_("  could not reach the mission's zone");
    return out;
  }
  if (const SceneObject* briefing = Visible("MissionInfoPanel"))
    out.title = BriefingTitle(briefing);
  controls_.Press("AcceptButton");
  // The mission starts half a second after the briefing closes.
  runner_.RunFor(1.0);
  if (!paused_once_) {
    paused_once_ = true;
    controls_.Press("PauseButton");
    runner_.RunFor(1.0);
    controls_.Press("ResumeButton");
    say_("  paused and resumed");
  }
  const MissionEntry& entry = catalogue[static_cast<std::size_t>(index)];
  PlayObjective(kind, entry.time_limited ? entry.time_seconds + 5 : 300);
  WaitFor([this] { return ResultShown(); }, 10);
  out.won = Visible("MissionCompletePanel") != nullptr;
  out.game_seconds = world_.Time().Now() - started;
  if (out.won)
    if (auto* won = Visible("CashWonLabel"))
      out.reward = NumberIn(won->Component<TextLabel>()->Text());
  if (auto* cash = Visible("CashLabel"))
    out.cash_after = NumberIn(cash->Component<TextLabel>()->Text());
  if (ResultShown()) {
    controls_.Press("ContinueButton");
    WaitFor([this] { return !ResultShown(); }, 3);
  } else {
    Abandon();
  }
  return out;
}

}  // namespace police
