/*
 * Plays the bag, speed trap and bank missions through the whole gameplay scene, and tests the
 * content checks that guard them. StreetMissionsFixture holds the shared world, car driver and
 * scene pointers; its calls build on each other in the order Open, GetIn, StartMission, FinishWon.
 * Between the last two, a function from the kPlays table wins its mission by driving. A further
 * test passes the camera too slowly before winning, and the last one damages fresh scenes and
 * looks for the matching fault.
 */
#include "content/street_missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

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
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/bank_robbers_handler.h"
#include "objectives/collectable_handler.h"
#include "objectives/speed_trap_handler.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/content/mission_driving.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"
#include "world/disable_after.h"

namespace police {
namespace {

using testing::RouteAvoiding;
using testing::TestDriver;
using testing::TestWorld;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Mission roots start inactive, out of reach of a lookup by name.
SceneObject& MissionRoot(const World& world, int index) {
  return *world.FindObject("Missions")
              ->FindChild(std::string(gameplay_scene::kMissionRoot) + std::to_string(index));
}

// Has to find T while the mission root is still inactive: the broken-scene cases call it before a
// mission has started. The result is dereferenced unchecked, so the root must hold a T.
template <class T>
T& ObjectiveOf(const World& world, int index) {
  return *MissionRoot(world, index).ComponentInDescendants<T>(true);
}

int MissionOf(ObjectiveKind kind) {
  const auto catalogue = MissionCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].objective == kind) return static_cast<int>(i);
  return -1;
}

