/*
 * Checks how a World swaps one scene for another. SceneFixture builds a world from TwoScenes,
 * opens scene 0 and runs two frames, so a test starts with Keeper registered and Busy's call and
 * wait pending. The tests then switch with LoadScene, OpenScene or LoadSceneInBackground, step
 * frames and look at what is left. Counters and the Keeper handle are static members that outlive
 * a test, so they have to be reset before use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// The first live instance registers itself and outlasts scene loads. A later one destroys itself
// and returns before touching Instance, so the handle goes on naming the first.
class Keeper : public Behaviour {
 public:
  static inline Handle<Keeper> Instance;
  void OnCreation() override {
    if (Instance) {
      Object().Destroy();
      return;
    }
    Instance = this;
    Object().SurviveSceneLoads();
  }
};

// A scene behaviour with a pending task and a pending scheduled call.
class Busy : public Behaviour {
 public:
  static constexpr std::string_view kFire = "Fire";
  static inline int fired = 0;
  static inline int resumed = 0;
  const OperationTable& Operations() const override {
    static const OperationTable table{{Bind<&Busy::Fire>(kFire)}, &Behaviour::Operations()};
    return table;
  }
  void OnFirstFrame() override {
    // The call and the wait both fall due 1.0 s later, so the two frames of SetUp leave them
    // pending.
    Schedule(kFire, 1.0);
    StartTask(Wait());
  }
  void Fire() { ++fired; }
  Task Wait() {
    co_await GameSeconds(1.0);
    ++resumed;
  }
};

class FirstFrameCounter : public Behaviour {
 public:
  static inline int first_frames = 0;
  void OnFirstFrame() override { ++first_frames; }
};

// The builders keep the pointer and write through it when their scene opens, so the vector must
// outlive the returned list.
SceneList TwoScenes(std::vector<std::string>* built) {
  SceneList scenes;
  scenes.Add("01_Start", [built](World& w) {
    built->push_back("01_Start");
    w.CreateObject("Profile").Add<Keeper>();
    w.CreateObject("StartThing").Add<Busy>();
    w.CreateObject("LateThing").Add<FirstFrameCounter>().Enabled(false);
  });
  scenes.Add("02_MainMenu", [built](World& w) {
    built->push_back("02_MainMenu");
    w.CreateObject("Profile").Add<Keeper>();  // the duplicate removes itself
    w.CreateObject("MenuThing");
  });
  return scenes;
}

struct SceneFixture : ::testing::Test {
  void SetUp() override {
    // Must come before OpenScene: building the scene runs Keeper's OnCreation, which reads and
    // sets Instance.
    Keeper::Instance.Reset();
    Busy::fired = Busy::resumed = 0;
    tw.world.OpenScene(0);
    tw.Frames(2);
  }
  std::vector<std::string> built;
  TestWorld tw{TwoScenes(&built)};
};

TEST_F(SceneFixture, LoadTakesEffectAtTheFrameBoundary) {
  EXPECT_TRUE(tw.world.LoadScene("02_MainMenu"));
  EXPECT_EQ(tw.world.ActiveSceneName(), "01_Start");
  EXPECT_NE(tw.world.FindObject("StartThing"), nullptr);
  tw.Frames(1);
  EXPECT_EQ(tw.world.ActiveSceneName(), "02_MainMenu");
  EXPECT_EQ(tw.world.ActiveSceneIndex(), 1);
  EXPECT_EQ(built, (std::vector<std::string>{"01_Start", "02_MainMenu"}));
}

TEST_F(SceneFixture, KeptObjectsSurviveAndEverythingElseGoesWithItsTasksAndCalls) {
  Handle<SceneObject> startThing(tw.world.FindObject("StartThing"));
  Handle<Keeper> keeper = Keeper::Instance;
  ASSERT_TRUE(startThing);
  tw.world.LoadScene(1);
  tw.Frames(1);
  EXPECT_FALSE(startThing) << "handles read empty after the unload";
  EXPECT_TRUE(keeper);
  EXPECT_EQ(Keeper::Instance, keeper);
  EXPECT_EQ(tw.world.FindAll<Keeper>().size(), 1u) << "the menu's copy removed itself";
  EXPECT_NE(tw.world.FindObject("MenuThing"), nullptr);
  // Goes past the 1.0 s at which both were due; a survivor would have raised its counter to 1.
  tw.Seconds(2);
  EXPECT_EQ(Busy::fired, 0);
  EXPECT_EQ(Busy::resumed, 0);
}

// Switched on, then gone with its scene before the next frame: it never gets a first frame, and
// the frame after the load does not reach it.
TEST_F(SceneFixture, ABehaviourSwitchedOnJustBeforeItsSceneGoesIsForgotten) {
  FirstFrameCounter::first_frames = 0;
  tw.world.FindObject("LateThing")->Component<FirstFrameCounter>()->Enabled(true);
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(2);
  EXPECT_EQ(FirstFrameCounter::first_frames, 0);
  EXPECT_EQ(tw.world.ActiveSceneName(), "02_MainMenu");
}

TEST_F(SceneFixture, UnknownScenesAreRefusedWithALogLine) {
  EXPECT_FALSE(tw.world.LoadScene("99_Nowhere"));
  EXPECT_FALSE(tw.world.LoadScene(7));
  EXPECT_EQ(tw.world.LoadSceneInBackground("99_Nowhere"), nullptr);
  EXPECT_TRUE(tw.log.Contains("Scene \"99_Nowhere\" is not in the build's scene list"));
  tw.Frames(1);
  EXPECT_EQ(tw.world.ActiveSceneName(), "01_Start");
}

TEST_F(SceneFixture, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  auto load = tw.world.LoadSceneInBackground("02_MainMenu");
  ASSERT_NE(load, nullptr);
  load->AllowActivation(false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  std::vector<float> seen;
  // Progress grows by 0.1 a frame: seen[0] is 0.1 and seen[8] is 0.9, where the last three frames
  // stay.
  for (int i = 0; i < 12; ++i) {
    tw.Frames(1);
    seen.push_back(load->Progress());
  }
  EXPECT_FLOAT_EQ(seen[0], 0.1f);
  EXPECT_FLOAT_EQ(seen[4], 0.5f);
  EXPECT_FLOAT_EQ(seen[8], 0.9f);
  EXPECT_FLOAT_EQ(seen[11], 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(tw.world.ActiveSceneName(), "01_Start");

  load->AllowActivation(true);
  tw.Frames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(tw.world.ActiveSceneName(), "02_MainMenu");
}

TEST_F(SceneFixture, OfTwoBackgroundLoadsTheFirstAllowedSwitches) {
  auto first = tw.world.LoadSceneInBackground(0);
  auto second = tw.world.LoadSceneInBackground(1);
  first->AllowActivation(false);
  // Nine frames of 0.1 bring a load to 0.9. The second was never held back, so it switches within
  // the ninth; the first waits and is not dropped by that switch.
  tw.Frames(9);
  EXPECT_TRUE(second->IsDone());
  EXPECT_FALSE(first->IsDone());
  EXPECT_EQ(tw.world.ActiveSceneName(), "02_MainMenu");
  first->AllowActivation(true);
  tw.Frames(1);
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(tw.world.ActiveSceneName(), "01_Start");
}

}  // namespace
}  // namespace police
