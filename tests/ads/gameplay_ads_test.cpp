// The gameplay controller's calls into the ad manager.
#include <gtest/gtest.h>

#include "common/game_names.h"
#include "gameplay/gameplay_manager.h"
#include "platform/ui_fill_image.h"
#include "platform/world.h"
#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::BannerUnit;
using testing::InterstitialUnit;

// The menu is the one scene here, so that GoToMainMenu has something to open. The gameplay side is
// assembled by hand in SetUp.
SceneList Scenes() {
  SceneList scenes;
  scenes.Add(kMainMenuScene, [](World& w) { w.CreateObject("MenuRoot"); });
  return scenes;
}

struct GameplayAds : ::testing::Test {
  AdsWorld w{SimulatedAdsSdk::Delivery::Lockstep, Scenes()};
  GameplayManager* game = nullptr;

  // The gameplay scene starts once the manager's start-up ads have loaded.
  void SetUp() override {
    w.Start();
    w.Seconds(1.1);
    SceneObject& o = w.tw.Object("GameplayManager");
    game = &o.Add<GameplayManager>();
    game->FuelPanel = w.tw.Object("FuelPanel", &o);
    game->Rewarded2xBtn = w.tw.Object("Rewarded2xBtn", &o);
    game->FuelImageFillBar = w.tw.Object("Fuel", &o).Add<FillImage>();
    game->Fuel2xImageFillBar = w.tw.Object("Fuel2x", &o).Add<FillImage>();
    game->Fuel2xImageFillBar->FillAmount(0.0f);
    // Start-up runs in this frame: the first test already finds the banner and an interstitial
    // request right after it.
    w.Frames(1);
  }
  // Counts requests, not ads on screen: the log line comes at once, while the SDK sees a show
  // about two seconds later, if at all. Adding up slots 0 to 2 makes the count independent of
  // which slot a request took.
  int InterstitialShowLines() const {
    int n = 0;
    for (int k = 0; k < 3; ++k) n += w.CountOf("<color=red>Show: </color> " + std::to_string(k));
    return n;
  }
};

TEST_F(GameplayAds, TheSceneStartsWithTheBannerAndAnInterstitial) {
  EXPECT_EQ(w.CountOf("Banner Hidden"), 1);
  EXPECT_EQ(w.sdk.BannersOnScreen(), std::vector<std::string>{BannerUnit(0)});
  EXPECT_TRUE(w.Logged("<color=red>Show: </color> 0"));
  w.Seconds(2.1);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 1);
}

// Each asks for an interstitial; the three come due together and only the first is shown, one
// full-screen ad at a time.
TEST_F(GameplayAds, ARefillAndTheEndOfARunEachShowAnInterstitial) {
  game->FuelRefilledContinue();
  // One request from the scene's start and one from the refill.
  EXPECT_EQ(InterstitialShowLines(), 2);
  game->ResetMissionValues();
  EXPECT_EQ(InterstitialShowLines(), 3);
  w.Seconds(2.1);
  EXPECT_EQ(w.sdk.Shows().size(), 1u);
  EXPECT_EQ(w.CountOf("Interstitial ad not shown: another full-screen ad is up."), 2);
  w.Seconds(6.0);  // it has closed; the next run's end shows again
  game->ResetMissionValues();
  w.Seconds(2.1);
  EXPECT_EQ(w.sdk.Shows().size(), 2u);
}

TEST_F(GameplayAds, LeavingForTheMenuHidesTheBannerAndTheManagerStays) {
  ASSERT_EQ(w.sdk.BannersOnScreen().size(), 1u);
  game->GoToMainMenu();
  // The banner goes within the call itself; the change of scene needs the next frame.
  EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
  w.Frames(1);
  EXPECT_EQ(w.tw.world.ActiveSceneName(), kMainMenuScene);
  EXPECT_FALSE(GameplayManager::Instance);
  EXPECT_EQ(AdsManagerScript::Instance.Get(), w.ads);
}

TEST_F(GameplayAds, BothDoubleFuelOffersPayTheRefuelWhenTheVideoHasEarnedIt) {
  for (bool fromPanel : {false, true}) {
    // The round before hid the button and filled the bar, so both are set back, or the second
    // offer would pass on the first one's results.
    game->Rewarded2xBtn->Activate();
    game->Fuel2xImageFillBar->FillAmount(0.0f);
    game->FuelPanel->Activate();
    if (fromPanel) {
      game->WatchVideoToGetDoublefuelonPanel();
      EXPECT_FALSE(game->FuelPanel->IsActive());
    } else {
      game->WatchVideoToGetDoublefuel();
    }
    // The index marks the reward as pending while the video runs and returns to 0 once it is paid.
    EXPECT_EQ(w.ads->rewardIndex, RewardIndex(Reward::Fuel));
    w.Seconds(2.0);  // the video plays; the game runs on
    EXPECT_TRUE(game->Rewarded2xBtn->IsActive()) << fromPanel;
    w.Seconds(3.3);
    EXPECT_FALSE(game->Rewarded2xBtn->IsActive()) << fromPanel;
    EXPECT_FLOAT_EQ(game->Fuel2xImageFillBar->FillAmount(), 1.0f);
    EXPECT_EQ(w.ads->rewardIndex, 0);
    w.Seconds(1.2);  // the reloads after the show
  }
}

TEST_F(GameplayAds, ADoubleFuelRewardAfterTheSceneIsGoneIsDropped) {
  game->WatchVideoToGetDoublefuel();
  game->GoToMainMenu();
  // The same 2.0 + 3.3 seconds after which the reward is paid above, so it falls due with the menu
  // open.
  w.Seconds(5.3);
  EXPECT_TRUE(w.Logged("Reward 1 dropped: no GameplayManager to receive it"));
  // A dropped reward is cleared too, so it cannot stay pending for a later video.
  EXPECT_EQ(w.ads->rewardIndex, 0);
}

}  // namespace
}  // namespace police