struct StreetMissionsFixture : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
  }

  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
    roads = tw.world.FindSingle<RoadNetwork>();
    game = GameplayManager::Instance.Get();
    missions = MissionManager::Instance.Get();
    zones = testing::ZonePositions(tw.world, missions->Missions.size());
  }

  // Walks up to the parked car and gets in.
  void GetIn() { ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver)); }

  // Drives through `points` in turn without stopping between them, until `done` holds or the last
  // point is reached. An empty tank is refilled on the spot, as a player would.
  bool Follow(const std::vector<Vector3>& points, const std::function<bool()>& done,
              float cruiseKmh = 60, double maxSeconds = 120) {
    // Lives outside the loop so that progress survives the one-second slices and a refill.
    // `points` must not be empty, because the current point is read without a check; RouteAvoiding
    // returns at least its goal.
    std::size_t next = 0;
    bool arrived = false;
    const double end = tw.world.Time().RealNow() + maxSeconds;
    SceneObject& fuelPanel = *game->FuelPanel;
    // Runs in slices of 1 s. The refill button is pressed between slices, not inside the
    // condition, so an empty tank costs at most the rest of one slice before the drive goes on.
    while (!arrived && tw.world.Time().RealNow() < end) {
      arrived = tw.runner.RunUntil(
          [&] {
            if (done && done()) return true;
            Vehicle* v = driver.Current();
            if (v == nullptr || fuelPanel.IsActive()) return false;
            const Vector3 at = v->Object().Position();
            while (next + 1 < points.size() && Flat(points[next] - at).Length() < 8.0f) ++next;
            // Points on the way count as passed within 8 m, which keeps the car rolling through
            // corners; the last must be met within 4 m.
            const float left = Flat(points[next] - at).Length();
            if (next + 1 == points.size() && left < 4.0f) return true;
            const Vector3 to = Flat(points[next] - at).Normalized();
            const Vector3 forward = Flat(v->Object().Forward()).Normalized();
            // Signed angle from the car's heading to the point: facing +z with the point towards
            // +x gives a positive y in the cross product and so a positive angle. Doubling it
            // reaches full steering at 0.5 rad, about 29 degrees; 0.1 rad steers 0.2.
            const float angle = std::atan2(Cross(forward, to).y, Dot(forward, to));
            v->Steer(std::clamp(angle * 2.0f, -1.0f, 1.0f));
            // Beyond 0.6 rad, about 34 degrees, the car slows to 25 km/h for the turn. Between
            // `wanted` and 10 above it neither pedal is pressed: at a cruise of 60 the throttle
            // ends at 60 and the brake starts above 70.
            const float wanted = std::abs(angle) > 0.6f ? 25.0f : cruiseKmh;
            v->Throttle(v->Speed() < wanted ? 1.0f : 0.0f);
            v->Brake(v->Speed() > wanted + 10 ? 1.0f : 0.0f);
            return false;
          },
          1.0);
      if (fuelPanel.IsActive() && !driver.Press("RefillButton")) return false;
    }
    driver.Stop();
    return arrived;
  }

  // Drives into a mission's zone, keeping off the streets of the other zones, until its briefing
  // opens; then accepts it.
  void StartMission(int index) {
    std::vector<Vector3> others;
    for (std::size_t i = 0; i < missions->Missions.size(); ++i)
      if (static_cast<int>(i) != index) others.push_back(zones[i]);
    const Vector3 zone = zones[static_cast<std::size_t>(index)];
    SceneObject& briefing = *game->MissionInfoPanel;
    ASSERT_TRUE(Follow(RouteAvoiding(*roads, Car().Position(), zone, others),
                       [&] { return briefing.IsActive(); }))
        << "no briefing for mission " << index << "; the car is at " << Car().Position().x << ", "
        << Car().Position().z << " going " << driver.Current()->Speed() << " km/h";
    // Follow also returns true when it reaches the zone's centre without a briefing, so the
    // selected mission is checked on its own.
    ASSERT_EQ(missions->MissionSelected, index);
    ASSERT_TRUE(driver.Press("AcceptButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return missions->IsInMission; }, 2));
    // The arrow leads to the mission's objective.
    const MissionInfo& m = missions->Missions[static_cast<std::size_t>(index)];
    // Checked first, because an unset target would let the comparison below pass against an arrow
    // that points at nothing.
    ASSERT_TRUE(m.FollowTarget);
    EXPECT_EQ(Mission2DArrowDirection::Instance->target, m.FollowTarget.Get());
  }

  // After a win: waits for the completion panel, then continues back to free driving.
  void FinishWon(int expectedCash) {
    SceneObject& complete = *game->MissionCompletePanel;
    ASSERT_TRUE(tw.runner.RunUntil([&] { return complete.IsActive(); }, 8));
    // expectedCash is the sum over the runs so far, not one reward. It is compared before and
    // after ContinueButton, so a payment made by continuing is caught as well.
    EXPECT_EQ(tw.prefs.GetInt("Cash"), expectedCash);
    EXPECT_FALSE(game->MissionFailedPanel->IsActive());
    ASSERT_TRUE(driver.Press("ContinueButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return missions->MissionsContainer->IsActive(); }, 2));
    EXPECT_EQ(tw.prefs.GetInt("Cash"), expectedCash);
  }

  SceneObject& Root(int index) { return MissionRoot(tw.world, index); }
  SceneObject& Car() { return driver.Current()->Object(); }
  template <class T>
  T& Objective(int index) {
    return ObjectiveOf<T>(tw.world, index);
  }

  // The point `metres` beyond an object along its facing.
  static Vector3 Beyond(const SceneObject& o, float metres) {
    return o.Position() + Flat(o.Forward()).Normalized() * metres;
  }

  // Order matters: systems is built from tw, and driver from both. The three pointers stay null
  // and zones stays empty until Open has run.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  const RoadNetwork* roads = nullptr;
  GameplayManager* game = nullptr;
  MissionManager* missions = nullptr;
  std::vector<Vector3> zones;
};

// ---- Playing each mission the way a player does ----

void CollectEveryBag(StreetMissionsFixture& f, int index) {
  auto& handler = f.Objective<CollectableHandler>(index);
  for (const Handle<SceneObject>& bag : handler.Checkpoints) {
    SceneObject& b = *bag;
    ASSERT_TRUE(f.driver.DriveTo(b.Position(), *f.roads, [&] { return !b.IsActive(); }))
        << b.Name() << " was not collected";
  }
}

void PassTheCameraAfterARunUp(StreetMissionsFixture& f, int index) {
  auto& trap = f.Objective<SpeedTrapHandler>(index);
  // Aims 150 m past the camera so the drive does not end at it and the car is still at speed when
  // it crosses. 140 is well above the trap's required 100 km/h.
  ASSERT_TRUE(f.driver.DriveTo(
      StreetMissionsFixture::Beyond(trap.Object(), 150), *f.roads,
      [&] { return trap.IsCheckpointCollected; }, 120, 140));
  EXPECT_FALSE(trap.TooSlowPopup->IsActive());
}

// Drives to the bank; once the win is reported, leaves and arrives again, which pays nothing.
void ArriveAtTheBank(StreetMissionsFixture& f, int index) {
  auto& site = f.Objective<BankRobbersHandler>(index);
  SceneObject& cam = *site.ActionCam;
  ASSERT_TRUE(f.driver.DriveTo(site.Object().Position(), *f.roads, [&] { return cam.IsActive(); }));
  for (const Handle<SceneObject>& robber : site.EnabledRobbers) EXPECT_TRUE(robber->IsActive());
  for (const Handle<SceneObject>& robber : site.DisabledRobbers) EXPECT_FALSE(robber->IsActive());
  for (const Handle<SceneObject>& robber : site.ArrestRobbers)
    EXPECT_TRUE(robber->Component<AnimationStateMachine>()->BoolParameter("IsArrest"));
  ASSERT_TRUE(f.tw.runner.RunUntil([&] { return f.game->MissionCompletePopup->IsActive(); }, 4));
  // The arrest parameter is set on arrival, but the Surrender state is tested after the popup,
  // once the transition has had time to run.
  for (const Handle<SceneObject>& robber : site.ArrestRobbers)
    EXPECT_TRUE(robber->Component<AnimationStateMachine>()->IsInState("Surrender"));
  // Leaving by 40 m and coming back enters the site a second time with the win already reported.
  // FinishWon's exact cash total then shows whether it paid twice.
  ASSERT_TRUE(f.driver.DriveTo(StreetMissionsFixture::Beyond(site.Object(), 40), *f.roads));
  ASSERT_TRUE(f.driver.DriveTo(site.Object().Position(), *f.roads));
}

// One row per mission: `play` runs after the briefing is accepted and has to bring about the win,
// and `name` ends up in the test's name.
struct Play {
  const char* name;
  ObjectiveKind kind;
  void (*play)(StreetMissionsFixture&, int);
};

const Play kPlays[] = {
    {"collectables", ObjectiveKind::Collectables, &CollectEveryBag},
    {"speed_trap", ObjectiveKind::SpeedTrap, &PassTheCameraAfterARunUp},
    {"bank_robbers", ObjectiveKind::BankRobbers, &ArriveAtTheBank},
};

struct StreetMissionPlay : StreetMissionsFixture, ::testing::WithParamInterface<Play> {};

// Each street mission is won by driving, pays its reward once, and is won again after MissionOver.
TEST_P(StreetMissionPlay, IsWonTwiceAndPaidOncePerRun) {
  const Play& p = GetParam();
  Open();
  GetIn();
  const int index = MissionOf(p.kind);
  ASSERT_GE(index, 0);
  const int reward = missions->Missions[static_cast<std::size_t>(index)].WinAmount;
  // The car stays where the win left it, and StartMission plans its route from there, so the
  // second run needs no reset.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    StartMission(index);
    if (HasFatalFailure()) return;
    p.play(*this, index);
    if (HasFatalFailure()) return;
    FinishWon(run * reward);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Root(index).IsActive());
  }
}

INSTANTIATE_TEST_SUITE_P(StreetMissions, StreetMissionPlay, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<Play>& info) {
                           return std::string(info.param.name);
                         });

