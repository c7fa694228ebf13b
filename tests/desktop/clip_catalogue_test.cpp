// Every clip a scene names is in the sound catalogue with the scene's length, and the build
// made a file of it that lasts that long; a loop in the scenes is made as a loop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/sound_catalogue.h"
#include "desktop/clip_file.h"
#include "engine/content_files.h"
#include "profile/daily_reward_manager.h"
#include "tests/desktop/scene_test.h"

namespace police {
namespace {

class ClipCatalogue : public testing::SceneTest {
 protected:
  void Name(const std::shared_ptr<const SoundClip>& clip, bool loops = false) {
    if (!clip) return;
    Named& n = named[clip->Name()];
    n.seconds = clip->Length();
    n.loops = n.loops || loops;
  }
  void Collect() {
    for (const SoundSource* source : tw.world.FindAll<SoundSource>())
      Name(source->Clip(), source->Loop());
    if (const SoundManager* s = SoundManager::Instance.Get()) {
      for (const auto* clip :
           {&s->ClickSoundEffect, &s->PurchasedSuccessfulSoundEffect,
            &s->PurchasedFailedSoundEffect, &s->IncreaseCashSoundEffect, &s->cameraMoveSoundEffect,
            &s->MissionCompleteSoundEffect, &s->MissionFailedSoundEffect, &s->StartSoundEffect,
            &s->WoodenCrashSound, &s->EnablePanelSoundEffect})
        Name(*clip);
    }
    for (const Daily_Reward_Manager* rewards : tw.world.FindAll<Daily_Reward_Manager>())
      for (const DailyRewardInfo& day : rewards->TotalReward) Name(day.RewardCollectAudioClip);
  }

  struct Named {
    double seconds = 0;
    bool loops = false;
  };
  std::map<std::string, Named> named;
};

TEST_F(ClipCatalogue, EveryClipTheScenesNameHasAFileOfItsLength) {
  for (const char* scene : {kStartupScene, kMainMenuScene, kGameplayScene}) {
    Open(scene);
    Collect();
  }
  // The scenes name the music, the engine and the doors besides the manager's effects.
  for (const char* clip : {"music_menu", "music_gameplay", "engine", "door_open", "siren"})
    EXPECT_TRUE(named.count(clip)) << clip;

  const std::string dir = SoundDirectory();
  ASSERT_FALSE(dir.empty());
  for (const auto& [name, clip] : named) {
    SCOPED_TRACE(name);
    const SoundCatalogueEntry* entry = FindSoundCatalogueEntry(name);
    ASSERT_NE(entry, nullptr) << "not in the sound catalogue";
    EXPECT_DOUBLE_EQ(entry->seconds, clip.seconds);
    EXPECT_TRUE(entry->loops || !clip.loops) << "a loop in the scenes, not made as one";
    ClipSamples samples;
    std::string error;
    ASSERT_TRUE(ReadClipFile(dir + "/" + name + ".wav", samples, error)) << error;
    EXPECT_NEAR(double(samples.samples.size()) / samples.rate, clip.seconds, 0.001);
  }
}

}  // namespace
}  // namespace police
