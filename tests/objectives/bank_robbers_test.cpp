#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/bank_robbers_handler.h"
#include "platform/animation.h"
#include "tests/objectives/street_objective_scene.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::StreetObjectiveScene;
using testing::TestWorld;

// A site at z = 0 with two robbers at large, two arrested robbers, one officer and a camera. The
// arrested robbers are always shown here, so their animation runs on between runs.
struct BankRobbersFixture : ::testing::Test {
  void SetUp() override {
    SceneObject& site = scene.Volume("Site", 0);
    site.Deactivate();
    handler = &site.Add<BankRobbersHandler>();
    handler->ActionCam = &tw.Object("ActionCam");
    for (int i = 0; i < 2; ++i) {
      handler->DisabledRobbers.push_back(&tw.Object("AtLarge" + std::to_string(i)));
      handler->EnabledRobbers.push_back(&tw.Object("HandsUp" + std::to_string(i)));
      SceneObject& robber = tw.Object("Arrested" + std::to_string(i));
      AnimationState standing{"Standing", 1.0, true, {}, {{"Surrender", "IsArrest", true}}};
      auto& machine = robber.Add<AnimationStateMachine>();
      machine.AddState(standing);
      machine.AddState({"Surrender", 1.0, false, {}, {}});
      machines.push_back(&machine);
      handler->ArrestRobbers.push_back(robber);
    }
    handler->police.push_back(&tw.Object("Officer"));
    tw.Frames(1);
    site.Activate();
    tw.Frames(1);
  }

  bool ArrestShown() const {
    bool all = handler->ActionCam->IsActive() && handler->police[0]->IsActive();
    for (const auto& o : handler->EnabledRobbers) all = all && o->IsActive();
    for (const auto& o : handler->DisabledRobbers) all = all && !o->IsActive();
    return all;
  }
  bool AtLargeShown() const {
    bool all = !handler->ActionCam->IsActive() && !handler->police[0]->IsActive();
    for (const auto& o : handler->EnabledRobbers) all = all && !o->IsActive();
    for (const auto& o : handler->DisabledRobbers) all = all && o->IsActive();
    return all;
  }

  // Drives `car` from z = -10 until it is in the site; returns the game time of the arrival.
  double Arrive(SceneObject& car) {
    StreetObjectiveScene::Teleport(car, {car.Position().x, 0.75f, -10});
    tw.Frames(1);
    StreetObjectiveScene::Launch(car, 20);
    tw.runner.RunUntil([&] { return car.Position().z > -1; }, 5);
    StreetObjectiveScene::Launch(car, 0);
    return tw.world.Time().Now();
  }

  // Runs to the last frame whose game clock is still short of `t`.
  void RunToTheFrameBefore(double t) {
    const double frame = tw.runner.FrameTime();
    tw.runner.RunUntil([&] { return tw.world.Time().Now() + frame > t - 1e-4; }, 20);
  }

  void RunUntilGameTime(double t) {
    tw.runner.RunUntil([&] { return tw.world.Time().Now() >= t; }, 20);
  }

  TestWorld tw;
  StreetObjectiveScene scene{tw};
  BankRobbersHandler* handler = nullptr;
  std::vector<AnimationStateMachine*> machines;
};

TEST_F(BankRobbersFixture, EnablingShowsTheRobbersAtLarge) { EXPECT_TRUE(AtLargeShown()); }

TEST_F(BankRobbersFixture, AnArrivalArrestsAtOnceAndReportsAfterTheSurrenderPause) {
  bool arrestedTogether = false;
  StreetObjectiveScene::Launch(*scene.player, 20);
  tw.runner.RunUntil(
      [&] {
        arrestedTogether =
            machines[0]->BoolParameter("IsArrest") && machines[1]->BoolParameter("IsArrest");
        return handler->ActionCam->IsActive();
      },
      5);
  StreetObjectiveScene::Launch(*scene.player, 0);
  const double arrival = tw.world.Time().Now();
  EXPECT_TRUE(arrestedTogether);
  EXPECT_TRUE(ArrestShown());
  RunToTheFrameBefore(arrival + BankRobbersHandler::kSurrenderPause);
  EXPECT_FALSE(scene.Reported());
  tw.Frames(1);
  EXPECT_TRUE(scene.Reported());
  // The cash follows the completion delay.
  RunToTheFrameBefore(arrival + 4.5);
  EXPECT_EQ(scene.Wins(), 0);
  tw.Frames(1);
  EXPECT_EQ(scene.Wins(), 1);
  // The arrest scene stays until the site is enabled again.
  EXPECT_TRUE(ArrestShown());
  EXPECT_TRUE(machines[0]->IsInState("Surrender"));
}

TEST_F(BankRobbersFixture, SwitchingTheSiteOffDuringThePauseReportsNothing) {
  const double arrival = Arrive(*scene.player);
  RunUntilGameTime(arrival + 1.0);
  handler->Object().Deactivate();
  RunUntilGameTime(arrival + 8.0);
  EXPECT_FALSE(scene.Reported());
  EXPECT_EQ(scene.Wins(), 0);
}

// A second vehicle arriving, during the pause or after the win, pays nothing more.
TEST_F(BankRobbersFixture, ARunHasOneArrival) {
  SceneObject& second = scene.Car("Backup", {3, 0.75f, -40});
  const double arrival = Arrive(*scene.player);
  RunUntilGameTime(arrival + 1.0);
  Arrive(second);
  RunUntilGameTime(arrival + 5.0);
  StreetObjectiveScene::Teleport(*scene.player, {0, 0.75f, -40});
  tw.Frames(2);
  Arrive(*scene.player);
  RunUntilGameTime(arrival + 12.0);
  EXPECT_EQ(scene.Wins(), 1);
}

TEST_F(BankRobbersFixture, ACollidersWithoutAVehicleChangesNothing) {
  SceneObject& crate = scene.Crate("Pedestrian", {0, 1, -10});
  Arrive(crate);
  tw.Seconds(3);
  EXPECT_TRUE(AtLargeShown());
  EXPECT_FALSE(machines[0]->BoolParameter("IsArrest"));
  EXPECT_FALSE(scene.Reported());
}

// Enabling after a played run restores the robbers at large but not the surrender parameter; the
// new run can be won again.
TEST_F(BankRobbersFixture, EnablingAgainRestoresTheSceneForAnotherRun) {
  double arrival = Arrive(*scene.player);
  RunUntilGameTime(arrival + 5.0);
  ASSERT_EQ(scene.Wins(), 1);
  StreetObjectiveScene::Teleport(*scene.player, {0, 0.75f, -40});
  handler->Object().Deactivate();
  scene.StartMissionRun();
  handler->Object().Activate();
  EXPECT_TRUE(AtLargeShown());
  EXPECT_TRUE(machines[0]->BoolParameter("IsArrest"));
  tw.Frames(2);
  arrival = Arrive(*scene.player);
  EXPECT_TRUE(ArrestShown());
  RunUntilGameTime(arrival + 5.0);
  EXPECT_EQ(scene.Wins(), 2);
}

// The countdown runs out during the surrender pause: the failed run is not also won and paid.
TEST_F(BankRobbersFixture, ARunThatFailsDuringThePauseIsNotWon) {
  const double arrival = Arrive(*scene.player);
  scene.CountDown(1.0f);
  RunUntilGameTime(arrival + 6.0);
  ASSERT_TRUE(scene.Failed());
  EXPECT_FALSE(scene.Reported());
  EXPECT_EQ(scene.Wins(), 0);
  EXPECT_TRUE(ArrestShown());
}

}  // namespace
}  // namespace police