// Too slow a pass, whether at cruising speed or after too short a run-up, shows the popup and
// leaves the trap armed; the long run-up then wins.
TEST_F(StreetMissionsFixture, TheSpeedTrapNeedsARunUp) {
  Open();
  GetIn();
  const int index = MissionOf(ObjectiveKind::SpeedTrap);
  StartMission(index);
  if (HasFatalFailure()) return;
  auto& trap = Objective<SpeedTrapHandler>(index);
  SceneObject& popup = *trap.TooSlowPopup;
  // The objective line tells the player the speed to beat.
  EXPECT_NE(missions->Missions[static_cast<std::size_t>(index)].MissionShortDiscription.find(
                std::to_string(trap.RequiredSpeed) + " km/h"),
            std::string::npos);
  const Vector3 beyond = Beyond(trap.Object(), 150);
  const Vector3 before = Beyond(trap.Object(), -40);

  ASSERT_TRUE(driver.DriveTo(
      beyond, *roads, [&] { return popup.IsActive(); }, 120, 60));
  EXPECT_FALSE(trap.IsCheckpointCollected);
  EXPECT_TRUE(missions->IsInMission);
  // It hides itself.
  EXPECT_TRUE(tw.runner.RunUntil([&] { return !popup.IsActive(); }, 3));

  // A standing start 40 m before the camera.
  ASSERT_TRUE(driver.DriveTo(Beyond(trap.Object(), -100), *roads));
  ASSERT_TRUE(driver.DriveTo(before, *roads));
  // The way back past the camera may have shown the popup again; unless it is gone, `tooSlow`
  // would be true before the measured pass.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !popup.IsActive(); }, 3));
  float passedAt = 0;
  bool tooSlow = false;
  ASSERT_TRUE(driver.DriveTo(
      beyond, *roads,
      [&] {
        // Overwritten at every check, so it ends up holding the speed at the one that saw the
        // result. Either outcome ends the drive, and the expectations after it tell which it was.
        passedAt = driver.Current()->Speed();
        tooSlow = popup.IsActive();
        return tooSlow || trap.IsCheckpointCollected;
      },
      120, 140));
  EXPECT_TRUE(tooSlow) << "passed at " << passedAt << " km/h after 40 m";
  EXPECT_FALSE(trap.IsCheckpointCollected);
  EXPECT_FALSE(game->MissionCompletePopup->IsActive());

  // The long run-up starts from the zone's street.
  ASSERT_TRUE(driver.DriveTo(zones[static_cast<std::size_t>(index)], *roads));
  ASSERT_TRUE(driver.DriveTo(
      beyond, *roads,
      [&] {
        passedAt = driver.Current()->Speed();
        return trap.IsCheckpointCollected;
      },
      120, 140));
  EXPECT_GT(passedAt, static_cast<float>(trap.RequiredSpeed));
  // One reward exactly: the slow passes must have paid nothing.
  FinishWon(missions->Missions[static_cast<std::size_t>(index)].WinAmount);
}

