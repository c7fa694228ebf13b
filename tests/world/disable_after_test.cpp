/*
 * Each test switches an object on and counts frames until its timer switches it off again. The
 * fixture builds the world, the object and the timer in that order, since each needs the one
 * before, then leaves the object inactive. Activation starts the count, so a test activates first,
 * checks one frame short of the delay, then steps the last frame.
 */
#include "world/disable_after.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// At 60 frames per second a delay of 0.5 s is 30 frames.
class DisableAfterTest : public ::testing::Test {
 protected:
  DisableAfterTest() {
    tw.Frames(1);
    flare.Deactivate();
    timer.DisableAfterSeconds = 0.5f;
  }

  TestWorld tw;
  SceneObject& flare = tw.Object("Flare");
  DisableAfter& timer = flare.Add<DisableAfter>();
};

TEST_F(DisableAfterTest, DeactivatesItsObjectTheDelayAfterEachEnabling) {
  struct Case {
    float delay;
    int frames;
  };
  // A delay of 0 still leaves the object active right after Activate, as c.frames - 1 is then 0
  // steps, and it goes off in the next frame.
  for (const Case& c : {Case{0.5f, 30}, Case{1.0f, 60}, Case{0.0f, 1}}) {
    SCOPED_TRACE(c.delay);
    timer.DisableAfterSeconds = c.delay;
    for (int enabling = 0; enabling < 2; ++enabling) {
      flare.Activate();
      tw.Frames(c.frames - 1);
      EXPECT_TRUE(flare.IsActive());
      tw.Frames(1);
      EXPECT_FALSE(flare.IsActive());
      tw.Frames(90);  // and stays off
      EXPECT_FALSE(flare.IsActive());
    }
  }
}

TEST_F(DisableAfterTest, ReEnabledBeforeTheDelayRanOutItGetsTheFullDelayAgain) {
  flare.Activate();
  tw.Frames(18);  // 0.3 s
  flare.Deactivate();
  tw.Frames(6);
  flare.Activate();  // 0.4 s after the first enabling
  tw.Frames(29);
  EXPECT_TRUE(flare.IsActive()) << "the first enabling's call must not cut this one short";
  tw.Frames(1);
  EXPECT_FALSE(flare.IsActive());
  // Switched off and on within one frame, too.
  flare.Activate();
  tw.Frames(20);
  flare.Deactivate();
  flare.Activate();
  // By now 49 frames have passed since the enabling before, so its call at frame 30 would have
  // shown.
  tw.Frames(29);
  EXPECT_TRUE(flare.IsActive());
  tw.Frames(1);
  EXPECT_FALSE(flare.IsActive());
}

TEST_F(DisableAfterTest, TheGameClockCountsNotTheRealOne) {
  flare.Activate();
  tw.Frames(15);
  tw.world.Time().TimeScale(0);
  tw.Frames(100);
  EXPECT_TRUE(flare.IsActive());
  tw.world.Time().TimeScale(1);
  // 15 + 14 = 29 frames of moving clock; the 100 frozen ones add nothing.
  tw.Frames(14);
  EXPECT_TRUE(flare.IsActive());
  tw.Frames(1);
  EXPECT_FALSE(flare.IsActive());
}

TEST_F(DisableAfterTest, ADisabledTimerSwitchesNothingOff) {
  flare.Activate();
  tw.Frames(10);
  timer.Enabled(false);
  tw.Frames(60);
  EXPECT_TRUE(flare.IsActive());
  timer.Enabled(true);  // a new enabling: the full delay from here
  tw.Frames(29);
  EXPECT_TRUE(flare.IsActive());
  tw.Frames(1);
  EXPECT_FALSE(flare.IsActive());
}

}  // namespace
}  // namespace police
