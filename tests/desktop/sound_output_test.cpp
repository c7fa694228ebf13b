// The sound output on small scenes: where a source is heard from, what a listener's pause
// does, and what a missing clip or a device that does not open leaves (a warning, silence,
// and a game that runs on).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio_system.h"
#include "platform/audio.h"
#include "platform/ui_camera.h"
#include "tests/desktop/heard_sound.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::Heard;
using testing::LevelDb;
using testing::Listening;

class SmallScene : public ::testing::Test {
 protected:
  SmallScene() {
    tw.world.AddSystem(audio);
    camera.Add<Camera>().Main(true);
  }
  // A source of the siren's loop, playing.
  SoundSource& Siren(Vector3 at, bool inWorld = true) {
    SceneObject& o = tw.Object("Siren");
    o.Position(at);
    auto& source = o.Add<SoundSource>();
    source.Clip(std::make_shared<SoundClip>("siren", 4.0));
    source.Loop(true);
    source.InWorld(inWorld);
    source.Play();
    return source;
  }
  // From the next frame on: the device takes a change in with the frame that follows it.
  Heard Listen(Listening& ears, double seconds) {
    tw.Frames(1);
    const std::size_t mark = ears.Mark();
    tw.Seconds(seconds);
    return ears.Since(mark);
  }

  testing::TestWorld tw;
  AudioSystem audio{tw.world};
  SceneObject& camera = tw.Object("Camera");
};

// The listener's left is the camera's left however the camera is turned, and a source
// heard from nowhere is as loud in both ears.
TEST_F(SmallScene, ASourceOnTheListenersLeftIsLouderOnTheLeft) {
  struct Case {
    float yaw;
    float side;  // -1 left of the camera, +1 right, 0 a source from nowhere
  };
  const Case cases[] = {{0, -1}, {0, 1}, {90, -1}, {200, 1}, {90, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " side " << c.side);
    camera.Position({10, 1.5f, -4});
    camera.LocalRotation(Quaternion::FromEuler({0, c.yaw, 0}));
    const Vector3 at = camera.Position() + camera.Right() * (c.side == 0 ? 1.0f : 4.0f * c.side) +
                       camera.Forward() * 1.0f;
    SoundSource& siren = Siren(at, c.side != 0);
    Listening ears(tw.world, tw.runner);
    const Heard heard = Listen(ears, 0.5);
    const double left = LevelDb(heard.left), right = LevelDb(heard.right);
    EXPECT_GT(std::max(left, right), -30.0);
    if (c.side < 0) {
      EXPECT_GT(left, right + 6.0);
    } else if (c.side > 0) {
      EXPECT_GT(right, left + 6.0);
    } else {
      EXPECT_NEAR(left, right, 0.1);
    }
    siren.Object().Destroy();
    tw.Frames(1);
  }
}

TEST_F(SmallScene, FarSourcesAreQuieterAndThePausedListenerHoldsEverything) {
  SoundSource& siren = Siren({0, 0, 5});
  Listening ears(tw.world, tw.runner);
  const double near = LevelDb(Listen(ears, 0.4).Mono());
  siren.Object().Position({0, 0, 60});
  const double far = LevelDb(Listen(ears, 0.4).Mono());
  EXPECT_LT(far, near - 12.0);

  audio.Paused(true);
  tw.Frames(1);
  EXPECT_LT(LevelDb(Listen(ears, 0.4).Mono()), -150.0);
  audio.Paused(false);
  EXPECT_NEAR(LevelDb(Listen(ears, 0.4).Mono()), far, 1.0);
  audio.MasterVolume(0);
  tw.Frames(1);
  EXPECT_LT(LevelDb(Listen(ears, 0.4).Mono()), -150.0);
}

// A clip the output cannot have is one warning naming it, however often it is played; the
// sound is silent, others still play and the game runs on.
TEST_F(SmallScene, AMissingOrUnreadableClipWarnsOnceAndStaysSilent) {
  struct Case {
    const char* file;  // what lies where the clip should be; nullptr: nothing
    const char* says;
  };
  const Case cases[] = {{nullptr, "clip \"siren\" is missing"},
                        {"not a sound at all", "clip \"siren\" could not be read"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const auto dir = std::filesystem::temp_directory_path() / "police-sound-test-clips";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(SoundDirectory() + "/click.wav", dir / "click.wav");
    if (c.file) std::ofstream(dir / "siren.wav") << c.file;

    Listening ears(tw.world, tw.runner, dir.string());
    SoundSource& siren = Siren({0, 0, 2});
    const Heard silent = Listen(ears, 0.3);
    siren.Play();
    tw.Frames(2);
    const std::uint64_t frames = tw.runner.Frames();
    EXPECT_LT(LevelDb(silent.Mono()), -150.0);
    EXPECT_EQ(ears.Warnings(c.says), 1);
    EXPECT_EQ(ears.warnings.Lines().size(), 1u);

    const std::size_t mark = ears.Mark();
    siren.PlayOnce(std::make_shared<SoundClip>("click", 0.15));
    tw.Seconds(0.2);
    EXPECT_GT(LevelDb(ears.Since(mark).Mono()), -40.0) << "the clip that is there plays";
    EXPECT_GT(tw.runner.Frames(), frames);
    siren.Object().Destroy();
    tw.Frames(1);
    std::filesystem::remove_all(dir);
  }
}

TEST_F(SmallScene, ADeviceThatCannotOpenWarnsAndThePlayGoesOnSilent) {
  SoundOutput::Settings settings;
  settings.clip_directory = SoundDirectory();
  settings.device = "no device of this name";
  RecordingLog warnings;
  SoundOutput output(tw.world, warnings, settings);
  EXPECT_FALSE(output.Audible());
  ASSERT_EQ(warnings.Lines().size(), 1u);
  EXPECT_EQ(warnings.Lines()[0].text,
            "Sound: the audio device \"no device of this name\" could not be opened; the game "
            "plays on without sound");

  Siren({0, 0, 2});
  for (int i = 0; i < 30; ++i) {
    tw.Frames(1);
    output.Update();
  }
  EXPECT_EQ(tw.runner.Frames(), 30u);
  for (float v : output.Render(512)) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(warnings.Lines().size(), 1u);
}

TEST_F(SmallScene, WithoutAFolderOfClipsOneWarningCoversThemAll) {
  Listening ears(tw.world, tw.runner, "");
  Siren({0, 0, 2}).PlayOnce(std::make_shared<SoundClip>("click", 0.15));
  EXPECT_LT(LevelDb(Listen(ears, 0.3).Mono()), -150.0);
  EXPECT_EQ(ears.warnings.Lines().size(), 1u);
  EXPECT_EQ(ears.Warnings("no folder of clips was found"), 1);
}

}  // namespace
}  // namespace police
