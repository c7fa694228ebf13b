#include "world/police_lights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_system.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

constexpr std::uint64_t kSeed = 77;

// A police vehicle's light bar: two red and two blue lights and a siren with three clips.
class LightBar : public ::testing::Test {
 protected:
  LightBar() {
    tw.world.AddSystem(audio);
    tw.world.BeginBatch();
    SceneObject& bar = tw.Object("LightBar", &car);
    siren = &bar.Add<SoundSource>();
    siren->Loop(true);
    lights = &bar.Add<PoliceLights>();
    lights->policeAudioSource = siren;
    for (const char* name : {"Wail", "Yelp", "HiLo"})
      lights->policeAudioClips.push_back(std::make_shared<SoundClip>(name, 3.0));
    for (int i = 0; i < 2; ++i) {
      red.push_back(&tw.Object("Red" + std::to_string(i), &bar).Add<Light>());
      blue.push_back(&tw.Object("Blue" + std::to_string(i), &bar).Add<Light>());
      lights->RedLights.push_back(red.back());
      lights->BlueLights.push_back(blue.back());
    }
    tw.world.EndBatch();
  }

  // What the bar shows: 'R' red, 'B' blue, '-' dark, '?' anything else.
  char Shown() const {
    const bool r = red[0]->Shining() && red[1]->Shining();
    const bool b = blue[0]->Shining() && blue[1]->Shining();
    const bool noR = !red[0]->Shining() && !red[1]->Shining();
    const bool noB = !blue[0]->Shining() && !blue[1]->Shining();
    if (r && noB) return 'R';
    if (b && noR) return 'B';
    if (noR && noB) return '-';
    return '?';
  }
  // The clip a fresh pick draws, following the same seeded generator.
  std::string NextPick() { return names[static_cast<std::size_t>(mirror.Range(0, 3))]; }

  TestWorld tw{{}, kSeed};
  AudioSystem audio{tw.world};
  Random mirror{kSeed};
  const std::vector<std::string> names{"Wail", "Yelp", "HiLo"};
  SceneObject& car = tw.Object("PoliceCar");
  SoundSource* siren = nullptr;
  PoliceLights* lights = nullptr;
  std::vector<Light*> red;
  std::vector<Light*> blue;
};

// Twelve steps: red double flash, blue double flash, a pause of four steps; the first active
// frame moves from step 0 to step 1 at once.
TEST_F(LightBar, TwelveStepPatternAtItsRateWhateverTheFrameRate) {
  const std::string pattern = "R-R-B-B-----";
  struct Case {
    double frameTime;
    float stepsPerSecond;
    int framesPerStep;
  };
  const Case cases[] = {
      {1.0 / 60.0, 20, 3}, {1.0 / 20.0, 20, 1}, {1.0 / 60.0, 10, 6}, {1.0 / 30.0, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.frameTime << " s frames, " << c.stepsPerSecond << " steps per second");
    TestWorld world;
    SceneObject& bar = world.Object("Bar");
    PoliceLights& p = bar.Add<PoliceLights>();
    p.time = c.stepsPerSecond;
    Light& r = world.Object("Red", &bar).Add<Light>();
    Light& b = world.Object("Blue", &bar).Add<Light>();
    p.RedLights.push_back(&r);
    p.BlueLights.push_back(&b);
    std::string seen;
    std::vector<int> steps;
    world.world.StepFrame(0);
    for (int frame = 0; frame < 2 * 12 * c.framesPerStep; ++frame) {
      if (frame > 0) world.world.StepFrame(c.frameTime);
      seen += r.Shining() ? (b.Shining() ? '?' : 'R') : (b.Shining() ? 'B' : '-');
      steps.push_back(p.lightNum);
    }
    std::string expected;
    std::vector<int> expectedSteps;
    for (int cycle = 0; cycle < 2; ++cycle)
      for (int step = 1; step <= 12; ++step)
        for (int f = 0; f < c.framesPerStep; ++f) {
          expected += pattern[static_cast<std::size_t>(step - 1)];
          expectedSteps.push_back(step);
        }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(steps, expectedSteps);
  }
}

TEST_F(LightBar, TheSirenIsARandomClipPlayingWhileTheBarIsOn) {
  const std::string first = NextPick();
  tw.Frames(1);
  ASSERT_NE(siren->Clip(), nullptr);
  EXPECT_EQ(siren->Clip()->Name(), first);
  EXPECT_TRUE(siren->IsPlaying());
  EXPECT_FALSE(siren->Muted());
  ASSERT_EQ(audio.HeardCount(), 1u);
  EXPECT_EQ(audio.Heard()[0].clip, first);
  EXPECT_EQ(Shown(), 'R');
}

TEST_F(LightBar, SwitchedOffTheBarIsDarkAndMutedWithTheNextSirenPicked) {
  NextPick();
  tw.Frames(10);
  lights->activeLight = false;
  const std::string next = NextPick();
  tw.Frames(1);
  EXPECT_EQ(Shown(), '-');
  EXPECT_TRUE(siren->Muted());
  EXPECT_EQ(siren->Clip()->Name(), next);
  const int step = lights->lightNum;
  // It stays so: the clip is picked once, and lights switched on by others go dark again.
  red[1]->Enabled(true);
  blue[0]->Enabled(true);
  tw.Frames(40);
  EXPECT_EQ(Shown(), '-');
  EXPECT_EQ(siren->Clip()->Name(), next);
  EXPECT_EQ(lights->lightNum, step) << "the pattern holds while off";
  const std::size_t heard = audio.HeardCount();
  // Back on: unmuted, and the newly picked siren is heard.
  lights->activeLight = true;
  tw.Frames(1);
  EXPECT_FALSE(siren->Muted());
  EXPECT_TRUE(siren->IsPlaying());
  ASSERT_EQ(audio.HeardCount(), heard + 1);
  EXPECT_EQ(audio.Heard().back().clip, next);
}

TEST_F(LightBar, ASirenThatEndsIsStartedAgain) {
  NextPick();
  siren->Loop(false);
  tw.Frames(1);
  ASSERT_EQ(audio.HeardCount(), 1u);
  tw.Seconds(2.9);
  EXPECT_EQ(audio.HeardCount(), 1u);
  tw.Seconds(0.2);  // the 3 s clip ended and started over
  EXPECT_EQ(audio.HeardCount(), 2u);
}

TEST(PoliceLightsAlone, WithoutSirenOrClipsOnlyTheLightsRun) {
  TestWorld tw;
  SceneObject& bar = tw.Object("Bar");
  PoliceLights& p = bar.Add<PoliceLights>();
  Light& r = tw.Object("Red", &bar).Add<Light>();
  p.RedLights.push_back(&r);
  p.BlueLights.push_back(nullptr);  // a light removed from the scene
  tw.Frames(1);
  EXPECT_TRUE(r.Shining());
  p.activeLight = false;
  tw.Frames(1);
  EXPECT_FALSE(r.Shining());
}

}  // namespace
}  // namespace police
