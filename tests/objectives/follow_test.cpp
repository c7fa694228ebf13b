/*
 * Checks a mission with a computer-driven car to follow: switching the car on resets it to its
 * start, its arrival in the volume tagged FinishLine wins the run, and the win is reported before
 * the configured events run. The fixture puts the body, driver and objective components on one
 * object that stays off until a test activates it, because the reset belongs to activation. Two
 * tests leave the fixture's scene aside and build a world for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/target_distance_handler.h"
#include "objectives/ai_reach_checkpoint.h"
#include "objectives/ai_vehicle_car_handler.h"
#include "objectives/follow_mission_handler.h"
#include "objectives/vehicle_start_spot.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "tests/gameplay/gameplay_loop_scene.h"

namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

constexpr double kStep = 0.02;  // one physics step per frame
constexpr int kReward = 800;

// The followed car of a follow mission, switched off until the test starts it: a route of three
// waypoints along -z, a finish line and an untagged volume on the way.
struct FollowFixture : ::testing::Test {
  void SetUp() override {
    MissionInfo info;
    info.WinAmount = kReward;
    scene.missions->MissionSelected = scene.AddMission(info);
    scene.missions->IsInMission = true;

    spot = &tw.Object("StartSpot");
    spot->Position({-20, 0, -10});
    spot->TurnToFace({-20, 0, -100});
    suspect = &tw.Object("Suspect");
    // Switched off before its components are added, so that none of them is enabled until a test
    // activates the car.
    suspect->Deactivate();
    suspect->Position(spot->Position());
    body = &suspect->Add<RigidBody>();
    body->Mass(1400);
    body->Drag(0.3f);
    suspect->Add<Collider>().Box({1.9f, 1.5f, 4.6f});
    car = &suspect->Add<Vehicle>();
    car->StopEngine();
    driver = &suspect->Add<VehicleComputerDriver>();
    for (int i = 0; i < 3; ++i) {
      SceneObject& w = tw.Object("Waypoint" + std::to_string(i));
      w.Position({-20, 0, -60.0f * static_cast<float>(i + 1)});
      driver->AddWaypoint(w);
    }
    start = &suspect->Add<VehicleStartSpot>();
    start->StartSpot = spot;
    handler = &suspect->Add<AIVehicleCarHandler>();
    // Waypoints are counted from 0, so the car makes for the second one, at z = -120. A value
    // other than 0 tells a restart that uses this setting from one that merely goes back to zero.
    handler->StartWayPoint = 1;
    handler->vehicleController = car;
    finish = &suspect->Add<AIReachCheckpoint>();
    watch = &suspect->Add<TargetDistanceHandler>();
    watch->Target = suspect;
    watch->SafeDistance = 1000;

    // Both volumes lie at x = -60, 40 m beside the route at x = -20, so the car enters one only
    // when a test moves it there.
    finishLine = &Volume("FinishLine", {-60, 0, -60});
    finishLine->Tag("FinishLine");
    otherVolume = &Volume("Crossing", {-60, 0, 60});
    steps.RunFrames(2);
  }
  SceneObject& Volume(const char* name, Vector3 at) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    auto& volume = o.Add<Collider>();
    volume.Box({14, 4, 14});
    volume.Trigger(true);
    return o;
  }
  void Move(RigidBody& b, Vector3 p) {
    b.Teleport(p);
    steps.RunFrames(1);
  }

  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  Runner steps{tw.world, kStep};
  SceneObject* spot = nullptr;
  SceneObject* suspect = nullptr;
  RigidBody* body = nullptr;
  Vehicle* car = nullptr;
  VehicleComputerDriver* driver = nullptr;
  VehicleStartSpot* start = nullptr;
  AIVehicleCarHandler* handler = nullptr;
  AIReachCheckpoint* finish = nullptr;
  TargetDistanceHandler* watch = nullptr;
  SceneObject* finishLine = nullptr;
  SceneObject* otherVolume = nullptr;
};

TEST_F(FollowFixture, SwitchingTheCarOnStartsItAtItsStartWaypointRepaired) {
  // A first run leaves it dented, past its route's end, braked hard and facing away.
  suspect->Activate();
  SceneObject& wall = tw.Object("Wall");
  wall.Position({-20, 0, -40});
  wall.Add<Collider>().Box({20, 4, 1});
  // From z = -10 the car's nose has about 27 m to the wall. At a steady 15 m/s that takes about
  // 1.8 s; the 120 steps allow 2.4 s.
  body->Velocity({0, 0, -15});
  steps.RunFrames(120);
  // Without a real dent here, the zero deformation expected after the restart would prove nothing.
  ASSERT_GT(car->Deformation(), 0.0f);
  car->StopEngine();
  driver->CurrentWaypoint(3);
  body->Drag(5);
  suspect->Rotation(Quaternion::FromEuler({0, 90, 0}));
  wall.Destroy();
  suspect->Deactivate();

  suspect->Activate();
  // No step has run since Activate, so these values come from the activation itself and not from
  // driving.
  EXPECT_FLOAT_EQ(body->Drag(), 0.01f);
  EXPECT_EQ(driver->CurrentWaypoint(), 1);
  EXPECT_TRUE(car->EngineRunning());
  EXPECT_EQ(car->Deformation(), 0.0f);
  EXPECT_EQ(Distance(suspect->Position(), spot->Position()), 0.0f);
  EXPECT_NEAR(suspect->Yaw(), spot->Yaw(), 1e-3f);
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
  EXPECT_TRUE(finish->IsInMission);
  // It drives off under its computer driver.
  steps.RunFrames(100);
  EXPECT_GT(car->Speed(), 5.0f);
}

TEST_F(FollowFixture, OnlyTheFollowedCarReachingTheFinishLineWins) {
  struct Case {
    const char* what;
    bool followedCar;
    bool finishLineVolume;
    bool wins;
  } cases[] = {{"the followed car at the finish line", true, true, true},
               {"the followed car in another volume", true, false, false},
               {"the player's car at the finish line", false, true, false}};
  for (const Case& c : cases) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    s.missions->IsInMission = true;
    Runner run{local.world, kStep};
    SceneObject& line = local.Object("Line");
    line.Position({-60, 0, -60});
    line.Add<Collider>().Box({14, 4, 14});
    line.Component<Collider>()->Trigger(true);
    // The volume is the same in each case apart from its tag, so the tag decides whether the
    // followed car's arrival counts.
    line.Tag(c.finishLineVolume ? "FinishLine" : "Untagged");
    SceneObject& followed = local.Object("Followed");
    auto& followedBody = followed.Add<RigidBody>();
    followedBody.UsesGravity(false);
    followed.Add<Collider>().Box({2, 1.5f, 4});
    auto& reach = followed.Add<AIReachCheckpoint>();
    auto& w = followed.Add<TargetDistanceHandler>();
    w.Target = followed;
    w.SafeDistance = 1000;
    run.RunFrames(2);
    (c.followedCar ? followedBody : *s.body).Teleport(line.Position());
    run.RunFrames(2);
    EXPECT_EQ(reach.IsInMission, !c.wins) << c.what;
    EXPECT_EQ(w.missionComplete, c.wins) << c.what;
    EXPECT_FLOAT_EQ(followedBody.Drag(), c.wins ? 5.0f : 0.01f) << c.what;
    EXPECT_EQ(s.game->MissionCompletePopup->IsActive(), c.wins) << c.what;
  }
}

TEST_F(FollowFixture, TheFinishLineWinsOncePerRunAndTheCarIsReArmedWhenSwitchedOnAgain) {
  suspect->Activate();
  car->StopEngine();  // held in place; the test moves it
  steps.RunFrames(1);
  Move(*body, otherVolume->Position());
  EXPECT_TRUE(finish->IsInMission);
  Move(*body, finishLine->Position());
  EXPECT_FALSE(finish->IsInMission);
  EXPECT_TRUE(watch->missionComplete);
  EXPECT_FLOAT_EQ(body->Drag(), 5.0f);
  // Through the line a second time before it is switched on again.
  Move(*body, {-20, 0, -10});
  // The move back to the start spot took the car out of the volume, so this is a new entry. It
  // must not win again: after 150 steps, or 3 s, the cash has to be 800, not 1600.
  Move(*body, finishLine->Position());
  steps.RunFrames(150);
  EXPECT_EQ(scene.Heard("complete"), 1);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), kReward);

  suspect->Deactivate();
  suspect->Activate();
  EXPECT_TRUE(finish->IsInMission);
  // The restart clears the win on the distance handler too, so the next run does not begin as
  // completed.
  EXPECT_FALSE(watch->missionComplete);
  EXPECT_FLOAT_EQ(body->Drag(), 0.01f);
}

// Records whether the win had been reported when the configured event ran.
class WinProbe : public Behaviour {
 public:
  static constexpr std::string_view kRecord = "Record";
  std::vector<bool> reported;
  Handle<SceneObject> popup;
  // An empty popup handle records false, so a probe that was not set up fails the comparison
  // instead of crashing.
  void Record() { reported.push_back(popup && popup->IsActive()); }
  const OperationTable& Operations() const override {
    // Maps the name to the method and chains to the base table, so that Behaviour's own operations
    // stay reachable. Being static, it is built once for the class.
    static const OperationTable table{{Bind<&WinProbe::Record>(kRecord)}, &Behaviour::Operations()};
    return table;
  }
};

TEST_F(FollowFixture, MissionCompleteReportsTheWinBeforeItsEvents) {
  // Zero listeners covers an empty event; two show that each listener runs after the report.
  for (int calls : {0, 2}) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    s.missions->IsInMission = true;
    SceneObject& o = local.Object("Objective");
    auto& objective = o.Add<FollowMissionHandler>();
    auto& probe = o.Add<WinProbe>();
    probe.popup = s.game->MissionCompletePopup;
    for (int i = 0; i < calls; ++i) objective.OnMissionCompelte.Add(probe, "Record");
    local.Frames(1);
    objective.MissionComplete();
    EXPECT_TRUE(s.game->MissionCompletePopup->IsActive()) << calls;
    // Checks number and order together: no entries for 0 calls, {true, true} for 2. No frame has
    // run since MissionComplete, so the events have to run inside that call.
    EXPECT_EQ(probe.reported, std::vector<bool>(static_cast<std::size_t>(calls), true));
    local.Frames(5);
    EXPECT_EQ(s.Heard("complete"), 1) << calls;
  }
}

}  // namespace
}  // namespace police