TEST_F(StreetMissionsFixture, TheContentCheckPassesTheBuiltScene) {
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  const auto faults = CheckStreetMissions(tw.world);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each fault made in a freshly built scene is reported.
TEST(StreetMissionsCheck, FindsBrokenStreetMissions) {
  // `fault` is a part of the expected line, not the whole. `breakIt` is a plain function pointer,
  // so its lambdas capture nothing and find their target through the World they are given.
  struct Case {
    const char* fault;
    void (*breakIt)(World&);
  };
  const Case cases[] = {
      {"TooSlowPopup is not set",
       [](World& w) {
         ObjectiveOf<SpeedTrapHandler>(w, MissionOf(ObjectiveKind::SpeedTrap)).TooSlowPopup.Reset();
       }},
      {"TooSlowPopup does not hide itself",
       [](World& w) {
         auto& trap = ObjectiveOf<SpeedTrapHandler>(w, MissionOf(ObjectiveKind::SpeedTrap));
         trap.TooSlowPopup->RemoveComponent(*trap.TooSlowPopup->Component<DisableAfter>());
       }},
      {"RequiredSpeed 100 is out of reach of \"PoliceVehicle_4\" (top speed 90 km/h)",
       [](World& w) {
         // Vehicle 4 is slowed to 90, below the trap's 100, so the mission could not be won in
         // that car.
         SceneObject& van = *w.FindSingle<VehicleGameplayHandler>()->Vehicles[4].VehicleModel;
         van.Component<Vehicle>()->TopSpeed(90);
       }},
      {"has no trigger volume",
       [](World& w) {
         auto& site = ObjectiveOf<BankRobbersHandler>(w, MissionOf(ObjectiveKind::BankRobbers));
         // The collider stays but turns solid, so it no longer acts as a volume to drive into.
         site.Object().Component<Collider>()->Trigger(false);
       }},
      {"has no \"IsArrest\" transition",
       [](World& w) {
         auto& site = ObjectiveOf<BankRobbersHandler>(w, MissionOf(ObjectiveKind::BankRobbers));
         // A police figure joins the list of those to be arrested; its animator has no IsArrest
         // transition to play.
         site.ArrestRobbers.push_back(site.police.front());
       }},
      {"has no CollectableItem",
       [](World& w) {
         auto& handler = ObjectiveOf<CollectableHandler>(w, MissionOf(ObjectiveKind::Collectables));
         handler.Checkpoints.push_back(&handler.Object());
       }},
      {"switches on no CollectableHandler",
       [](World& w) {
         w.FindSingle<MissionManager>()
             ->Missions[static_cast<std::size_t>(MissionOf(ObjectiveKind::Collectables))]
             .EnableObjectsOnMissionStart.clear();
       }},
  };
  // Each case gets a world of its own, so one fault cannot show up in the next. This test has no
  // fixture, hence the resets here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    TestWorld tw{BuildSceneList()};
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    // The untouched scene has to pass, which ties a later fault to breakIt.
    ASSERT_TRUE(CheckGameplayScene(tw.world).empty());
    c.breakIt(tw.world);
    const auto faults = CheckGameplayScene(tw.world);
    const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& line) {
      return line.find(c.fault) != std::string::npos;
    });
    EXPECT_TRUE(found) << (faults.empty() ? std::string("no fault") : faults.front());
  }
}

}  // namespace
}  // namespace police
