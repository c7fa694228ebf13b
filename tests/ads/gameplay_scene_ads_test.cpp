// The ad manager in the built gameplay scene, through the engine's own SDK stand-in.
#include <gtest/gtest.h>

#include "ads/ads_manager_script.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

struct GameplaySceneAds : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    AdsManagerScript::ResetProcessState();
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
  }
  int Shows(const char* format) const {
    int n = 0;
    for (const auto& s : systems.ads.Shows()) n += s.format == format;
    return n;
  }
  testing::TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
};

TEST_F(GameplaySceneAds, TheSceneShowsItsBannerAndInterstitialsAndKeepsOneManagerAcrossARestart) {
  AdsManagerScript* ads = AdsManagerScript::Instance.Get();
  ASSERT_NE(ads, nullptr);
  tw.Seconds(1.5);
  EXPECT_EQ(systems.ads.BannersOnScreen().size(), 1u);
  // Nothing had loaded on the scene's first frame; the next interstitial call finds slot 0.
  GameplayManager::Instance->FuelRefilledContinue();
  tw.Seconds(2.1);
  EXPECT_EQ(Shows("interstitial"), 1);
  EXPECT_TRUE(systems.ads.FullScreenAdOnScreen());
  tw.Seconds(5.1);  // the player sits through it before pressing restart
  EXPECT_FALSE(systems.ads.FullScreenAdOnScreen());

  GameplayManager::Instance->RestartGame();
  tw.Frames(2);
  EXPECT_EQ(AdsManagerScript::Instance.Get(), ads);
  EXPECT_EQ(tw.world.FindAll<AdsManagerScript>().size(), 1u);
  // The restarted scene's start-up shows the banner again and an interstitial that is ready.
  EXPECT_EQ(systems.ads.BannersOnScreen().size(), 1u);
  tw.Seconds(2.1);
  EXPECT_EQ(Shows("interstitial"), 2);

  GameplayManager::Instance->GoToMainMenu();
  EXPECT_TRUE(systems.ads.BannersOnScreen().empty());
}

}  // namespace
}  // namespace police
