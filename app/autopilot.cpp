#include "app/autopilot.h"

#include <cstdlib>

#include "content/gameplay_scene.h"
#include "content/road_network.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "platform/ui_text_label.h"

namespace police {

namespace {
int NumberIn(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9') && text[i] != '-') ++i;
  return i < text.size() ? std::atoi(text.c_str() + i) : 0;
}
}  // namespace

Autopilot::Autopilot(World& world, Runner& runner, InputSystem& input, Say say)
    : world_(world), runner_(runner), controls_(world, runner, input), say_(std::move(say)) {
  controls_.EveryFrame([this] { Refuel(); });
}

SceneObject* Autopilot::Visible(std::string_view name) const { return world_.FindObject(name); }

bool Autopilot::WaitFor(const std::function<bool()>& condition, double maxSeconds) {
  return runner_.RunUntil(
      [&] {
        Refuel();
        return condition();
      },
      maxSeconds);
}

// An empty tank opens its panel; the free refill is the button a player presses.
void Autopilot::Refuel() {
  SceneObject* panel = Visible("FuelPanel");
  if (panel == nullptr) return;
  SceneObject* button = panel->FindChild("RefillButton");
  if (button == nullptr || !button->IsActiveInHierarchy()) return;
  if (controls_.Press("RefillButton")) {
    ++refuels_;
    say_("  the tank ran dry: refuelled");
  }
}

bool Autopilot::Board() {
  SceneObject* officer = Visible(gameplay_scene::kOfficer);
  auto* controller = world_.FindSystem<VehicleController>();
  if (officer == nullptr || controller == nullptr) return false;
  // The parked car is the one the minimap follows; its door volume is where the get-in button
  // appears.
  SceneObject* door = nullptr;
  for (std::size_t i = 0; i < 7 && door == nullptr; ++i) {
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
  auto title = [this]() -> std::string {
    SceneObject* label = Visible("TitleLabel");
    return label ? label->Component<TextLabel>()->Text() : std::string();
  };
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The zones may be hidden for a while after a decline; drive on towards where it stood.
    SceneObject* zone = Visible(zoneName);
    const Vector3 goal = zone ? zone->Position() : last_zone_goal_;
    if (zone == nullptr && attempt == 0 &&
        !WaitFor([&] { return Visible(zoneName) != nullptr; }, 12))
      return false;
    if (zone == nullptr) zone = Visible(zoneName);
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

void Autopilot::PlayObjective(ObjectiveKind /*kind*/, double timeLimit) {
  const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
  const double until = world_.Time().RealNow() + timeLimit;
  auto over = [this] {
    return ResultShown() || Visible("MissionCompletePopup") || Visible("MissionFailedPopup");
  };
  while (!over() && world_.Time().RealNow() < until) {
    Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get();
    SceneObject* target = arrow ? arrow->target.Get() : nullptr;
    if (target == nullptr || roads == nullptr) {
      WaitFor(over, 1.0);
      continue;
    }
    // Follow the arrow until it points somewhere else or the mission ends.
    const Handle<SceneObject> following(target);
    controls_.DriveTo(target->Position(), *roads,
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
  if (auto* title = Visible("TitleLabel")) out.title = title->Component<TextLabel>()->Text();
  controls_.Press("AcceptButton");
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
    if (auto* won = Visible("CashWonLabel")) out.reward = NumberIn(won->Component<TextLabel>()->Text());
  if (auto* cash = Visible("CashLabel")) out.cash_after = NumberIn(cash->Component<TextLabel>()->Text());
  if (ResultShown()) {
    controls_.Press("ContinueButton");
    WaitFor([this] { return !ResultShown(); }, 3);
  }
  return out;
}

}  // namespace police
