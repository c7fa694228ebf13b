/*
 * Checks sound sources, mixers and the audio system through the system's record of heard sounds,
 * so no audio device is involved. A test plays clips on a source, lets real time pass and compares
 * the record with whether the source still plays. The two are separate: a sound is recorded when
 * it starts, if it would be audible then, while playing lasts for the clip's length even when
 * unheard. Clips here are just a name and a length in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_system.h"
#include "platform/audio.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Counts error lines only, so tests can tell a refused value from one that is quietly clamped.
int ErrorCount(const RecordingLog& log) {
  int n = 0;
  for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Error;
  return n;
}

class SoundTest : public ::testing::Test {
 public:  // the case tables reach in through lambdas
  SoundTest() {
    tw.world.AddSystem(audio);
    source = &tw.Object("Speaker").Add<SoundSource>();
    // The first frame stands at time 0, so later waits add up from there.
    tw.Frames(1);
  }

  // Frames until `seconds` more of real time have passed.
  void Wait(double seconds) { tw.Seconds(seconds); }

  testing::TestWorld tw;
  AudioSystem audio{tw.world};
  // Points at a component owned by the world. Some tests aim it at another source partway through.
  SoundSource* source = nullptr;
  std::shared_ptr<const SoundClip> click = std::make_shared<SoundClip>("Click", 0.5);
  std::shared_ptr<const SoundClip> siren = std::make_shared<SoundClip>("Siren", 2.0);
};

TEST_F(SoundTest, MixerStoresDecibelsWithinItsRange) {
  SoundMixer mixer("Music", tw.log);
  mixer.AddParameter("MusicVolume");
  struct Case {
    float set;
    float stored;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {20.0f * std::log10(0.3f), -10.457575f},
      {-20.0f, -20.0f},
      {-kInf, SoundMixer::kFloorDecibels},  // a level of 0
      {-200.0f, SoundMixer::kFloorDecibels},
      {35.0f, SoundMixer::kCeilingDecibels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_TRUE(mixer.SetParameter("MusicVolume", c.set));
    // 99 matches none of the expected values, so a GetParameter that wrote nothing would be
    // noticed.
    float db = 99.0f;
    EXPECT_TRUE(mixer.GetParameter("MusicVolume", db));
    EXPECT_NEAR(db, c.stored, 1e-4f);
  }
  EXPECT_EQ(ErrorCount(tw.log), 0);
}

TEST_F(SoundTest, MixerRefusesUnknownNamesAndNaN) {
  SoundMixer mixer("Effects", tw.log);
  mixer.AddParameter("SFXVolume", -6.0f);

  EXPECT_FALSE(mixer.SetParameter("MusicVolume", 0.0f));
  EXPECT_FALSE(mixer.HasParameter("MusicVolume"));
  // A failed read must leave the caller's variable as it was, here at 42.
  float db = 42.0f;
  EXPECT_FALSE(mixer.GetParameter("MusicVolume", db));
  EXPECT_EQ(db, 42.0f);
  EXPECT_FALSE(mixer.SetParameter("SFXVolume", kNaN));
  EXPECT_TRUE(mixer.GetParameter("SFXVolume", db));
  EXPECT_EQ(db, -6.0f);
  EXPECT_FALSE(mixer.VolumeParameter("Nope"));
  // One error each for setting and reading the unknown name, for the NaN and for the unknown
  // volume parameter. Asking with HasParameter logs none.
  EXPECT_EQ(ErrorCount(tw.log), 4);
  EXPECT_TRUE(tw.log.Contains("Mixer \"Effects\" has no parameter \"MusicVolume\""));
}

TEST_F(SoundTest, SharedMixerSetsTheLevelOfEverySourceThroughIt) {
  auto mixer = std::make_shared<SoundMixer>("Music", tw.log);
  mixer->AddParameter("MusicVolume");
  ASSERT_TRUE(mixer->VolumeParameter("MusicVolume"));
  SoundSource& other = tw.Object("Radio").Add<SoundSource>();
  source->Output(mixer);
  other.Output(mixer);

  // -20 dB is a factor of 10^(-20/20) = 0.1. Both sources share the mixer, so one call changes the
  // level of both.
  mixer->SetParameter("MusicVolume", -20.0f);
  source->PlayOnce(click);
  other.PlayOnce(click);
  ASSERT_EQ(audio.HeardCount(), 2u);
  EXPECT_NEAR(audio.Heard()[0].volume, 0.1f, 1e-5f);
  EXPECT_NEAR(audio.Heard()[1].volume, 0.1f, 1e-5f);

  // At the floor the mixer is silent.
  mixer->SetParameter("MusicVolume", -kInf);
  source->PlayOnce(click);
  other.PlayOnce(click);
  EXPECT_EQ(audio.HeardCount(), 2u);
}

TEST_F(SoundTest, RecordsOnlySoundsThatWouldBeHeard) {
  struct Case {
    const char* name;
    std::function<void(SoundTest&)> silence;
    bool plays;  // unheard, but still playing
  };
  // The first four cases only make the source inaudible, so it plays on unrecorded. The others
  // switch it off, so playing does not even start.
  const Case cases[] = {
      {"muted source", [](SoundTest& t) { t.source->Muted(true); }, true},
      {"paused listener", [](SoundTest& t) { t.audio.Paused(true); }, true},
      {"master volume 0", [](SoundTest& t) { t.audio.MasterVolume(0.0f); }, true},
      {"source volume 0", [](SoundTest& t) { t.source->Volume(0.0f); }, true},
      {"disabled source", [](SoundTest& t) { t.source->Enabled(false); }, false},
      {"inactive object", [](SoundTest& t) { t.source->Object().Deactivate(); }, false},
      {"inactive parent",
       [](SoundTest& t) {
         SceneObject& parent = t.tw.Object("Parent");
         // Replaces the source made for this case, so the one played below is the child of the
         // inactive parent.
         t.source = &t.tw.Object("Child", &parent).Add<SoundSource>();
         parent.Deactivate();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Muting and volume belong to the source, so a new one clears them. Pause and master volume
    // belong to the shared system and are reset by hand.
    source = &tw.Object(c.name).Add<SoundSource>();
    audio.Paused(false);
    audio.MasterVolume(1.0f);
    // Must come before the play calls, because a sound is judged audible or not at the moment it
    // starts.
    c.silence(*this);
    source->Clip(siren);
    source->Play();
    source->PlayOnce(click);
    EXPECT_EQ(audio.HeardCount(), 0u);
    EXPECT_EQ(source->IsPlaying(), c.plays);
  }
  // The same, heard.
  source = &tw.Object("Heard").Add<SoundSource>();
  audio.Paused(false);
  audio.MasterVolume(0.5f);
  source->Clip(siren);
  source->Play();
  ASSERT_EQ(audio.HeardCount(), 1u);
  EXPECT_EQ(audio.Heard()[0].clip, "Siren");
  EXPECT_EQ(audio.Heard()[0].source, "Heard");
  // Master volume 0.5 times the source's untouched volume of 1 gives 0.5.
  EXPECT_FLOAT_EQ(audio.Heard()[0].volume, 0.5f);
}

TEST_F(SoundTest, PlayOnceOverlapsAndRecordsTheClocks) {
  // At half speed, one second of real time is 0.5 s of game time, which lets the record's two
  // clocks be told apart.
  tw.world.Time().TimeScale(0.5);
  Wait(1.0);
  source->PlayOnce(click);
  source->PlayOnce(click);
  source->PlayOnce(siren);
  ASSERT_EQ(audio.HeardCount(), 3u);
  EXPECT_EQ(audio.CountOf("Click"), 2u);
  EXPECT_EQ(audio.CountOf("Siren"), 1u);
  for (const HeardSound& s : audio.Heard()) {
    EXPECT_EQ(s.source, "Speaker");
    EXPECT_NEAR(s.real_time, 1.0, 1e-9);
    EXPECT_NEAR(s.game_time, 0.5, 1e-9);
  }
  // The sounds last their length of real time, whatever the time scale: the longest decides.
  Wait(1.9);
  EXPECT_TRUE(source->IsPlaying());
  Wait(0.1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundTest, PausedListenerHoldsPlayback) {
  source->PlayOnce(click);
  Wait(0.25);
  audio.Paused(true);
  // Far longer than the clip, so a clock that ran on during the pause would end the sound. Only
  // 0.25 + 0.2 + 0.05 = 0.5 s of unpaused time counts.
  Wait(10.0);
  EXPECT_TRUE(source->IsPlaying());
  audio.Paused(false);
  Wait(0.2);
  EXPECT_TRUE(source->IsPlaying());
  Wait(0.05);
  EXPECT_FALSE(source->IsPlaying());
  // Lifting the pause continues the same sound and records no new one.
  EXPECT_EQ(audio.HeardCount(), 1u);
}

TEST_F(SoundTest, OwnClipRestartsLoopsAndStops) {
  source->Clip(click);
  source->Play();
  Wait(0.4);
  source->Play();  // restarts: another 0.5 s from here
  // Now 0.8 s after the first play, past its end at 0.5 s, so only the restart explains why it
  // still plays. The restarted clip ends 0.1 s later.
  Wait(0.4);
  EXPECT_TRUE(source->IsPlaying());
  Wait(0.1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio.CountOf("Click"), 2u);

  source->Loop(true);
  source->Play();
  Wait(30.0);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(audio.CountOf("Click"), 3u);  // a loop is one sound
  source->Loop(false);                    // ends one clip length later
  Wait(0.45);
  EXPECT_TRUE(source->IsPlaying());
  Wait(0.05);
  EXPECT_FALSE(source->IsPlaying());

  source->Loop(true);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());

  // Another clip stops the own clip.
  source->Play();
  source->Clip(siren);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundTest, DisablingStopsAndPlayWhenEnabledRestarts) {
  source->Clip(siren);
  source->Loop(true);
  source->PlayWhenEnabled(true);
  // Turning the switch on for a source that is already enabled starts nothing, so the first play
  // is explicit. With the two restarts below that makes the three recorded sirens.
  source->Play();
  source->Enabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Enabled(true);
  EXPECT_TRUE(source->IsPlaying());
  source->Object().Deactivate();
  EXPECT_FALSE(source->IsPlaying());
  source->Object().Activate();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(audio.CountOf("Siren"), 3u);

  // Without the switch, a source enabled again stays silent.
  source->PlayWhenEnabled(false);
  source->Enabled(false);
  source->Enabled(true);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundTest, MutedSourceKeepsPlayingUnheard) {
  source->Clip(siren);
  source->Muted(true);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Unmuting in mid-clip adds no record, since the siren was silent when it started. Only the
  // click played afterwards is heard.
  source->Muted(false);
  EXPECT_EQ(audio.HeardCount(), 0u);
  source->PlayOnce(click);
  EXPECT_EQ(audio.HeardCount(), 1u);
}

TEST_F(SoundTest, VolumesClampAndRefuseNaN) {
  struct Case {
    float set;
    float expected;
  };
  const Case cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.5f, 1.0f}, {kNaN, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Both volumes go back to 1 for each case, so the NaN case can show that a refused value
    // leaves the previous one in place.
    audio.MasterVolume(1.0f);
    source->Volume(1.0f);
    audio.MasterVolume(c.set);
    source->Volume(c.set);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), c.expected);
    EXPECT_FLOAT_EQ(source->Volume(), c.expected);
  }
  // Both errors come from the NaN, one per setter. Clamping -1 and 2.5 logs nothing.
  EXPECT_EQ(ErrorCount(tw.log), 2);
}

TEST_F(SoundTest, EmptyClipPlaysNothing) {
  source->Play();
  source->PlayOnce(nullptr);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio.HeardCount(), 0u);
  // Counts lines of any level: playing without a clip is allowed and leaves no trace in the log.
  EXPECT_EQ(tw.log.Count(), 0u);
}

TEST_F(SoundTest, OperationsAndCopiesOfSources) {
  source->Clip(click);
  source->Volume(0.25f);
  EXPECT_TRUE(source->InvokeOperation(SoundSource::kPlay));
  EXPECT_TRUE(source->IsPlaying());
  // Copied while the original plays: the copy shares its clip and volume but starts out silent.
  SoundSource& copy = *tw.world.Copy(source->Object(), nullptr).Component<SoundSource>();
  EXPECT_FALSE(copy.IsPlaying());
  EXPECT_EQ(copy.Clip(), click);
  EXPECT_FLOAT_EQ(copy.Volume(), 0.25f);
  EXPECT_TRUE(source->InvokeOperation(SoundSource::kStop));
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace police
