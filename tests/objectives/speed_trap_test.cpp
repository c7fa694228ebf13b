#include <gtest/gtest.h>

#include <string>

#include "objectives/speed_trap_handler.h"
#include "platform/vehicle.h"
#include "tests/objectives/street_objective_scene.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::StreetObjectiveScene;
using testing::TestWorld;

// 10 m/s reads exactly 36 km/h.
constexpr int kRequired = 36;

// A trap at z = 0 that needs more than 36 km/h, switched on after the player's car is chosen.
struct TrapScene {
  TrapScene() {
    popup = &tw.Object("TooSlowPopup");
    popup->Deactivate();
    SceneObject& trap = scene.Volume("Trap", 0);
    trap.Deactivate();
    handler = &trap.Add<SpeedTrapHandler>();
    handler->RequiredSpeed = kRequired;
    handler->TooSlowPopup = popup;
    tw.Frames(1);
    trap.Activate();
    tw.Frames(1);
  }

  // Sends `body` through the trap at `speed` m/s and stops it beyond.
  void Pass(SceneObject& body, float speed) {
    StreetObjectiveScene::Teleport(body, {body.Position().x, 0.75f, -10});
    tw.Frames(1);
    StreetObjectiveScene::Launch(body, speed);
    tw.runner.RunUntil([&] { return body.Position().z > 5; }, 10);
    StreetObjectiveScene::Launch(body, 0);
  }

  TestWorld tw;
  StreetObjectiveScene scene{tw};
  SpeedTrapHandler* handler = nullptr;
  SceneObject* popup = nullptr;
};

struct SpeedTrapFixture : ::testing::Test, TrapScene {};

TEST(SpeedTrap, OnlyAPassAboveTheRequiredSpeedWins) {
  struct Case {
    float metresPerSecond;
    bool wins;
  };
  const Case cases[] = {{5.0f, false}, {10.0f, false}, {10.003f, true}, {30.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metresPerSecond);
    TrapScene t;
    SceneObject& car = *t.scene.player;
    StreetObjectiveScene::Teleport(car, {0, 0.75f, -10});
    t.tw.Frames(1);
    StreetObjectiveScene::Launch(car, c.metresPerSecond);
    if (c.metresPerSecond == 10.0f) {
      ASSERT_EQ(car.Component<Vehicle>()->Speed(), static_cast<float>(kRequired));
    }
    t.tw.runner.RunUntil([&] { return car.Position().z > 5; }, 10);
    EXPECT_EQ(t.scene.Reported(), c.wins);
    EXPECT_EQ(t.handler->IsCheckpointCollected, c.wins);
    EXPECT_EQ(t.popup->IsActive(), !c.wins);
    EXPECT_EQ(t.scene.Heard("cash"), c.wins ? 1u : 0u);
    EXPECT_EQ(t.scene.Heard("failed"), c.wins ? 0u : 1u);
  }
}

TEST_F(SpeedTrapFixture, EnablingTakesThePlayersVehicle) {
  EXPECT_EQ(handler->playerVehicle.Get(), scene.player->Component<Vehicle>());
  EXPECT_FALSE(handler->IsCheckpointCollected);
}

TEST_F(SpeedTrapFixture, ATooSlowPassLeavesTheTrapArmedForAFastOne) {
  Pass(*scene.player, 8);
  ASSERT_TRUE(popup->IsActive());
  EXPECT_FALSE(handler->IsCheckpointCollected);
  Pass(*scene.player, 9);
  EXPECT_EQ(scene.Heard("failed"), 2u);
  Pass(*scene.player, 25);
  EXPECT_TRUE(scene.Reported());
  // The popup of the slow passes is left to hide itself.
  EXPECT_TRUE(popup->IsActive());
  tw.Seconds(2.1);
  EXPECT_EQ(scene.Wins(), 1);
}

TEST_F(SpeedTrapFixture, AfterAWinFurtherPassesAreIgnoredUntilEnabledAgain) {
  Pass(*scene.player, 25);
  Pass(*scene.player, 5);
  Pass(*scene.player, 25);
  tw.Seconds(2.5);
  EXPECT_EQ(scene.Wins(), 1);
  EXPECT_FALSE(popup->IsActive());
  EXPECT_EQ(scene.Heard("cash"), 1u);
  handler->Object().Deactivate();
  scene.StartMissionRun();
  handler->Object().Activate();
  EXPECT_FALSE(handler->IsCheckpointCollected);
  Pass(*scene.player, 25);
  tw.Seconds(2.5);
  EXPECT_EQ(scene.Wins(), 2);
}

// The speed read is the player's vehicle's, whichever vehicle drives into the trap.
TEST_F(SpeedTrapFixture, ThePlayersSpeedDecidesWhoeverEntersTheTrap) {
  SceneObject& other = scene.Car("ComputerCar", {3, 0.75f, -10});
  StreetObjectiveScene::Teleport(*scene.player, {-40, 0.75f, 0});
  tw.Frames(1);
  // The player stands still elsewhere: a fast computer car is too slow a pass.
  Pass(other, 30);
  EXPECT_TRUE(popup->IsActive());
  EXPECT_FALSE(scene.Reported());
  // The player drives fast elsewhere: a slow computer car wins.
  scene.player->Component<RigidBody>()->Velocity({0, 0, 20});
  Pass(other, 5);
  EXPECT_TRUE(scene.Reported());
}

TEST_F(SpeedTrapFixture, ACollidersWithoutAVehicleChangesNothing) {
  SceneObject& crate = scene.Crate("Crate", {0, 1, -10});
  scene.player->Component<RigidBody>()->Velocity({30, 0, 0});
  Pass(crate, 30);
  EXPECT_FALSE(popup->IsActive());
  EXPECT_FALSE(scene.Reported());
  EXPECT_EQ(scene.Heard("failed") + scene.Heard("cash"), 0u);
}

TEST_F(SpeedTrapFixture, AFastPassAfterTheRunEndedWinsNothing) {
  scene.CountDown(0.5f);
  tw.Seconds(1);
  ASSERT_TRUE(scene.Failed());
  Pass(*scene.player, 25);
  tw.Seconds(2.5);
  EXPECT_FALSE(scene.Reported());
  EXPECT_EQ(scene.Wins(), 0);
}

}  // namespace
}  // namespace police
