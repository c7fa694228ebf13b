// The first result of a mission run stands. Every objective family of the gameplay scene, played
// as a player plays it: the run is lost (its time runs out, or the followed car gets away), and
// the player plays on until the objective's goal is met, while the failed popup and panel are up
// and without pressing Continue; or presses Continue just before the goal is met, in the half
// second before the mission's objects are switched off. Nothing of the win may follow: no cash,
// no completion popup or panel, no win sound, no change in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/gameplay_scene.h"
#include "content/mission_catalogue.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/ai_reach_checkpoint.h"
#include "objectives/animals_handler.h"
#include "objectives/bank_robbers_handler.h"
#include "objectives/box_handler_parent.h"
#include "objectives/checkpoint_handler.h"
#include "objectives/collectable_handler.h"
#include "objectives/destroy_box_script.h"
#include "objectives/health_manager.h"
#include "objectives/speed_trap_handler.h"
#include "objectives/stone_clear.h"
#include "objectives/stone_clear_handler.h"
#include "platform/ui_push_button.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/content/mission_driving.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

int MissionOf(ObjectiveKind kind) {
  const auto catalogue = MissionCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].objective == kind) return static_cast<int>(i);
  return -1;
}

// The gameplay scene, opened with the given time limits, and a player in it.
struct PlayedScene {
  explicit PlayedScene(std::map<int, float> timeLimits)
      : tw(BuildSceneList(GameplaySceneSettings{.time_limits = std::move(timeLimits)})) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    driver.EveryFrame([this] {
      Refuel();
      if (onFrame) onFrame();
    });
  }

  // Free driving burns fuel, also after a loss: an empty tank is refilled from its panel, as a
  // player would, between the frames of whatever the player is doing.
  void Refuel() {
    const bool empty = game && game->FuelPanel->IsActive();
    if (empty && !refilling)
      systems.input.PressButton(
          game->FuelPanel->FindChild("RefillButton")->Component<PushButton>());
    refilling = empty;
  }

  // Lets the game run on, the player doing nothing.
  void RunOn(double seconds) {
    driver.RunUntil([] { return false; }, seconds);
  }

  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
    roads = tw.world.FindSingle<RoadNetwork>();
    game = GameplayManager::Instance.Get();
    missions = MissionManager::Instance.Get();
    zones = testing::ZonePositions(tw.world, missions->Missions.size());
    ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver));
  }

  // Drives along the roads until `done` holds or the goal is reached.
  bool Travel(Vector3 goal, const std::function<bool()>& done, float cruiseKmh = 60) {
    return driver.DriveTo(goal, *roads, done, 120, cruiseKmh);
  }

  // Into the mission's zone by streets that pass no other zone, and accept its briefing.
  void StartMission(int index) {
    std::vector<Vector3> others;
    for (std::size_t i = 0; i < zones.size(); ++i)
      if (static_cast<int>(i) != index) others.push_back(zones[i]);
    const std::vector<Vector3> route =
        testing::RouteAvoiding(*roads, driver.Current()->Object().Position(),
                               zones[static_cast<std::size_t>(index)], others);
    SceneObject& briefing = *game->MissionInfoPanel;
    for (const Vector3& point : route) {
      if (briefing.IsActive()) break;
      ASSERT_TRUE(Travel(point, [&] { return briefing.IsActive(); }) || briefing.IsActive());
    }
    ASSERT_TRUE(briefing.IsActive());
    ASSERT_EQ(missions->MissionSelected, index);
    ASSERT_TRUE(driver.Press("AcceptButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return missions->IsInMission; }, 2));
    started = tw.world.Time().Now();
    // A full tank: fuel burns again from the loss on, and an empty tank stopping the car there
    // would make a play differ from the same play won.
    game->time = 0;
    game->FuelImageFillBar->FillAmount(1);
  }

  SceneObject& Root(int index) const {
    return *tw.world.FindObject("Missions")
                ->FindChild(std::string(gameplay_scene::kMissionRoot) + std::to_string(index));
  }
  template <class T>
  T& Objective(int index) const {
    return *Root(index).ComponentInDescendants<T>(true);
  }
  SceneObject& Car() const { return driver.Current()->Object(); }
  std::size_t Heard(const char* clip) const { return systems.audio.CountOf(clip); }
  bool Shown(const Handle<SceneObject>& o) const { return o && o->IsActive(); }

  TestWorld tw;
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  const RoadNetwork* roads = nullptr;
  GameplayManager* game = nullptr;
  MissionManager* missions = nullptr;
  std::vector<Vector3> zones;
  double started = 0;
  // Runs on every frame of the player's steps.
  std::function<void()> onFrame;
  bool refilling = false;
};

// ---- Each family's goal, and how a player meets it ----

bool LastCheckpointCollected(PlayedScene& s, int index) {
  for (auto* c : s.Root(index).ComponentsInDescendants<CheckpointHandler>(true))
    if (c->IsLastCheckpoint) return c->IsCheckpointCollected;
  return false;
}

bool DriveTheCheckpoints(PlayedScene& s, int index) {
  for (int leg = 0; leg < 20 && !LastCheckpointCollected(s, index); ++leg) {
    SceneObject* aim = Mission2DArrowDirection::Instance->target.Get();
    if (aim == nullptr || !aim->IsActive()) return false;
    if (!s.Travel(aim->Position(), [&] { return !aim->IsActive(); })) return false;
  }
  return LastCheckpointCollected(s, index);
}

SceneObject& MissionCar(PlayedScene& s, int index) {
  return *s.missions->Missions[static_cast<std::size_t>(index)].FollowTarget;
}

bool FollowedCarFinished(PlayedScene& s, int index) {
  return !MissionCar(s, index).Component<AIReachCheckpoint>()->IsInMission;
}

bool FollowTheCar(PlayedScene& s, int index) {
  return testing::ChaseCar(s.driver, MissionCar(s, index), false,
                           [&] { return FollowedCarFinished(s, index); });
}

bool GetawayCarDead(PlayedScene& s, int index) {
  return MissionCar(s, index).Component<HealthManager>()->isDead;
}

bool RamTheGetawayCar(PlayedScene& s, int index) {
  return testing::ChaseCar(s.driver, MissionCar(s, index), true,
                           [&] { return GetawayCarDead(s, index); });
}

bool EveryBagCollected(PlayedScene& s, int index) {
  const auto& handler = s.Objective<CollectableHandler>(index);
  return handler.TotalCheckpointCollected >= static_cast<int>(handler.Checkpoints.size());
}

bool CollectEveryBag(PlayedScene& s, int index) {
  for (const Handle<SceneObject>& bag : s.Objective<CollectableHandler>(index).Checkpoints) {
    SceneObject& b = *bag;
    if (b.IsActive() && !s.Travel(b.Position(), [&] { return !b.IsActive(); })) return false;
  }
  return EveryBagCollected(s, index);
}

bool CameraPassedFast(PlayedScene& s, int index) {
  return s.Objective<SpeedTrapHandler>(index).IsCheckpointCollected;
}

// From the zone, the run-up along the camera's street.
bool PassTheCameraFast(PlayedScene& s, int index) {
  const SceneObject& trap = s.Objective<SpeedTrapHandler>(index).Object();
  const Vector3 beyond = trap.Position() + Flat(trap.Forward()).Normalized() * 150.0f;
  s.Travel(
      beyond, [&] { return CameraPassedFast(s, index); }, 140);
  return CameraPassedFast(s, index);
}

bool ArrivedAtTheBank(PlayedScene& s, int index) {
  return s.Objective<BankRobbersHandler>(index).ActionCam->IsActive();
}

bool ReachTheBank(PlayedScene& s, int index) {
  s.Travel(s.Objective<BankRobbersHandler>(index).Object().Position(),
           [&] { return ArrivedAtTheBank(s, index); });
  return ArrivedAtTheBank(s, index);
}

// The open ground lies off the zone's street: `along` runs from the zone towards the objective.
struct OpenGround {
  OpenGround(const PlayedScene& s, int index, Vector3 objective)
      : zone(Flat(s.zones[static_cast<std::size_t>(index)])),
        along(Flat(objective - zone).Normalized()),
        across(Cross(Vector3::Up(), along)) {}
  Vector3 At(Vector3 origin, float a, float c) const {
    return Flat(origin) + along * a + across * c;
  }
  float Along(Vector3 p, Vector3 origin) const { return Dot(Flat(p - origin), along); }
  Vector3 zone, along, across;
};

bool HerdInThePen(PlayedScene& s, int index) {
  const auto& pen = *s.Root(index).FindChild("Pen")->Component<AnimalsHandler>();
  return pen.no_of_animalReached >= pen.no_of_totalAnimals;
}

// Through the start volume; the herd then walks into the pen by itself.
bool HerdTheAnimals(PlayedScene& s, int index) {
  const Vector3 start = s.Root(index).FindChild("AnimalStartVolume")->Position();
  const OpenGround ground(s, index, start);
  if (!s.driver.DriveOver(ground.At(start, -18, 0), 30, 3)) return false;
  if (!s.driver.FollowLine(ground.At(start, -18, 0), ground.At(start, 3, 0), 20)) return false;
  s.driver.Stop();
  return s.driver.RunUntil([&] { return HerdInThePen(s, index); }, 60);
}

bool EveryBoxSmashed(PlayedScene& s, int index) {
  return s.Root(index).FindChild("BoxGroup")->Component<BoxHandlerParent>()->no_of_Boxes <= 0;
}

bool SmashTheBoxes(PlayedScene& s, int index) {
  SceneObject& group = *s.Root(index).FindChild("BoxGroup");
  const OpenGround ground(s, index, group.Position());
  std::vector<SceneObject*> boxes;
  for (std::size_t i = 0; i < group.ChildCount(); ++i) boxes.push_back(&group.ChildAt(i));
  std::sort(boxes.begin(), boxes.end(), [&](SceneObject* a, SceneObject* b) {
    return ground.Along(a->Position(), ground.zone) < ground.Along(b->Position(), ground.zone);
  });
  if (!s.driver.DriveOver(ground.At(boxes.front()->Position(), -20, 0), 30, 3)) return false;
  for (SceneObject* box : boxes) {
    auto* script = box->Component<DestroyBoxScript>();
    if (!s.driver.DriveOver(box->Position(), 25, 1.5f)) return false;
    if (!s.driver.RunUntil([&] { return script->IsBoxDestroyed; }, 1)) return false;
  }
  s.driver.Stop();
  return EveryBoxSmashed(s, index);
}

bool EveryStoneCleared(PlayedScene& s, int index) {
  const auto& zone = *s.Root(index).FindChild("ClearingZone")->Component<StoneClearHandler>();
  return zone.stoneClear >= zone.no_of_TotalStones;
}

// Each stone in turn, from across the block, pushed straight into the zone.
bool PushTheStones(PlayedScene& s, int index) {
  SceneObject& zone = *s.Root(index).FindChild("ClearingZone");
  const OpenGround ground(s, index, zone.Position());
  std::vector<SceneObject*> stones;
  for (std::size_t i = 0; i < zone.ChildCount(); ++i) stones.push_back(&zone.ChildAt(i));
  std::sort(stones.begin(), stones.end(), [&](SceneObject* a, SceneObject* b) {
    return Dot(a->Position(), ground.across) < Dot(b->Position(), ground.across);
  });
  for (SceneObject* stone : stones) {
    auto* clear = stone->Component<StoneClear>();
    const Vector3 behind = ground.At(stone->Position(), -26, 0);
    const Vector3 beyond =
        ground.At(zone.Position(), 6, Dot(stone->Position() - zone.Position(), ground.across));
    if (stone == stones.front() && !s.driver.DriveOver(behind, 30, 3)) return false;
    if (!s.driver.FollowLine(behind, beyond, 15, [&] {
          return clear->IsStoneCleared && ground.Along(stone->Position(), zone.Position()) > -1;
        }))
      return false;
    s.driver.Stop();
    if (stone != stones.back() && !s.driver.Reverse(34)) return false;
  }
  return EveryStoneCleared(s, index);
}

// ---- The table ----

struct Family {
  const char* name;
  ObjectiveKind kind;
  // Lost by letting the followed car get away, not by a short time limit.
  bool lostByEscape;
  bool (*play)(PlayedScene&, int);
  bool (*goalMet)(PlayedScene&, int);
};

const Family kFamilies[] = {
    {"checkpoints", ObjectiveKind::Checkpoints, false, &DriveTheCheckpoints,
     &LastCheckpointCollected},
    {"follow", ObjectiveKind::Follow, true, &FollowTheCar, &FollowedCarFinished},
    {"pursuit", ObjectiveKind::Pursuit, false, &RamTheGetawayCar, &GetawayCarDead},
    {"collectables", ObjectiveKind::Collectables, false, &CollectEveryBag, &EveryBagCollected},
    {"speed_trap", ObjectiveKind::SpeedTrap, false, &PassTheCameraFast, &CameraPassedFast},
    {"bank_robbers", ObjectiveKind::BankRobbers, false, &ReachTheBank, &ArrivedAtTheBank},
    {"animals", ObjectiveKind::Animals, false, &HerdTheAnimals, &HerdInThePen},
    {"boxes", ObjectiveKind::Boxes, false, &SmashTheBoxes, &EveryBoxSmashed},
    {"stones", ObjectiveKind::Stones, false, &PushTheStones, &EveryStoneCleared},
};

// Seconds a run lasts before it is lost by time, standing in the zone.
constexpr float kShortLimit = 3.0f;
// The bank's surrender pause and the result delay, with room to spare.
constexpr double kRunOn = 6.0;

// What a win would show or pay, watched on every frame from the loss on.
struct WinWatch {
  bool popup = false;
  bool panel = false;
  bool bothPanels = false;
  void Look(const PlayedScene& s) {
    popup = popup || s.Shown(s.game->MissionCompletePopup);
    panel = panel || s.Shown(s.game->MissionCompletePanel);
    bothPanels = bothPanels ||
                 (s.Shown(s.game->MissionCompletePanel) && s.Shown(s.game->MissionFailedPanel));
  }
};

void ExpectNothingOfAWin(const PlayedScene& s, const WinWatch& watch,
                         const MemoryPreferenceStore::Values& storeAtLoss) {
  EXPECT_FALSE(watch.popup);
  EXPECT_FALSE(watch.panel);
  EXPECT_FALSE(watch.bothPanels);
  EXPECT_EQ(s.Heard("mission_complete"), 0u);
  EXPECT_EQ(s.Heard("mission_failed"), 1u);
  EXPECT_EQ(s.tw.prefs.GetInt("Cash"), 0);
  EXPECT_EQ(s.tw.prefs.AllValues(), storeAtLoss);
  EXPECT_EQ(s.missions->CashWonText->Text(), "");
  EXPECT_GE(s.tw.log.CountOf(GameplayManager::kResultIgnoredLog), 1);
}

class AfterALoss : public ::testing::TestWithParam<Family> {};

// Lost, then played on to the goal while the failed popup and panel are up; Continue is pressed
// only once the win would have been paid.
TEST_P(AfterALoss, PlayingOnToTheGoalPaysAndShowsNothing) {
  const Family& f = GetParam();
  const int index = MissionOf(f.kind);
  ASSERT_GE(index, 0);
  std::map<int, float> limits;
  if (!f.lostByEscape) limits[index] = kShortLimit;
  PlayedScene s(limits);
  s.Open();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  s.StartMission(index);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Standing still until the run is lost.
  s.driver.Stop();
  ASSERT_TRUE(s.tw.runner.RunUntil([&] { return !s.missions->IsInMission; }, 60));
  ASSERT_FALSE(f.goalMet(s, index));
  EXPECT_TRUE(s.Shown(s.game->MissionFailedPopup));
  const auto storeAtLoss = s.tw.prefs.AllValues();

  WinWatch watch;
  s.onFrame = [&] { watch.Look(s); };
  ASSERT_TRUE(f.play(s, index)) << "the goal was not met";
  s.RunOn(kRunOn);
  EXPECT_TRUE(s.Shown(s.game->MissionFailedPanel));
  ExpectNothingOfAWin(s, watch, storeAtLoss);

  ASSERT_TRUE(s.driver.Press("ContinueButton"));
  ASSERT_TRUE(s.driver.RunUntil([&] { return s.Shown(s.missions->MissionsContainer); }, 2));
  s.RunOn(kRunOn);
  EXPECT_FALSE(s.Root(index).IsActive());
  EXPECT_FALSE(s.Shown(s.game->MissionFailedPanel));
  ExpectNothingOfAWin(s, watch, storeAtLoss);
}

// The goal met (or, at the bank, the win reported) in the half second between Continue and the
// mission's objects being switched off. A first play, with the win paid, tells when the goal is
// met; the same play is then lost by a time limit that puts the failed panel, and the player's
// press of Continue, a quarter of a second before that moment. One seed gives one play.
TEST_P(AfterALoss, MeetingTheGoalAfterContinuePaysAndShowsNothing) {
  const Family& f = GetParam();
  const int index = MissionOf(f.kind);
  ASSERT_GE(index, 0);
  double winReported = 0;
  {
    PlayedScene won({});
    won.Open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    won.StartMission(index);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    won.onFrame = [&] {
      if (winReported == 0 && won.Shown(won.game->MissionCompletePopup))
        winReported = won.tw.world.Time().Now() - won.started;
    };
    ASSERT_TRUE(f.play(won, index));
    won.RunOn(kRunOn);
    ASSERT_GT(winReported, 0) << "the first play was not won";
  }
  constexpr double kResultDelay = 2.0;
  constexpr double kBeforeTheWin = 0.25;
  const double limit = winReported - kResultDelay - kBeforeTheWin;
  ASSERT_GT(limit, 0.5);
  PlayedScene s({{index, static_cast<float>(limit)}});
  s.Open();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  s.StartMission(index);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Continue is pressed on the frame after the failed panel shows, between the player's own
  // steering, so the play runs as it did before.
  WinWatch watch;
  double pressed = -1;
  double switchedOff = -1;
  int ignoredAtPress = 0;
  int ignoredAtSwitchOff = 0;
  MemoryPreferenceStore::Values storeAtLoss;
  SceneObject& root = s.Root(index);
  auto ignored = [&] { return s.tw.log.CountOf(GameplayManager::kResultIgnoredLog); };
  s.onFrame = [&] {
    watch.Look(s);
    const double now = s.tw.world.Time().Now() - s.started;
    if (pressed < 0 && s.Shown(s.game->MissionFailedPanel)) {
      storeAtLoss = s.tw.prefs.AllValues();
      s.systems.input.PressButton(
          s.game->MissionFailedPanel->FindChild("ContinueButton")->Component<PushButton>());
      pressed = now;
      ignoredAtPress = ignored();
    }
    if (switchedOff < 0 && pressed >= 0 && !root.IsActive()) {
      switchedOff = now;
      ignoredAtSwitchOff = ignored();
    }
  };
  f.play(s, index);
  s.RunOn(kRunOn);
  ASSERT_GE(pressed, 0) << "the failed panel never showed";
  ASSERT_GE(switchedOff, 0) << "the mission's objects stayed on";
  EXPECT_LT(pressed, winReported);
  EXPECT_GT(switchedOff, winReported);
  EXPECT_GT(ignoredAtSwitchOff, ignoredAtPress) << "no report came between Continue and switch-off";
  ExpectNothingOfAWin(s, watch, storeAtLoss);
  EXPECT_TRUE(s.Shown(s.missions->MissionsContainer));
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, AfterALoss, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace police
