#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/collectable_handler.h"
#include "objectives/collectable_item.h"
#include "tests/objectives/street_objective_scene.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::StreetObjectiveScene;
using testing::TestWorld;

// Three pick-ups along the z axis, 20 m apart, under a handler that starts switched off.
struct CollectablesFixture : ::testing::Test {
  void SetUp() override {
    SceneObject& root = tw.Object("Mission");
    root.Deactivate();
    handler = &root.Add<CollectableHandler>();
    for (int i = 0; i < 3; ++i) bags.push_back(&Bag("Bag" + std::to_string(i), 20.0f * i));
    scene.tw.Frames(1);
  }

  SceneObject& Bag(std::string name, float z, bool listed = true) {
    SceneObject& bag = scene.Volume(std::move(name), z, &handler->Object());
    bag.Add<CollectableItem>().collectableHandler = handler;
    if (listed) handler->Checkpoints.push_back(bag);
    return bag;
  }

  void StartRun() {
    handler->Object().Deactivate();
    scene.StartMissionRun();
    handler->Object().Activate();
  }

  // Drives the player's car from behind the first pick-up to just past `z`.
  void DriveTo(float z) {
    StreetObjectiveScene::Launch(*scene.player, 20);
    tw.runner.RunUntil([&] { return scene.player->Position().z > z + 4; }, 10);
    StreetObjectiveScene::Launch(*scene.player, 0);
  }

  TestWorld tw;
  StreetObjectiveScene scene{tw};
  CollectableHandler* handler = nullptr;
  std::vector<SceneObject*> bags;
};

TEST_F(CollectablesFixture, EachPickUpCountsOnceAndTheLastOneWins) {
  StartRun();
  tw.Frames(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(scene.Reported()) << "before pick-up " << i;
    DriveTo(20.0f * i);
    EXPECT_EQ(handler->TotalCheckpointCollected, i + 1);
    EXPECT_FALSE(bags[i]->IsActive());
    EXPECT_TRUE(bags[i]->Component<CollectableItem>()->IsCollected);
    EXPECT_EQ(scene.Heard("cash"), static_cast<std::size_t>(i + 1));
  }
  EXPECT_TRUE(scene.Reported());
  tw.Seconds(2.1);
  EXPECT_EQ(scene.Wins(), 1);
}

// A vehicle is recognised by the vehicle component on the collider's object or an ancestor.
TEST_F(CollectablesFixture, OnlyVehicleCollidersCollect) {
  struct Case {
    const char* what;
    bool vehicle;
  };
  StartRun();
  tw.Frames(1);
  // A body with no vehicle anywhere.
  SceneObject& crate = scene.Crate("Crate", {0, 1, -10});
  // A vehicle below the collider's object is no ancestor.
  SceneObject& trailer = scene.Crate("Trailer", {3, 1, -10});
  tw.Object("Toy", &trailer).Add<Vehicle>().Enabled(false);
  // A collider on a part of a vehicle.
  SceneObject& truck = scene.Car("Truck", {-3, 0.75f, -10});
  truck.Component<Collider>()->Enabled(false);
  SceneObject& cab = tw.Object("Cab", &truck);
  cab.Add<Collider>().Box({1, 1, 1});
  const std::pair<SceneObject*, Case> cases[] = {{&crate, {"crate", false}},
                                                 {&trailer, {"vehicle below", false}},
                                                 {&truck, {"vehicle part", true}}};
  for (const auto& [body, c] : cases) {
    const int before = handler->TotalCheckpointCollected;
    StreetObjectiveScene::Launch(*body, 20);
    tw.runner.RunUntil([body = body] { return body->Position().z > 4; }, 5);
    StreetObjectiveScene::Launch(*body, 0);
    EXPECT_EQ(handler->TotalCheckpointCollected, before + (c.vehicle ? 1 : 0)) << c.what;
    EXPECT_EQ(bags[0]->IsActive(), !c.vehicle) << c.what;
  }
}

TEST_F(CollectablesFixture, TwoCarsInOneStepCollectAPickUpOnce) {
  StartRun();
  SceneObject& second = scene.Car("Second", {3, 0.75f, -40});
  tw.Frames(1);
  StreetObjectiveScene::Launch(second, 20);
  DriveTo(0);
  StreetObjectiveScene::Launch(second, 0);
  EXPECT_EQ(handler->TotalCheckpointCollected, 1);
  EXPECT_EQ(scene.Heard("cash"), 1u);
}

TEST_F(CollectablesFixture, EnablingAgainStartsAFreshRunThatCanBeWonAgain) {
  StartRun();
  tw.Frames(1);
  DriveTo(40);
  tw.Seconds(2.1);
  ASSERT_EQ(scene.Wins(), 1);
  StartRun();
  EXPECT_EQ(handler->TotalCheckpointCollected, 0);
  for (SceneObject* bag : bags) {
    EXPECT_TRUE(bag->IsActive());
    EXPECT_FALSE(bag->Component<CollectableItem>()->IsCollected);
  }
  StreetObjectiveScene::Teleport(*scene.player, {0, 0.75f, -40});
  tw.Frames(1);
  DriveTo(40);
  tw.Seconds(2.1);
  EXPECT_EQ(scene.Wins(), 2);
}

// Re-enabling in the middle of a run brings back the pick-ups already collected.
TEST_F(CollectablesFixture, EnablingDuringARunResetsTheCount) {
  StartRun();
  tw.Frames(1);
  DriveTo(20);
  ASSERT_EQ(handler->TotalCheckpointCollected, 2);
  StartRun();
  EXPECT_EQ(handler->TotalCheckpointCollected, 0);
  EXPECT_TRUE(bags[0]->IsActive());
  EXPECT_TRUE(bags[1]->IsActive());
  tw.Frames(1);
  DriveTo(40);
  EXPECT_EQ(handler->TotalCheckpointCollected, 1);
  EXPECT_FALSE(scene.Reported());
}

// A pick-up outside the list still counts, so it can bring the win; a run is paid once even if
// another pick-up is collected after the win.
TEST_F(CollectablesFixture, AnUnlistedPickUpCountsButARunPaysOnce) {
  Bag("Extra", 50.0f, false);
  StartRun();
  tw.Frames(1);
  DriveTo(20);
  EXPECT_FALSE(scene.Reported());
  // Round the last listed bag: the extra one brings the count to three.
  StreetObjectiveScene::Teleport(*scene.player, {0, 0.75f, 45});
  tw.Frames(1);
  DriveTo(50);
  EXPECT_EQ(handler->TotalCheckpointCollected, 3);
  EXPECT_TRUE(scene.Reported());
  StreetObjectiveScene::Teleport(*scene.player, {0, 0.75f, 35});
  tw.Frames(1);
  DriveTo(40);
  EXPECT_EQ(handler->TotalCheckpointCollected, 4);
  tw.Seconds(2.5);
  EXPECT_EQ(scene.Wins(), 1);
}

// The countdown ran out with pick-ups still out: collecting the rest after that pays nothing.
TEST_F(CollectablesFixture, APickUpAfterTheRunEndedWinsNothing) {
  StartRun();
  tw.Frames(1);
  DriveTo(20);
  scene.CountDown(0.5f);
  tw.Seconds(1);
  ASSERT_TRUE(scene.Failed());
  DriveTo(40);
  EXPECT_EQ(handler->TotalCheckpointCollected, 3);
  tw.Seconds(2.5);
  EXPECT_FALSE(scene.Reported());
  EXPECT_EQ(scene.Wins(), 0);
}

}  // namespace
}  // namespace police
