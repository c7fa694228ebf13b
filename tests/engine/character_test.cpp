/*
 * Walks a character through stepped frames of a small test world and checks where it ends up, how
 * it turns and which trigger volume notices it. A test hands the character an input vector with
 * Move, steps frames, then reads position and yaw back from the scene object. An accepted input
 * stays in force until Stop or the next accepted Move, so one call can cover seconds of stepping.
 * The last test hangs a navigation overlay on the same kind of character and checks that it
 * follows.
 */
#include "platform/character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/physics_system.h"
#include "platform/navigation_overlay.h"
#include "platform/physics.h"
#include "tests/support/test_world.h"
#include "tests/support/volume_counter.h"

namespace police {
namespace {

using testing::TestWorld;

using testing::VolumeCounter;

class CharacterTest : public ::testing::Test {
 protected:
  CharacterTest() { tw.world.AddSystem(physics); }

  Character& Officer(Vector3 position = {0, 0, 0}) {
    SceneObject& o = tw.Object("officer");
    o.Tag("PoliceMan");
    o.Position(position);
    // The box is 1.8 high and centred 0.9 up, so its underside is at height 0 and the object's
    // position marks the feet.
    o.Add<Collider>().Box({0.6f, 1.8f, 0.6f}, {0, 0.9f, 0});
    return o.Add<Character>();
  }

