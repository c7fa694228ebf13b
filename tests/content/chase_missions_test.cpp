// The chase missions of the gameplay scene played as a player plays them: on foot to the car,
// into the mission's zone, accept, then steering, throttle and brake until the mission is won
// or lost, and the same mission once more after it is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/checkpoints_mission.h"
#include "content/gameplay_scene.h"
#include "content/gameplay_scene_check.h"
#include "content/mission_catalogue.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/target_distance_handler.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/checkpoint_handler.h"
#include "objectives/health_damage_source.h"
#include "objectives/health_manager.h"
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

// Gives the first catalogue entry of that kind, or -1. Tests ask for a kind rather than a number,
// so reordering the catalogue does not break them.
int MissionOfKind(ObjectiveKind kind) {
  const auto catalogue = MissionCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].objective == kind) return static_cast<int>(i);
  return -1;
}

// A new fixture is built for each test, so the world, the systems and the driver start afresh. The
// profile and sound managers are static and outlive it, so SetUp resets them before the scene
// opens.
struct ChaseFixture : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
    roads = tw.world.FindSingle<RoadNetwork>();
    ASSERT_NE(roads, nullptr);
  }

  GameplayManager& Game() const { return *GameplayManager::Instance; }
  MissionManager& Missions() const { return *MissionManager::Instance; }
  bool Shown(const Handle<SceneObject>& o) const { return o && o->IsActive(); }

  // An ASSERT in a helper like this one ends only the helper; the test is marked as failed but
  // goes on with its next call.
  void GetIn() { ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver)); }

  // Drives along the roads; an empty tank on the way is refilled from its panel.
  bool Travel(Vector3 goal, const std::function<bool()>& done) {
    // The drive ends early when done() holds or the fuel panel opens. Without the panel, the
    // driver's own answer is returned; with it, the tank is refilled and the same goal tried
    // again, for at most three drives.
    for (int refills = 0; refills < 3; ++refills) {
      const bool got =
          driver.DriveTo(goal, *roads, [&] { return done() || Shown(Game().FuelPanel); });
      if (!Shown(Game().FuelPanel)) return got;
      if (!driver.Press("RefillButton")) return false;
    }
    return false;
  }

  void StartMission(int index) {
    SceneObject& zone =
        *tw.world.FindObject(std::string(gameplay_scene::kZone) + std::to_string(index));
    // The drive ends when the info panel opens, not on reaching the zone's centre. The check of
    // MissionSelected that follows catches a panel opened by another zone on the way.
    ASSERT_TRUE(Travel(zone.Position(), [&] { return Shown(Game().MissionInfoPanel); }));
    ASSERT_EQ(Missions().MissionSelected, index);
    ASSERT_TRUE(driver.Press("AcceptButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return Missions().IsInMission; }, 2));
  }

  // After the result panel: continue, and the zones come back.
  void ContinueAfter(const Handle<SceneObject>& panel) {
    ASSERT_TRUE(tw.runner.RunUntil([&] { return Shown(panel); }, 3));
    ASSERT_TRUE(driver.Press("ContinueButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return Shown(Missions().MissionsContainer); }, 2));
  }

  // Follows the guidance arrow from checkpoint to checkpoint.
  bool DriveTheCheckpoints(int most) {
    for (int collected = 0; collected < most && Missions().IsInMission; ++collected) {
      // The target is read once per leg and held: a checkpoint counts as collected when it goes
      // inactive, and the arrow is then asked again for the next one.
      SceneObject* aim = Mission2DArrowDirection::Instance->target.Get();
      if (aim == nullptr || !aim->IsActive()) return false;
      if (!Travel(aim->Position(), [&] { return !aim->IsActive(); })) return false;
    }
    // Reached also when the mission has ended or the limit of checkpoints is used up, so the
    // callers check for themselves whether it was won.
    return true;
  }

  bool Chase(SceneObject& target, bool ram, const std::function<bool()>& done, double seconds) {
    return testing::ChaseCar(driver, target, ram, done, seconds);
  }

  SceneObject& MissionCar(int index) { return *Missions().Missions[index].FollowTarget; }

  // Members are built in this order and destroyed in reverse: the systems need the world, and the
  // driver needs the world, the runner and the systems' input.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  const RoadNetwork* roads = nullptr;
};

// ---- Won by driving, paid once, and won again after it is over ----

struct WinCase {
  // Goes into the test's name through the generator at the instantiation, so it must be unique
  // within a suite and made of letters and digits.
  const char* name;
  ObjectiveKind kind;
};

class ChaseWins : public ChaseFixture, public ::testing::WithParamInterface<WinCase> {
 protected:
  // True says that the drive came to its end, not that the mission was won; the test checks the
  // popup for that. The chases stop on a lost mission as well, rather than running out their 120
  // seconds.
  bool Play(int index) {
    switch (GetParam().kind) {
      case ObjectiveKind::Checkpoints:
        return DriveTheCheckpoints(20);
      case ObjectiveKind::Follow:
        return Chase(
            MissionCar(index), false,
            [&] { return Shown(Game().MissionCompletePopup) || !Missions().IsInMission; }, 120);
      case ObjectiveKind::Pursuit:
        return Chase(
            MissionCar(index), true,
            [&] { return Shown(Game().MissionCompletePopup) || !Missions().IsInMission; }, 120);
      default:
        return false;
    }
  }
};

TEST_P(ChaseWins, IsWonPaidOnceAndWonAgain) {
  const int index = MissionOfKind(GetParam().kind);
  ASSERT_GE(index, 0);
  const int reward = MissionCatalogue()[static_cast<std::size_t>(index)].win_amount;
  GetIn();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    StartMission(index);
    ASSERT_TRUE(Play(index));
    EXPECT_TRUE(Shown(Game().MissionCompletePopup));
    EXPECT_FALSE(Missions().IsInMission);
    EXPECT_FALSE(Shown(Game().MissionFailedPopup));
    // The reward is paid after the result panel: in run 1 cash is still 0 here and one reward
    // after ContinueAfter, in run 2 it goes from one reward to two.
    EXPECT_EQ(tw.prefs.GetInt("Cash"), reward * (run - 1));
    ContinueAfter(Game().MissionCompletePanel);
    EXPECT_EQ(tw.prefs.GetInt("Cash"), reward * run);
    EXPECT_FALSE(Shown(Game().MissionFailedPanel));
    EXPECT_FALSE(Mission2DArrowDirection::Instance->target);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ChaseWins,
                         ::testing::Values(WinCase{"Checkpoints", ObjectiveKind::Checkpoints},
                                           WinCase{"Follow", ObjectiveKind::Follow},
                                           WinCase{"Pursuit", ObjectiveKind::Pursuit}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lost the ways these missions are lost, then won on the next try ----

TEST_F(ChaseFixture, TheCountdownRunningOutFailsTheChainAndAReplayStartsItAfresh) {
  const int index = MissionOfKind(ObjectiveKind::Checkpoints);
  GetIn();
  StartMission(index);
  ASSERT_TRUE(DriveTheCheckpoints(2));
  ASSERT_TRUE(Missions().IsInMission);
  driver.Stop();
  // Parked until the clock runs out.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !Missions().IsInMission; }, 200));
  EXPECT_TRUE(Shown(Game().MissionFailedPopup));
  EXPECT_FALSE(Shown(Game().MissionCompletePopup));
  // Exactly 0: the time left must stop there, not run below it by part of a frame.
  EXPECT_EQ(Missions().MissionTimeLeft, 0.0f);
  ContinueAfter(Game().MissionFailedPanel);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 0);

  StartMission(index);
  SceneObject& root =
      *tw.world.FindObject(std::string(gameplay_scene::kMissionRoot) + std::to_string(index));
  // After the restart one checkpoint is expected under the mission's root, the one the arrow
  // points at. Another left on by the lost run would raise the count.
  int active = 0;
  for (CheckpointHandler* c : root.ComponentsInDescendants<CheckpointHandler>()) {
    ++active;
    EXPECT_EQ(&c->Object(), Mission2DArrowDirection::Instance->target.Get());
  }
  EXPECT_EQ(active, 1);
  ASSERT_TRUE(DriveTheCheckpoints(20));
  ContinueAfter(Game().MissionCompletePanel);
  EXPECT_EQ(tw.prefs.GetInt("Cash"),
            MissionCatalogue()[static_cast<std::size_t>(index)].win_amount);
}

class ChaseEscapes : public ChaseFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(ChaseEscapes, LettingTheCarGetAwayFailsAndAReplayCanBeWon) {
  const ObjectiveKind kind = GetParam().kind;
  const int index = MissionOfKind(kind);
  ASSERT_GE(index, 0);
  GetIn();
  StartMission(index);
  SceneObject& car = MissionCar(index);
  auto* watch = car.Component<TargetDistanceHandler>();
  ASSERT_NE(watch, nullptr);
  SceneObject& me = driver.Current()->Object();
  // Parked: the car pulls away, and the mission is lost on the frame it is further than
  // SafeDistance.
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        const float gap = Distance(me.Position(), car.Position());
        const bool lost = !Missions().IsInMission;
        // Checked each time the condition is asked, and in both directions: a mission lost while
        // the gap is within SafeDistance fails the test, and so does one still running beyond it.
        EXPECT_EQ(lost, gap > watch->SafeDistance) << gap;
        return lost;
      },
      60));
  EXPECT_TRUE(Shown(Game().MissionFailedPopup));
  EXPECT_FALSE(Shown(Game().MissionCompletePopup));
  ContinueAfter(Game().MissionFailedPanel);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 0);

  // Played again: the car starts from its spot and the mission can be won.
  StartMission(index);
  // Less than half the distance that loses the mission, so the replay starts near the car and not
  // from where it got away.
  EXPECT_LT(Distance(me.Position(), car.Position()), watch->SafeDistance / 2);
  ASSERT_TRUE(Chase(
      car, kind == ObjectiveKind::Pursuit,
      [&] { return Shown(Game().MissionCompletePopup) || !Missions().IsInMission; }, 120));
  EXPECT_TRUE(Shown(Game().MissionCompletePopup));
  ContinueAfter(Game().MissionCompletePanel);
  EXPECT_EQ(tw.prefs.GetInt("Cash"),
            MissionCatalogue()[static_cast<std::size_t>(index)].win_amount);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ChaseEscapes,
                         ::testing::Values(WinCase{"Follow", ObjectiveKind::Follow},
                                           WinCase{"Pursuit", ObjectiveKind::Pursuit}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChaseFixture, RammingTheGetawayCarDamagesItAndItsDeathStopsIt) {
  const int index = MissionOfKind(ObjectiveKind::Pursuit);
  GetIn();
  StartMission(index);
  SceneObject& car = MissionCar(index);
  auto& health = *car.Component<HealthManager>();
  auto& watch = *car.Component<TargetDistanceHandler>();
  EXPECT_EQ(health.currentHealth, health.MaxHealth);
  // One chase to the end: stopping after the first hit would let the car get away.
  bool damagedAlive = false;
  ASSERT_TRUE(Chase(
      car, true,
      [&] {
        // Remembers that the car was seen hurt yet alive during the mission; a car killed by its
        // first hit would leave this false and fail the test.
        if (health.currentHealth < health.MaxHealth && !health.isDead && Missions().IsInMission)
          damagedAlive = true;
        return health.isDead || !Missions().IsInMission;
      },
      120));
  EXPECT_TRUE(damagedAlive);
  // The chase also ends when the mission is over for another reason, so death is asserted on its
  // own.
  ASSERT_TRUE(health.isDead);
  EXPECT_TRUE(watch.missionComplete);
  EXPECT_FALSE(car.Component<Vehicle>()->EngineRunning());
  EXPECT_TRUE(Shown(Game().MissionCompletePopup));
  // With its engine dead the car rolls to a stop.
  Vehicle& dead = *car.Component<Vehicle>();
  EXPECT_TRUE(tw.runner.RunUntil([&] { return dead.Speed() < 1.0f; }, 20)) << dead.Speed();
}

// ---- The scene as built ----

TEST_F(ChaseFixture, TheSceneHasOneDamageSourceHoldingTheHookAcrossReloads) {
  // Pass 0 looks at the scene that SetUp opened, pass 1 at the same scene loaded again; the new
  // source has to be registered after the old one went.
  for (int load = 0; load < 2; ++load) {
    const auto sources = tw.world.FindAll<HealthDamageSource>();
    ASSERT_EQ(sources.size(), 1u) << load;
    EXPECT_TRUE(sources.front()->IsRegistered()) << load;
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
  }
}

// A sound scene passes; each fault a scene author could make is named.
TEST(ChaseContentCheck, TheBuiltSceneIsSoundAndEachBreakageIsFound) {
  struct Case {
    const char* what;
    std::function<void(World&)> breakIt;
    const char* fault;  // part of the expected line; nullptr: no fault
  } cases[] = {
      {"the scene as built", [](World&) {}, nullptr},
      {"a chain without its last checkpoint",
       [](World& w) {
         // With the flag cleared on all checkpoints, the one that ends the chain is expected to
         // name a next one and has none.
         for (CheckpointHandler* c : w.FindAll<CheckpointHandler>()) c->IsLastCheckpoint = false;
       },
       "NextCheckpoint is not set"},
      {"a getaway car whose death does nothing",
       [](World& w) {
         for (HealthManager* h : w.FindAll<HealthManager>()) h->OnDeath.Clear();
       },
       "OnDeath calls nothing"},
      {"a second damage source",
       [](World& w) { w.CreateObject("ExtraSource").Add<HealthDamageSource>(); },
       "damage sources, not 1"},
      {"the followed car switched on for the briefing",
       [](World&) {
         // Goes through MissionManager::Instance, not the World passed in, so it relies on the
         // instance belonging to the scene this case has just opened.
         MissionInfo& m =
             MissionManager::Instance
                 ->Missions[static_cast<std::size_t>(MissionOfKind(ObjectiveKind::Follow))];
         m.EnableMissionObjects.push_back(m.FollowTarget);
       },
       "switched on for the briefing"},
  };
  for (const Case& c : cases) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    // A world of its own for each case, so one breakage cannot carry into the next. No frame is
    // run after opening: the check reads the scene as opened plus the breakage.
    TestWorld tw{BuildSceneList()};
    EngineSystems systems{tw.world};
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    c.breakIt(tw.world);
    const auto faults = CheckGameplayScene(tw.world);
    if (c.fault == nullptr) {
      // The message is evaluated only when the check fails, so front() is called only on a list
      // that has an entry.
      EXPECT_TRUE(faults.empty()) << c.what << ": " << faults.front();
      continue;
    }
    const bool named = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.find(c.fault) != std::string::npos;
    });
    EXPECT_TRUE(named) << c.what;
  }
}

}  // namespace
}  // namespace police
