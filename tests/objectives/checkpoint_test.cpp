/*
 * Checks that a vehicle driven into a checkpoint collects it once: the checkpoint switches off,
 * the next one comes on and becomes the arrow's target, and the last one reports the mission's win
 * instead. The fixture links three checkpoints and selects a mission. Tests teleport the car into
 * a volume and then step the physics, because a volume notices a visitor only during a step. The
 * final test builds its own world for each kind of visitor, with a single checkpoint.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/checkpoint_handler.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "tests/gameplay/gameplay_loop_scene.h"

namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

// Fifty steps make one second of game time, so the frame counts below convert directly: 100 frames
// are 2 s.
constexpr double kStep = 0.02;  // one physics step per frame
constexpr int kReward = 500;

// A chain of three checkpoints along -z, away from the car and the zone; the first is on and
// the arrow points at it, as the mission's start leaves them.
struct ChainFixture : ::testing::Test {
  void SetUp() override {
    scene.sound->IncreaseCashSoundEffect = GameplayLoopScene::Clip("cash");
    MissionInfo info;
    info.WinAmount = kReward;
    scene.missions->MissionSelected = scene.AddMission(info);
    scene.missions->IsInMission = true;
    // Starts switched off and is named as the last checkpoint's next object, so it would come on
    // if the end of the chain followed its link.
    decoy = &tw.Object("Decoy");
    decoy->Deactivate();
    for (int i = 0; i < 3; ++i) {
      SceneObject& o = tw.Object("Checkpoint" + std::to_string(i));
      o.Position({0, 0, -30.0f * static_cast<float>(i + 1)});
      auto& volume = o.Add<Collider>();
      volume.Box({10, 4, 4});
      volume.Trigger(true);
      checkpoints.push_back(&o.Add<CheckpointHandler>());
      if (i > 0) o.Deactivate();
    }
    for (int i = 0; i < 2; ++i) checkpoints[i]->NextCheckpoint = checkpoints[i + 1]->Object();
    checkpoints[2]->IsLastCheckpoint = true;
    // Never read on the last checkpoint.
    checkpoints[2]->NextCheckpoint = decoy;
    scene.arrow->target = checkpoints[0]->Object();
    steps.RunFrames(2);
  }
  // Puts the car somewhere; volumes see it on the next physics step.
  void CarAt(Vector3 p) {
    scene.body->Teleport(p);
    steps.RunFrames(1);
  }
  SceneObject& Point(int i) const { return checkpoints[static_cast<std::size_t>(i)]->Object(); }

  // The order of these members matters: scene is built on tw and steps on its world, and members
  // are constructed from the top down.
  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  Runner steps{tw.world, kStep};
  std::vector<CheckpointHandler*> checkpoints;
  SceneObject* decoy = nullptr;
};

TEST_F(ChainFixture, EachCheckpointLeadsTheArrowOnAndTheLastReportsTheWinOnce) {
  CarAt(Point(0).Position());
  // CarAt runs a single step, so the collection and everything that follows from it has to happen
  // within that step.
  EXPECT_TRUE(checkpoints[0]->IsCheckpointCollected);
  EXPECT_FALSE(Point(0).IsActive());
  EXPECT_TRUE(Point(1).IsActive());
  EXPECT_EQ(scene.arrow->target.Get(), &Point(1));
  EXPECT_EQ(scene.Heard("cash"), 1);
  EXPECT_FALSE(scene.game->MissionCompletePopup->IsActive());

  CarAt(Point(1).Position());
  EXPECT_EQ(scene.arrow->target.Get(), &Point(2));
  EXPECT_TRUE(Point(2).IsActive());

  CarAt(Point(2).Position());
  EXPECT_FALSE(Point(2).IsActive());
  EXPECT_EQ(scene.Heard("cash"), 3);
  // The last one neither moves the arrow nor switches on what follows it.
  EXPECT_EQ(scene.arrow->target.Get(), &Point(2));
  EXPECT_FALSE(decoy->IsActive());
  EXPECT_TRUE(scene.game->MissionCompletePopup->IsActive());
  EXPECT_FALSE(scene.missions->IsInMission);

  // Paid 2 s of game time after the report, and only once.
  steps.RunFrames(98);
  // The report came in the step of the last CarAt. 98 further steps are 1.96 s, so nothing is paid
  // yet; two more reach 2.00 s.
  EXPECT_FALSE(scene.game->MissionCompletePanel->IsActive());
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 0);
  steps.RunFrames(2);
  EXPECT_TRUE(scene.game->MissionCompletePanel->IsActive());
  EXPECT_EQ(tw.prefs.GetInt("Cash"), kReward);
  CarAt({0, 0, 0});
  // The last checkpoint is switched off by now, so coming back to it must not report again. The
  // 150 steps that follow are 3 s, longer than the 2 s a second payment would need.
  CarAt(Point(2).Position());
  steps.RunFrames(150);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), kReward);
  EXPECT_EQ(scene.Heard("complete"), 1);
}

TEST_F(ChainFixture, TwoVehiclesInOneStepCollectACheckpointOnce) {
  SceneObject& other = tw.Object("Traffic");
  auto& body = other.Add<RigidBody>();
  body.UsesGravity(false);
  other.Add<Collider>().Box({2, 1.5f, 4});
  other.Add<Vehicle>();
  // This teleport runs no step of its own. CarAt then runs one, so both bodies, 6 m apart inside
  // the 10 m wide volume, arrive in the same step.
  body.Teleport(Point(0).Position() + Vector3{3, 0, 0});
  CarAt(Point(0).Position() - Vector3{3, 0, 0});
  EXPECT_EQ(scene.Heard("cash"), 1);
  EXPECT_EQ(scene.arrow->target.Get(), &Point(1));
  EXPECT_TRUE(Point(1).IsActive());
  EXPECT_FALSE(checkpoints[1]->IsCheckpointCollected);
}

TEST_F(ChainFixture, SwitchingACheckpointOnAgainReArmsIt) {
  CarAt(Point(0).Position());
  // The car has to leave first; otherwise the checkpoint would come on around it and the later
  // CarAt would be no new entry.
  CarAt({0, 0, 0});
  ASSERT_TRUE(checkpoints[0]->IsCheckpointCollected);
  // A replay: the mission switches the chain back to its start.
  Point(1).Deactivate();
  Point(0).Activate();
  // No step has run since Activate, so the activation itself must clear the flag.
  EXPECT_FALSE(checkpoints[0]->IsCheckpointCollected);
  CarAt(Point(0).Position());
  EXPECT_TRUE(checkpoints[0]->IsCheckpointCollected);
  EXPECT_TRUE(Point(1).IsActive());
  EXPECT_EQ(scene.Heard("cash"), 2);
}

// What drives through a checkpoint decides whether it counts: a vehicle does, wherever its
// collider sits below it and whoever drives it; anything else changes nothing.
TEST(CheckpointVisitors, OnlyVehicleCollidersCollect) {
  enum class Kind { PlayerCar, ChildColliderOfCar, ComputerCar, PlainBody, Walker, Motorbike };
  struct Case {
    const char* what;
    Kind kind;
    bool collects;
  } cases[] = {
      {"the player's car", Kind::PlayerCar, true},
      {"a collider below a vehicle", Kind::ChildColliderOfCar, true},
      {"a computer-driven car", Kind::ComputerCar, true},
      {"a motorbike", Kind::Motorbike, true},
      {"a loose prop", Kind::PlainBody, false},
      {"a pedestrian", Kind::Walker, false},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps the arrow's target and the sound count from carrying over.
    TestWorld tw{testing::PlaceholderScenes()};
    GameplayLoopScene scene{tw};
    scene.sound->IncreaseCashSoundEffect = GameplayLoopScene::Clip("cash");
    Runner steps{tw.world, kStep};
    SceneObject& point = tw.Object("Checkpoint");
    point.Position({0, 0, -40});
    point.Add<Collider>().Box({10, 4, 4});
    point.Component<Collider>()->Trigger(true);
    auto& handler = point.Add<CheckpointHandler>();
    SceneObject& next = tw.Object("Next");
    next.Deactivate();
    handler.NextCheckpoint = next;
    steps.RunFrames(2);

    const Vector3 inside = point.Position();
    if (c.kind == Kind::PlayerCar) {
      scene.body->Teleport(inside);
    } else if (c.kind == Kind::Walker) {
      SceneObject& walker = tw.Object("Walker");
      walker.Add<Collider>().Box({0.6f, 1.8f, 0.6f});
      walker.Add<KinematicMover>();
      steps.RunFrames(1);
      walker.Position(inside);
    } else {
      SceneObject& visitor = tw.Object("Visitor");
      auto& body = visitor.Add<RigidBody>();
      body.UsesGravity(false);
      if (c.kind == Kind::ChildColliderOfCar) {
        visitor.Add<Vehicle>();
        // The only collider is on a child while the Vehicle is on the parent, so the checkpoint
        // has to look upwards from what touched it.
        tw.Object("Bumper", &visitor).Add<Collider>().Box({2, 1, 1});
      } else {
        visitor.Add<Collider>().Box({2, 1.5f, 4});
        if (c.kind == Kind::ComputerCar) {
          visitor.Add<Vehicle>();
          visitor.Add<VehicleComputerDriver>();
        }
        if (c.kind == Kind::Motorbike) visitor.Add<Motorbike>();
      }
      // One step outside the volume first, so that the teleport is an entry.
      steps.RunFrames(1);
      body.Teleport(inside);
    }
    steps.RunFrames(2);
    EXPECT_EQ(handler.IsCheckpointCollected, c.collects) << c.what;
    EXPECT_EQ(point.IsActive(), !c.collects) << c.what;
    EXPECT_EQ(next.IsActive(), c.collects) << c.what;
    // No target was given to the arrow in this world, so null means that a visitor without a
    // vehicle left it alone.
    EXPECT_EQ(scene.arrow->target.Get(), c.collects ? &next : nullptr) << c.what;
    EXPECT_EQ(scene.Heard("cash"), c.collects ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace police
