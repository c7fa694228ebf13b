/*
 * Checks the player profile and the sound settings, both of which keep their values in the
 * preference store and exist as a single instance. Tests write through the manager and read the
 * store, or the other way round, to show that the two agree; the sound tests also read the
 * resulting decibels from the mixers. The instance outlives a test, so each fixture resets it
 * before placing a manager, or the new one would count as a duplicate and remove itself. Sound
 * levels are first applied on the first frame after placing, while later updates act at once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

#include "engine/audio_system.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

struct ProfileFixture : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    profile = &tw.Object("Profile").Add<UserProfileManager>();
  }
  TestWorld tw;
  UserProfileManager* profile = nullptr;
};

// Nothing is stored yet, so these are the fallback values. The level starts at 1, not 0, since it
// is the number of completed level steps plus one.
TEST_F(ProfileFixture, FreshInstallDefaults) {
  EXPECT_EQ(profile->Cash(), 0);
  EXPECT_EQ(profile->Username(), "PLAYER");
  EXPECT_EQ(profile->DisplayUsername(), "Player");
  EXPECT_EQ(profile->VehicleSelected(), 0);
  EXPECT_EQ(profile->ProfileLevel(), 1);
  EXPECT_FLOAT_EQ(profile->ProfileNextLevelFillAmount(), 0.0f);
  EXPECT_FLOAT_EQ(profile->DifficultyLevel(), 0.0f);
}

// The manager keeps no copy of the cash: a value put straight into the store is what the next read
// returns.
TEST_F(ProfileFixture, ValuesAreReadAndWrittenThroughTheStore) {
  profile->Cash(-250);  // stored as written, negative included
  EXPECT_EQ(tw.prefs.GetInt("Cash"), -250);
  tw.prefs.SetInt("Cash", 900);  // written elsewhere (the garage, say): seen at once
  EXPECT_EQ(profile->Cash(), 900);
  profile->UpdateUserName("Officer");
  EXPECT_EQ(tw.prefs.GetString("Username"), "Officer");
  EXPECT_EQ(profile->DisplayUsername(), "Officer");
}

// The sum is held at the int limits instead of overflowing. INT_MAX - 10 plus 10 lands exactly on
// the limit, and plus 11 stops there too.
TEST_F(ProfileFixture, AddingCashStopsAtTheEndsOfTheRange) {
  struct Case {
    int start, add, expected;
  } cases[] = {{100, 50, 150},          {INT_MAX - 10, 10, INT_MAX}, {INT_MAX - 10, 11, INT_MAX},
               {INT_MAX, 500, INT_MAX}, {INT_MIN + 5, -10, INT_MIN}, {-50, 20, -30}};
  for (const Case& c : cases) {
    profile->Cash(c.start);
    profile->AddCash(c.add);
    EXPECT_EQ(profile->Cash(), c.expected) << c.start << " + " << c.add;
  }
}

// The level is won / upgrade + 1 in whole numbers, and the fill is won / 10 minus the levels
// completed. With 25 won and 10 per level that is level 3 and 2.5 - 2 = 0.5. With 12 won and 5 per
// level it is level 3 but 1.2 - 2 = -0.8, so the fill can be negative. For INT_MAX won at 1 per
// level, the + 1 stops at INT_MAX. The -0.8 at INT_MIN won needs more precision than float, whose
// steps at that size are 16.
TEST_F(ProfileFixture, LevelFigures) {
  struct Case {
    int won, played, failed, upgrade;
    int level;
    float fill, difficulty;
  } cases[] = {
      {25, 0, 0, 10, 3, 0.5f, 0.0f},
      {9, 0, 0, 10, 1, 0.9f, 0.0f},
      {10, 0, 0, 10, 2, 0.0f, 0.0f},
      {4, 10, 3, 10, 1, 0.4f, 1.0f},
      {4, 10, 6, 10, 1, 0.4f, 0.0f},
      {7, 20, 1, 10, 1, 0.7f, 0.0f},
      {12, 30, 0, 5, 3, -0.8f, 0.0f},  // the fill keeps its 10 whatever the level size
      {7, 0, 0, 3, 3, -1.3f, 0.0f},
      // Counters the store can hold at their ends: nothing traps or wraps.
      {INT_MAX, 0, 0, 1, INT_MAX, -1932735283.0f, 0.0f},
      {INT_MIN, INT_MIN, 1, 1, INT_MIN + 1, 1932735283.0f, 2147483648.0f},
      {INT_MIN, INT_MAX, 0, 10, -214748363, -0.8f, 0.0f},
      {INT_MAX, INT_MAX, INT_MIN, 10, 214748365, 0.7f, 0.0f},
  };
  for (const Case& c : cases) {
    tw.prefs.SetInt("TotalMissionWon", c.won);
    tw.prefs.SetInt("TotalMissionPlayed", c.played);
    tw.prefs.SetInt("TotalMissionFailed", c.failed);
    profile->UpgradeLevelAfterMissionsComplete = c.upgrade;
    EXPECT_EQ(profile->ProfileLevel(), c.level) << c.won;
    EXPECT_FLOAT_EQ(profile->ProfileNextLevelFillAmount(), c.fill) << c.won;
    EXPECT_FLOAT_EQ(profile->DifficultyLevel(), c.difficulty) << c.won << "/" << c.played;
  }
}

// The duplicate's whole object is gone as soon as Add returns, without a frame. From there on only
// againHandle may be used, as the again reference no longer refers to a live object.
TEST_F(ProfileFixture, ASecondProfileRemovesItselfAndChangesNothing) {
  profile->Cash(70);
  Handle<UserProfileManager> first = UserProfileManager::Instance;
  SceneObject& again = tw.Object("Profile");
  Handle<SceneObject> againHandle(again);
  again.Add<UserProfileManager>();
  EXPECT_FALSE(againHandle);
  EXPECT_EQ(UserProfileManager::Instance, first);
  EXPECT_TRUE(profile->Object().SurvivesSceneLoads());
  EXPECT_EQ(profile->Cash(), 70);
}

// ---- Sounds ----

struct SoundFixture : ::testing::Test {
  // The mixer parameters are registered before any manager is placed, so there is something for
  // the levels to be written to.
  void SetUp() override {
    SoundManager::Instance.Reset();
    tw.world.AddSystem(audio);
    music->AddParameter("MusicVolume", 0.0f);
    sfx->AddParameter("SFXVolume", 0.0f);
  }
  // The fields can be filled in after Add because the manager first applies its levels on the next
  // frame. The start sound is left unset on purpose for the test of a missing clip.
  SoundManager& Place() {
    SceneObject& o = tw.Object("Sounds");
    auto& source = o.Add<SoundSource>();
    auto& m = o.Add<SoundManager>();
    m.MusicAudioMixer = music;
    m.SFXAudioMixer = sfx;
    m.SFXAudioSource = &source;
    m.ClickSoundEffect = std::make_shared<SoundClip>("click", 0.2);
    m.WoodenCrashSound = std::make_shared<SoundClip>("crash", 1.0);
    return m;
  }
  std::size_t ErrorLines() const {
    std::size_t n = 0;
    for (const LogLine& line : tw.log.Lines()) n += line.level == LogLevel::Error;
    return n;
  }
  // The starting 99 keeps a read that leaves v untouched from passing as 0 dB.
  float Db(SoundMixer& mixer, const char* name) {
    float v = 99;
    mixer.GetParameter(name, v);
    return v;
  }
  TestWorld tw;
  AudioSystem audio{tw.world};
  std::shared_ptr<SoundMixer> music = std::make_shared<SoundMixer>("Music", tw.log);
  std::shared_ptr<SoundMixer> sfx = std::make_shared<SoundMixer>("SFX", tw.log);
};

// A level becomes 20 * log10(level) decibels, so the default music level of 0.3 gives -10.4576 and
// the full effects level gives 0.
TEST_F(SoundFixture, FreshInstallAppliesTheDefaultLevelsOnTheFirstFrame) {
  tw.prefs.SetInt("OpenGarage", 1);  // left over from the last run
  Place();
  tw.Frames(1);
  EXPECT_NEAR(Db(*music, "MusicVolume"), -10.4576f, 1e-3);
  EXPECT_NEAR(Db(*sfx, "SFXVolume"), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), 0.3f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("SFXVolume"), 1.0f);
  // The fallback of -1 tells a flag written as 0 from one that was deleted.
  EXPECT_EQ(tw.prefs.GetInt("OpenGarage", -1), 0);
}

// Zero has no finite logarithm, so silence gets a fixed floor. No frame is run here: an update
// reaches the mixer immediately.
TEST_F(SoundFixture, LevelsInDecibelsWithAFloorForSilence) {
  struct Case {
    float level, decibels;
  } cases[] = {
      {1.0f, 0.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}, {0.0f, SoundManager::kSilentDecibels}};
  SoundManager& m = Place();
  for (const Case& c : cases) {
    m.UpdateMusicVolume(c.level);
    m.UpdateSFXVolume(c.level);
    EXPECT_NEAR(Db(*music, "MusicVolume"), c.decibels, 1e-3) << c.level;
    EXPECT_NEAR(Db(*sfx, "SFXVolume"), c.decibels, 1e-3) << c.level;
    EXPECT_FLOAT_EQ(m.MusicVolume(), c.level);
  }
}

// A level outside 0..1 is kept at the nearer end; one that is not a finite number is refused
// with an error line and leaves the store and the mixers as they were.
TEST_F(SoundFixture, LevelsAreKeptWithinZeroToOneAndNonNumbersAreRefused) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float given;
    bool refused;
    float stored, decibels;
  } cases[] = {
      {1.5f, false, 1.0f, 0.0f},        {-0.5f, false, 0.0f, SoundManager::kSilentDecibels},
      {0.25f, false, 0.25f, -12.0412f}, {kNaN, true, 0.5f, -6.0206f},
      {kInf, true, 0.5f, -6.0206f},     {-kInf, true, 0.5f, -6.0206f}};
  SoundManager& m = Place();
  // Lets the startup levels be applied first, so they cannot overwrite those set in the loop.
  tw.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Every case starts from 0.5, which is why the refused ones expect 0.5 and -6.0206 dB: the
    // earlier level must survive.
    m.UpdateMusicVolume(0.5f);
    m.UpdateSFXVolume(0.5f);
    const std::size_t errors = ErrorLines();
    m.UpdateMusicVolume(c.given);
    m.UpdateSFXVolume(c.given);
    EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), c.stored);
    EXPECT_FLOAT_EQ(tw.prefs.GetFloat("SFXVolume"), c.stored);
    EXPECT_NEAR(Db(*music, "MusicVolume"), c.decibels, 1e-3);
    EXPECT_NEAR(Db(*sfx, "SFXVolume"), c.decibels, 1e-3);
    // One error for music and one for effects; the two property calls below bring the total to
    // four.
    EXPECT_EQ(ErrorLines() - errors, c.refused ? 2u : 0u);
    // The properties themselves keep to the same rule.
    m.MusicVolume(c.given);
    m.SFXVolume(c.given);
    EXPECT_FLOAT_EQ(m.MusicVolume(), c.stored);
    EXPECT_FLOAT_EQ(m.SFXVolume(), c.stored);
    EXPECT_EQ(ErrorLines() - errors, c.refused ? 4u : 0u);
  }
}

// No frame passes between the calls, so the count of 3 shows that a second click neither replaces
// the first nor cuts off the crash.
TEST_F(SoundFixture, EffectsOverlapOnTheOneSource) {
  SoundManager& m = Place();
  tw.Frames(1);
  m.PlayClickSoundEffect();
  m.PlayWoodenBoxCrashSound();
  m.PlayClickSoundEffect();
  m.PlayStartSoundEffect();  // no clip set: nothing plays, nothing breaks
  EXPECT_EQ(audio.HeardCount(), 3u);
}

TEST_F(SoundFixture, ASecondManagerDoesNotReapplyTheLevels) {
  SoundManager& first = Place();
  tw.Frames(1);
  first.UpdateMusicVolume(0.8f);
  SceneObject& again = tw.Object("Sounds");
  Handle<SceneObject> againHandle(again);
  again.Add<SoundManager>();
  // Gives the duplicate the frames in which a manager would normally apply its levels, so that 0.8
  // surviving means something.
  tw.Frames(2);
  EXPECT_FALSE(againHandle);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), 0.8f);
  EXPECT_EQ(SoundManager::Instance.Get(), &first);
}

}  // namespace
}  // namespace police
