/*
 * Runs an animal's PathAgent through a simulated world frame by frame, then checks where the
 * animal stands, which way it faces and whether it reports arrival. The fixture spends the frame
 * at game time 0 first, so the frames a test asks for are travel time, 60 to the second. Expected
 * positions follow from speed multiplied by time, and several tests probe the frame just before
 * arrival as well as the one that completes it. The last test builds its own world, because it
 * needs the physics system too.
 */
#include "platform/path_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animation_system.h"
#include "engine/physics_system.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An animal at the origin sent 10 m away at 5 m/s: it needs 2 s.
class PathAgentTest : public ::testing::Test {
 protected:
  PathAgentTest() {
    agent.Speed(5.0f);
    tw.Frames(1);  // game time 0
  }

  int Errors() const {
    int n = 0;
    for (const auto& l : tw.log.Lines()) n += l.level == LogLevel::Error;
    return n;
  }

  testing::TestWorld tw;
  AnimationSystem system{tw.world};
  // Members are built in the order they are declared, so this comma expression registers the
  // system once it exists and before the agent does. The stored value is simply true; moving the
  // line below agent would break that order.
  bool added = (tw.world.AddSystem(system), true);  // before any component starts running
  SceneObject& animal = tw.Object("animal");
  PathAgent& agent = animal.Add<PathAgent>();
};

// A tolerance of 0 demands equality on each axis, which the tests use for an animal that must not
// move at all.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(PathAgentTest, ArrivesAtTheTimeItsSpeedGivesAndStops) {
  // Sides of 6 and 8 give a path of 10 m, so after 1 s the animal is halfway, at (3, 0, 4). One
  // frame before 2 s it still has 5/60 m to go, about 0.083 m.
  const Vector3 pen{6, 0, 8};
  agent.Destination(pen);
  EXPECT_FALSE(agent.HasArrived());
  EXPECT_FLOAT_EQ(agent.RemainingDistance(), 10.0f);
  tw.Frames(60);  // 1 s
  ExpectNear(animal.Position(), {3, 0, 4});
  tw.Frames(59);  // 119/60 s
  EXPECT_FALSE(agent.HasArrived());
  EXPECT_NEAR(agent.RemainingDistance(), 5.0 / 60, 1e-3);
  tw.Frames(1);  // 2 s
  EXPECT_TRUE(agent.HasArrived());
  ExpectNear(animal.Position(), pen, PathAgent::kArrivalTolerance);
  // Faces the way it walked.
  ExpectNear(animal.Forward(), Vector3{0.6f, 0, 0.8f});

  tw.Frames(120);
  ExpectNear(animal.Position(), pen, PathAgent::kArrivalTolerance);
  EXPECT_TRUE(agent.HasArrived());
}

TEST_F(PathAgentTest, WalksOverTheGroundAtItsOwnHeight) {
  animal.Position({0, 2, 0});
  agent.Destination({-4, 7, 0});  // a marker's height does not lift the animal
  // Counting the height difference would give about 6.4 m, the root of 16 plus 25.
  EXPECT_FLOAT_EQ(agent.RemainingDistance(), 4.0f);
  tw.Frames(60);
  ExpectNear(animal.Position(), {-4, 2, 0});
  EXPECT_TRUE(agent.HasArrived());
}

TEST_F(PathAgentTest, ZeroSpeedHoldsItWhereItIs) {
  agent.Destination({10, 0, 0});
  tw.Frames(30);
  // Half a second at 5 m/s has covered 2.5 m. The remaining 7.5 m take 1.5 s, or 90 frames, so the
  // 89th must not arrive yet.
  agent.Speed(0.0f);
  const Vector3 held = animal.Position();
  tw.Frames(120);
  ExpectNear(animal.Position(), held, 0.0f);
  EXPECT_FALSE(agent.HasArrived());
  EXPECT_TRUE(agent.HasDestination());
  // The reset restores the speed; the animal walks on to the same destination, 7.5 m on.
  agent.Speed(5.0f);
  tw.Frames(89);
  EXPECT_FALSE(agent.HasArrived());
  tw.Frames(1);
  EXPECT_TRUE(agent.HasArrived());
}

TEST_F(PathAgentTest, TimeScaleZeroHoldsIt) {
  agent.Destination({10, 0, 0});
  tw.Frames(30);
  const Vector3 held = animal.Position();
  // Frames still run at this scale but add no game time, so 90 frames of walking are left
  // afterwards, as with zero speed.
  tw.world.Time().TimeScale(0);
  tw.Frames(120);
  ExpectNear(animal.Position(), held, 0.0f);
  tw.world.Time().TimeScale(1);
  tw.Frames(89);
  EXPECT_FALSE(agent.HasArrived());
  tw.Frames(1);
  EXPECT_TRUE(agent.HasArrived());
}

