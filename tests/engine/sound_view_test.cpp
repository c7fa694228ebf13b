// What an audio output reads of the engine's sound: the sounds a source is making, each with
// an id of its own, and the listener's list of sources that sound.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/audio_system.h"
#include "platform/audio.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

class SoundView : public ::testing::Test {
 protected:
  SoundView() {
    tw.world.AddSystem(audio);
    source = &tw.Object("Speaker").Add<SoundSource>();
    source->Clip(loop);
    tw.Frames(1);
  }
  std::vector<SoundSource::Sound> Sounds() const {
    std::vector<SoundSource::Sound> out;
    source->Sounds(out, audio.PlaybackClock());
    return out;
  }
  bool Listed() const {
    for (const auto& s : audio.Sounding())
      if (s.Get() == source) return true;
    return false;
  }

  testing::TestWorld tw;
  AudioSystem audio{tw.world};
  SoundSource* source = nullptr;
  std::shared_ptr<const SoundClip> loop = std::make_shared<SoundClip>("Engine", 1.0);
  std::shared_ptr<const SoundClip> click = std::make_shared<SoundClip>("Click", 0.2);
};

TEST_F(SoundView, EachSoundHasItsOwnIdAndEndsWithItsClip) {
  source->Loop(true);
  source->Play();
  source->PlayOnce(click, 0.5f);
  source->PlayOnce(click);
  auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_TRUE(sounds[0].own);
  EXPECT_EQ(sounds[0].clip, loop.get());
  EXPECT_FALSE(sounds[1].own);
  EXPECT_FLOAT_EQ(sounds[1].volume, 0.5f);
  EXPECT_NE(sounds[1].id, sounds[2].id);
  const auto loopId = sounds[0].id;

  tw.Seconds(0.3);  // the clicks are over, the loop goes on
  sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].id, loopId);
  source->Play();  // a restart is a new sound
  EXPECT_NE(Sounds().at(0).id, loopId);

  source->Object().Deactivate();
  EXPECT_TRUE(Sounds().empty());
}

// A muted source is listed (it plays, unheard, and may be unmuted); a source drops out once
// it is quiet or gone.
TEST_F(SoundView, TheListenerListsTheSourcesThatSound) {
  source->Muted(true);
  source->Play();
  EXPECT_EQ(audio.HeardCount(), 0u);
  EXPECT_TRUE(Listed());
  tw.Seconds(0.5);
  EXPECT_TRUE(Listed());
  tw.Seconds(0.6);
  EXPECT_FALSE(Listed());

  source->Muted(false);
  source->PlayOnce(click);
  source->PlayOnce(click);
  EXPECT_EQ(audio.Sounding().size(), 1u);
  source->Object().Destroy();
  tw.Frames(1);
  EXPECT_TRUE(audio.Sounding().empty());
}

TEST_F(SoundView, PitchIsClampedAndRefusesNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float set, kept;
  };
  for (const Case& c : {Case{1.5f, 1.5f}, Case{0.0f, SoundSource::kMinPitch},
                        Case{9.0f, SoundSource::kMaxPitch}, Case{nan, SoundSource::kMaxPitch}}) {
    source->Pitch(c.set);
    EXPECT_FLOAT_EQ(source->Pitch(), c.kept) << c.set;
  }
  EXPECT_EQ(tw.log.Lines().size(), 1u);
}

}  // namespace
}  // namespace police