  TestWorld tw;
  // Declared after tw because it is constructed from tw.world; members are built in declaration
  // order.
  PhysicsSystem physics{tw.world};
};

TEST_F(CharacterTest, WalksToAPointFacingItsWayAndEntersTheVolumeThere) {
  SceneObject& spot = tw.Object("spot");
  spot.Position({12, 1, 9});
  Collider& volume = spot.Add<Collider>();
  volume.Box({2, 2, 2});
  volume.Trigger(true);
  VolumeCounter& counter = spot.Add<VolumeCounter>();
  Character& officer = Officer();
  SceneObject& o = officer.Object();

  const Vector3 target{12, 0, 9};
  // Counts seconds, not metres. The cap of 30 ends the loop if the officer never arrives.
  double walked = 0;
  while (Distance(o.Position(), target) > 0.05 && walked < 30) {
    const Vector3 to = target - o.Position();
    officer.Move(to.x, to.z);
    tw.Frames(1);
    walked += tw.runner.FrameTime();
    // The first second is left out to give the turn time to finish. Yaw runs from +z towards +x,
    // so x comes first in atan2: 12 and 9 give about 53 degrees.
    if (walked > 1 && walked < 5) {
      // Facing its walking direction, on the ground it started on.
      ASSERT_NEAR(o.Yaw(), std::atan2(12.0f, 9.0f) * kRadToDeg, 0.5) << walked;
      ASSERT_EQ(o.Position().y, 0) << walked;
    }
  }
  officer.Stop();
  // 15 m at walking speed; the last metre slows as the input shrinks with the distance.
  EXPECT_NEAR(walked, 15 / officer.WalkSpeed(), 2.0);
  EXPECT_EQ(counter.entered, 1);
  EXPECT_EQ(counter.left, 0);
  EXPECT_EQ(counter.last, o.Component<Collider>());
  EXPECT_EQ(counter.last->Tag(), "PoliceMan");
  // Walking on leaves it.
  officer.Move(1, 0);
  // 3 s at 1.6 m/s is 4.8 m, well over the 1.3 m (half the volume plus half the officer's box)
  // needed to get clear.
  tw.Seconds(3);
  EXPECT_EQ(counter.left, 1);
}

TEST_F(CharacterTest, RunFlagAndInputLengthSetTheSpeed) {
  struct Case {
    float x, z;
    bool run;
    float speed;  // m/s with the default settings
  };
  // Input longer than 1 counts as 1: {3, 4} has length 5 but still walks at 1.6. Shorter input
  // scales the speed, so length 0.5 at a run gives 5 x 0.5 = 2.5.
  const Case cases[] = {
      {0, 1, false, 1.6f}, {0, 1, true, 5}, {3, 4, false, 1.6f}, {0, -0.5f, true, 2.5f}};
  for (const Case& c : cases) {
    Character& officer = Officer();
    officer.Move(c.x, c.z, c.run);
    tw.Seconds(2);
    EXPECT_NEAR(officer.Object().Position().Length(), c.speed * 2, 0.1) << c.x << "," << c.z;
    officer.Object().Destroy();
    tw.Frames(1);
  }
}

TEST_F(CharacterTest, TurnsTheShortWayAtItsTurnRate) {
  Character& officer = Officer();
  officer.TurnRate(180);
  officer.Move(-1, 0);  // from facing +z to facing -x: 90 degrees to the left
  tw.Seconds(0.25);
  // About 45 degrees of the 90 turned, leftwards (down from 360), not the long way round.
  const float yaw = officer.Object().Yaw();
  // 0.25 s at 180 degrees a second takes 360 down to 315, and the bounds leave room for frame
  // rounding. The long way round would read about 45.
  EXPECT_GT(yaw, 305.0f);
  EXPECT_LT(yaw, 330.0f);
  // 0.75 s in all would allow 135 degrees, so this also shows that the turn stops at its goal and
  // does not overshoot.
  tw.Seconds(0.5);
  EXPECT_NEAR(officer.Object().Yaw(), 270, 1e-2);
}

TEST_F(CharacterTest, StandsStillWithoutInputAndRejectsBadInput) {
  Character& officer = Officer({1, 0, 1});
  // Zero input has no direction; a yaw other than 0 shows that the old facing is kept.
  officer.Object().EulerAngles({0, 40, 0});
  tw.Seconds(1);
  EXPECT_EQ(officer.Object().Position(), (Vector3{1, 0, 1}));
  EXPECT_NEAR(officer.Object().Yaw(), 40, 1e-3);

  // A known good input goes in first, with the run flag set. The bad calls leave that flag out, so
  // Running staying true shows that a rejected call changes nothing at all.
  officer.Move(0.5f, 0.25f, true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float bad[][2] = {{nan, 0}, {0, nan}, {inf, 1}, {1, -inf}};
  for (const auto& b : bad) {
    const std::size_t lines = tw.log.Count();
    officer.Move(b[0], b[1]);
    EXPECT_EQ(officer.MoveX(), 0.5f);
    EXPECT_EQ(officer.MoveZ(), 0.25f);
    EXPECT_TRUE(officer.Running());
    ASSERT_EQ(tw.log.Count(), lines + 1);
    EXPECT_EQ(tw.log.Lines().back().level, LogLevel::Error);
  }
  officer.WalkSpeed(nan);
  EXPECT_EQ(officer.WalkSpeed(), 1.6f);
}

TEST_F(CharacterTest, NavigationOverlayFollowsItsPlayerReference) {
  Character& officer = Officer({5, 0, 5});
  SceneObject& canvas = tw.Object("navigation canvas");
  NavigationOverlay& overlay = tw.Object("overlay").Add<NavigationOverlay>();
  overlay.Canvas(&canvas);
  overlay.Player(&officer.Object());
  EXPECT_EQ(overlay.Canvas(), &canvas);
  EXPECT_EQ(overlay.Player(), &officer.Object());

  officer.Move(1, 0);
  tw.Seconds(2);
  EXPECT_EQ(overlay.MapCentre(), officer.Object().Position());
  EXPECT_NEAR(overlay.Heading(), 90, 1e-2);

  // Gone references read as empty; the map keeps its last centre.
  const Vector3 last = overlay.MapCentre();
  officer.Object().Destroy();
  canvas.Destroy();
  // The overlay gets frames with its player gone, so a centre that was reset or recomputed would
  // show up below.
  tw.Frames(2);
  EXPECT_EQ(overlay.Player(), nullptr);
  EXPECT_EQ(overlay.Canvas(), nullptr);
  EXPECT_EQ(overlay.MapCentre(), last);
}

}  // namespace
}  // namespace police