TEST_F(PathAgentTest, BadSettingsAreRefusedAndTheCourseKept) {
  const Vector3 pen{0, 0, 5};
  agent.Destination(pen);
  for (Vector3 bad :
       {Vector3{kNaN, 0, 0}, Vector3{0, kNaN, 0}, Vector3{0, 0, kInf}, Vector3{-kInf, 0, 0}})
    agent.Destination(bad);
  for (float bad : {kNaN, kInf, -1.0f}) {
    agent.Speed(bad);
    agent.AngularSpeed(bad);
    agent.StoppingDistance(bad);
  }
  // One error for each refused call: four destinations, plus three values for each of three
  // setters, 4 + 3 × 3 = 13.
  EXPECT_EQ(Errors(), 13);
  EXPECT_EQ(agent.Destination(), pen);
  EXPECT_EQ(agent.Speed(), 5.0f);
  tw.Frames(60);
  EXPECT_TRUE(agent.HasArrived());
  ExpectNear(animal.Position(), pen, PathAgent::kArrivalTolerance);
}

TEST_F(PathAgentTest, StopsAtItsStoppingDistance) {
  agent.StoppingDistance(1.5f);
  agent.Destination({0, 0, -10});
  // The 8.5 m it has to walk take 1.7 s, or 102 frames, so it has already been standing for a
  // while.
  tw.Frames(120);
  EXPECT_TRUE(agent.HasArrived());
  ExpectNear(animal.Position(), {0, 0, -8.5f}, PathAgent::kArrivalTolerance);
}

TEST_F(PathAgentTest, AngularSpeedLimitsTheTurn) {
  agent.AngularSpeed(90.0f);
  // Slow enough for the turn to end during the walk: after 1.5 s it has covered 0.75 m of the 10.
  agent.Speed(0.5f);
  agent.Destination({10, 0, 0});  // a quarter turn to the right of its forward axis
  tw.Frames(30);
  EXPECT_NEAR(animal.Yaw(), 45.0f, 0.5f);
  tw.Frames(60);
  EXPECT_NEAR(animal.Yaw(), 90.0f, 1e-3f);
  // It walks straight at the destination while it turns.
  EXPECT_NEAR(animal.Position().z, 0.0f, 1e-5f);
}

TEST_F(PathAgentTest, StoppedAgentForgetsItsDestination) {
  agent.Destination({10, 0, 0});
  tw.Frames(30);
  animal.Deactivate();  // the mission's objects are switched off
  const Vector3 left = animal.Position();
  tw.Frames(60);
  ExpectNear(animal.Position(), left, 0.0f);
  animal.LocalPosition({0, 0, 0});  // reset for the replay
  animal.Activate();
  tw.Frames(60);
  ExpectNear(animal.Position(), {0, 0, 0}, 0.0f);
  EXPECT_FALSE(agent.HasDestination());
  EXPECT_FALSE(agent.HasArrived());
  agent.Destination({0, 0, 2});
  // Two metres at 5 m/s take 24 frames; one is to spare.
  tw.Frames(25);
  EXPECT_TRUE(agent.HasArrived());
}

TEST_F(PathAgentTest, AgentsUnderAMovingParentReachTheirWorldDestination) {
  SceneObject& pen = tw.Object("pen");
  pen.Position({100, 0, 0});
  SceneObject& calf = tw.Object("calf", &pen);
  calf.LocalPosition({0, 0, 0});
  auto& calfAgent = calf.Add<PathAgent>();
  calfAgent.Speed(10.0f);
  // A world position, which is (0, 0, 10) in the parent's space. Reading it as local would send
  // the calf towards x = 200.
  calfAgent.Destination({100, 0, 10});
  tw.Frames(61);
  EXPECT_TRUE(calfAgent.HasArrived());
  ExpectNear(calf.Position(), {100, 0, 10}, PathAgent::kArrivalTolerance);
  ExpectNear(calf.LocalPosition(), {0, 0, 10}, PathAgent::kArrivalTolerance);
}

TEST(PathAgentPhysicsTest, WalkingAgentSetsOffTriggerVolumes) {
  // The pen counts the animals that walk in; it has no rigid body, nor have they.
  class Pen : public Behaviour {
   public:
    void OnVolumeEntered(Collider& other) override {
      if (other.Tag() == "Animal") ++entered;
    }
    void OnVolumeLeft(Collider& /*other*/) override { ++left; }
    int entered = 0;
    int left = 0;
  };
  testing::TestWorld tw;
  AnimationSystem animation(tw.world);
  PhysicsSystem physics(tw.world);
  tw.world.AddSystem(physics);
  tw.world.AddSystem(animation);

  SceneObject& penObject = tw.Object("pen");
  penObject.Position({0, 0, 10});
  penObject.Add<Collider>().Box({4, 2, 4});
  penObject.Component<Collider>()->Trigger(true);
  auto& pen = penObject.Add<Pen>();

  SceneObject& animal = tw.Object("animal");
  animal.Tag("Animal");
  animal.Add<Collider>().Sphere(0.5f);
  auto& agent = animal.Add<PathAgent>();
  agent.Speed(4.0f);
  agent.Destination({0, 0, 10});
  tw.Seconds(1.5);  // 6 m: the sphere is still 1.5 m short of the pen's near face
  EXPECT_EQ(pen.entered, 0);
  // The whole 10 m take 2.5 s. The animal then stands at the pen's centre, so it has entered once
  // and not left.
  tw.Seconds(1.5);
  EXPECT_TRUE(agent.HasArrived());
  EXPECT_EQ(pen.entered, 1);
  EXPECT_EQ(pen.left, 0);
}

}  // namespace
}  // namespace police
