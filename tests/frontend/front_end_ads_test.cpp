// The ad manager with the built front end: placed by the start-up scene, reached from the menu
// and the garage, paying their rewarded videos while the game runs on under the video.
#include <gtest/gtest.h>

#include "ads/ads_manager_script.h"
#include "content/ads_manager_object.h"
#include "content/scene_list.h"
#include "content/vehicle_catalogue.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

// A later start of the app: the start-up scene loads the menu behind its loading panel.
struct FrontEnd {
  FrontEnd() {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    AdsManagerScript::ResetProcessState();
    tw.prefs.SetInt("Bool", 1);
    tw.prefs.SetInt("npa", 1);
    AdUnitScript quick;
    quick.latency = 0.2;
    systems.ads.DefaultScript(quick);
  }
  // From the start of the app to the main panel, faded in.
  bool ReachMenu() {
    if (!tw.world.OpenScene(0)) return false;
    tw.Frames(1);
    return tw.runner.RunUntil(
               [&] { return MainmenuManager::Instance && !MainmenuManager::Instance->ChangePanel; },
               5) &&
           (tw.Seconds(1.0), true);
  }
  bool OpenGarage() {
    return driver.Press("GarageButton") && tw.runner.RunUntil(
                                               [&] {
                                                 return VehicleLockHander::Instance &&
                                                        !MainmenuManager::Instance->ChangePanel;
                                               },
                                               3);
  }
  // What the next rewarded show does.
  void NextShow(std::vector<ShowStep> steps) {
    AdUnitScript script;
    script.latency = 0.2;
    script.show = std::move(steps);
    systems.ads.DefaultScript(script);
  }
  int Cash() const { return tw.prefs.GetInt("Cash"); }
  int Watched(int vehicle) const {
    return tw.prefs.GetInt(VehicleLockHander::AdsWatchedKey(vehicle));
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
};

TEST(FrontEndAds, TheStartupSceneRunsTheManagerWhichTheMenuKeepsAndHidesTheBannerOf) {
  FrontEnd f;
  ASSERT_TRUE(f.tw.world.OpenScene(0));
  f.tw.Frames(1);
  AdsManagerScript* ads = AdsManagerScript::Instance.Get();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(f.tw.world.ActiveSceneIndex(), 0);
  EXPECT_TRUE(f.tw.log.Contains("<color=red>Request: </color> 2"));
  EXPECT_TRUE(f.tw.log.Contains("<color=red>Rewarded Video Request: </color> 2"));
  EXPECT_EQ(AdsManagerScript::intersNo, 2);
  EXPECT_EQ(AdsManagerScript::rewardBasedVideoNo, 2);
  // The banner of the start-up sequence is up by the time the menu runs.
  ASSERT_TRUE(f.tw.runner.RunUntil([&] { return MainmenuManager::Instance.Get() != nullptr; }, 3));
  f.tw.Seconds(0.2);
  EXPECT_EQ(f.systems.ads.BannersOnScreen().size(), 1u);
  EXPECT_EQ(AdsManagerScript::Instance.Get(), ads);
  EXPECT_EQ(f.tw.world.FindAll<AdsManagerScript>().size(), 1u) << "the menu's copy removed itself";
  f.tw.Seconds(0.15);
  EXPECT_TRUE(f.systems.ads.BannersOnScreen().empty());
  EXPECT_EQ(f.tw.log.CountOf("<color=red>Rewarded Video Request: </color> 0"), 1)
      << "the menu's copy started nothing";
}

// Each way a video can end, for each front-end caller: exactly one payout when the reward was
// earned, to the caller that asked, and none otherwise. The game runs on while the video plays.
TEST(FrontEndAds, ARewardedVideoPaysTheCallerThatAskedOnceWhenEarned) {
  const std::vector<ShowStep> earnedThenClosed{
      {0, AdEvent::Opened}, {5, AdEvent::Earned}, {5, AdEvent::Closed}};
  const std::vector<ShowStep> closedThenEarned{
      {0, AdEvent::Opened}, {5, AdEvent::Closed}, {5.5, AdEvent::Earned}};
  const std::vector<ShowStep> closedEarly{{0, AdEvent::Opened}, {2.5, AdEvent::Closed}};
  const std::vector<ShowStep> failedToShow{{0, AdEvent::FailedToShow}};
  const std::vector<ShowStep> earnedTwice{
      {0, AdEvent::Opened}, {3, AdEvent::Earned}, {4, AdEvent::Earned}, {5, AdEvent::Closed}};
  const std::vector<ShowStep> earnedThenFailed{{3, AdEvent::Earned}, {3.5, AdEvent::FailedToShow}};
  struct Case {
    const char* name;
    const std::vector<ShowStep>* show;
    bool paid;
  } cases[] = {{"earned then closed", &earnedThenClosed, true},
               {"closed then earned", &closedThenEarned, true},
               {"closed early", &closedEarly, false},
               {"failed to show", &failedToShow, false},
               {"earned twice", &earnedTwice, true},
               {"earned, then failed", &earnedThenFailed, true}};
  for (const bool garage : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(garage ? "garage: " : "menu: ") + c.name);
      FrontEnd f;
      f.tw.prefs.SetInt("VehicleSelected", 3);  // three videos unlock it
      f.tw.prefs.SetInt("Cash", 40);
      ASSERT_TRUE(f.ReachMenu());
      if (garage) {
        ASSERT_TRUE(f.OpenGarage());
      }
      f.NextShow(*c.show);
      const int expectedIndex = garage ? RewardIndex(Reward::Garage) : RewardIndex(Reward::Menu);
      ASSERT_TRUE(f.driver.Press(garage ? "WatchAdToUnlockButton" : "FreeCashButton"));
      EXPECT_EQ(AdsManagerScript::Instance->rewardIndex, expectedIndex);
      // While the video plays, nothing is paid.
      f.tw.Seconds(2);
      const bool opens = c.show->front().event == AdEvent::Opened;
      EXPECT_EQ(f.systems.ads.FullScreenAdOnScreen(), opens);
      EXPECT_EQ(f.Cash(), 40);
      EXPECT_EQ(f.Watched(3), 0);
      f.tw.Seconds(6);
      EXPECT_FALSE(f.systems.ads.FullScreenAdOnScreen());
      EXPECT_EQ(f.Cash(), 40 + (!garage && c.paid ? MainmenuManager::kVideoReward : 0));
      EXPECT_EQ(f.Watched(3), garage && c.paid ? 1 : 0);
      EXPECT_EQ(f.tw.log.CountOf("GiveReward"), garage && c.paid ? 1 : 0);
      EXPECT_EQ(f.tw.log.CountOf("Rewarded ad rewarded the user. Type: coins, amount: 1."),
                c.paid ? 1 : 0);
      const int otherIndex = garage ? RewardIndex(Reward::Menu) : RewardIndex(Reward::Garage);
      EXPECT_EQ(AdsManagerScript::Instance->RewardsPaid(expectedIndex), c.paid ? 1 : 0);
      EXPECT_EQ(AdsManagerScript::Instance->RewardsPaid(otherIndex), 0);
      // A payout consumes the index; a video that paid nothing leaves it for the next request.
      EXPECT_EQ(AdsManagerScript::Instance->rewardIndex, c.paid ? 0 : expectedIndex);
      if (garage) {
        EXPECT_EQ(VehicleLockHander::Instance->TotalAdsToWatch->Text(), c.paid ? "1/3" : "0/3");
      } else {
        EXPECT_EQ(MainmenuManager::Instance->CashText.front()->Text(), std::to_string(f.Cash()));
        EXPECT_EQ(MainmenuManager::Instance->giveReward, !c.paid) << "cleared 0.3 s after a payout";
      }
    }
  }
}

// The motorbike takes three videos: each one watched through the garage's button counts once,
// and the third unlocks it.
TEST(FrontEndAds, GarageVideosCountToTheirTotalAndUnlock) {
  FrontEnd f;
  f.tw.prefs.SetInt("VehicleSelected", 3);
  ASSERT_TRUE(f.ReachMenu());
  ASSERT_TRUE(f.OpenGarage());
  VehicleLockHander& garage = *VehicleLockHander::Instance;
  ASSERT_EQ(garage.AllVehicles[3].WatchTotalAds, 3);
  EXPECT_EQ(garage.TotalAdsToWatch->Text(), "0/3");
  for (int watched = 1; watched <= 3; ++watched) {
    SCOPED_TRACE(watched);
    // A fresh video has loaded since the last one closed.
    ASSERT_TRUE(f.driver.Press("WatchAdToUnlockButton"));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return f.systems.ads.FullScreenAdOnScreen(); }, 1));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return !f.systems.ads.FullScreenAdOnScreen(); }, 10));
    // Counted with the reward, on the frame after the video closed.
    f.tw.Frames(2);
    EXPECT_EQ(f.Watched(3), watched);
    EXPECT_EQ(f.tw.prefs.GetInt("Vehicle3"), watched == 3 ? 1 : 0);
    EXPECT_EQ(garage.PlayButton->IsActive(), watched == 3);
    EXPECT_EQ(garage.UnlockPanel->IsActive(), watched < 3);
    if (watched < 3) {
      EXPECT_EQ(garage.TotalAdsToWatch->Text(), std::to_string(watched) + "/3");
    }
  }
  EXPECT_EQ(f.tw.prefs.GetInt("VehicleSelected"), 3)
      << "an unlock by videos leaves the choice as browsing stored it";
  EXPECT_EQ(f.Cash(), 0);
}

// The video closes before it pays and the player browses on in between: the count still goes
// to the vehicle the video was watched for, on show or not, and unlocks it on its last video.
TEST(FrontEndAds, AVideoCountsForTheVehicleItWasWatchedForAfterBrowsingOn) {
  for (const int before : {0, 2}) {
    SCOPED_TRACE(before);
    FrontEnd f;
    f.tw.prefs.SetInt("VehicleSelected", 3);
    f.tw.prefs.SetInt(VehicleLockHander::AdsWatchedKey(3), before);
    ASSERT_TRUE(f.ReachMenu());
    ASSERT_TRUE(f.OpenGarage());
    ASSERT_EQ(VehicleLockHander::Instance->AllVehicles[3].WatchTotalAds, 3);
    f.NextShow({{0, AdEvent::Opened}, {4, AdEvent::Closed}, {5, AdEvent::Earned}});
    f.tw.Seconds(0.5);
    ASSERT_TRUE(f.driver.Press("WatchAdToUnlockButton"));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return !f.systems.ads.FullScreenAdOnScreen(); }, 10));
    // Closed, not yet paid: the player moves on to a vehicle only cash can buy.
    ASSERT_TRUE(f.driver.Press("PreviousVehicleButton"));
    ASSERT_EQ(VehicleLockHander::Instance->SelectedVehicleIndex, 2);
    f.tw.Seconds(2.0);
    EXPECT_EQ(f.Watched(3), before + 1);
    EXPECT_EQ(f.Watched(2), 0);
    EXPECT_EQ(f.tw.prefs.GetInt(VehicleLockHander::UnlockedKey(3)), before + 1 == 3 ? 1 : 0);
    EXPECT_EQ(f.tw.prefs.GetInt(VehicleLockHander::UnlockedKey(2)), 0);
    EXPECT_EQ(AdsManagerScript::Instance->RewardsPaid(RewardIndex(Reward::Garage)), 1);
  }
}

// The player asks for a video and starts the game while it plays: the reward finds the menu's
// scene gone, is dropped with its line and consumes the index.
TEST(FrontEndAds, ARewardWhoseReceiverIsGoneIsDropped) {
  struct Case {
    bool garage;
    const char* watch;
    const char* play;
    const char* line;
  } cases[] = {{true, "WatchAdToUnlockButton", "GaragePlayButton",
                "Reward 2 dropped: no VehicleLockHander to receive it"},
               {false, "FreeCashButton", "PlayButton",
                "Reward 3 dropped: no MainmenuManager to receive it"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watch);
    FrontEnd f;
    f.tw.prefs.SetInt("VehicleSelected", 0);
    ASSERT_TRUE(f.ReachMenu());
    if (c.garage) {
      ASSERT_TRUE(f.OpenGarage());
      // The van: locked, and it takes videos.
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.driver.Press("PreviousVehicleButton"));
    }
    ASSERT_TRUE(f.driver.Press(c.watch));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return f.systems.ads.FullScreenAdOnScreen(); }, 1));
    if (c.garage) {
      // Back to the one it plays with.
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.driver.Press("NextVehicleButton"));
    }
    ASSERT_TRUE(f.driver.Press(c.play));
    ASSERT_TRUE(
        f.tw.runner.RunUntil([&] { return f.tw.world.ActiveSceneName() == kGameplayScene; }, 4));
    EXPECT_TRUE(f.systems.ads.FullScreenAdOnScreen()) << "the video outlasts the scene switch";
    EXPECT_FALSE(f.tw.log.Contains(c.line));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return !f.systems.ads.FullScreenAdOnScreen(); }, 10));
    f.tw.Frames(2);
    EXPECT_EQ(f.tw.log.CountOf(c.line), 1);
    EXPECT_EQ(AdsManagerScript::Instance->RewardsPaid(c.garage ? 2 : 3), 0);
    EXPECT_EQ(AdsManagerScript::Instance->rewardIndex, 0);
    EXPECT_EQ(f.Cash(), 0);
    for (int v = 0; v < kGarageVehicleCount; ++v) EXPECT_EQ(f.Watched(v), 0) << v;
  }
}

// The program's network: the first banner unit never fills, the second loads half a second
// later. Neither at start-up nor after the gameplay scene's menu button does a banner come up
// over the menu, which hid it 0.3 s after its first frame.
TEST(FrontEndAds, NoBannerComesUpOverTheMenu) {
  FrontEnd f;
  AdUnitScript fills;
  fills.latency = 0.5;
  f.systems.ads.DefaultScript(fills);
  AdUnitScript fails = fills;
  fails.fill = AdUnitScript::Fill::Error;
  f.systems.ads.Script(AdUnitId("banner", 0), fails);
  auto noBannerOverTheMenu = [&f] {
    ASSERT_TRUE(
        f.tw.runner.RunUntil([&] { return MainmenuManager::Instance.Get() != nullptr; }, 5));
    f.tw.Seconds(0.35);
    for (int frame = 0; frame < 180; ++frame) {
      f.tw.Frames(1);
      ASSERT_TRUE(f.systems.ads.BannersOnScreen().empty()) << "frame " << frame;
    }
  };
  ASSERT_TRUE(f.tw.world.OpenScene(0));
  f.tw.Frames(1);
  noBannerOverTheMenu();
  ASSERT_TRUE(f.driver.Press("PlayButton"));
  ASSERT_TRUE(
      f.tw.runner.RunUntil([&] { return f.tw.world.ActiveSceneName() == kGameplayScene; }, 5));
  f.tw.Frames(2);
  EXPECT_EQ(f.systems.ads.BannersOnScreen(), std::vector<std::string>{AdUnitId("banner", 1)});
  ASSERT_TRUE(f.tw.runner.RunUntil([&] { return !f.systems.ads.FullScreenAdOnScreen(); }, 10));
  GameplayManager::Instance->GoToMainMenu();
  f.tw.Frames(1);
  EXPECT_TRUE(f.systems.ads.BannersOnScreen().empty());
  noBannerOverTheMenu();
}

// A video watched in the menu, and Play pressed the moment the video has gone: in the garage the
// player first steps back to a vehicle of theirs. The count (towards the vehicle on show when
// the video paid) and the menu's cash have landed, and the ad manager reports as paid what the
// receivers counted.
TEST(FrontEndAds, AVideoThenPlayAtOnceKeepsWhatItPaid) {
  for (const bool garage : {true, false}) {
    SCOPED_TRACE(garage ? "garage" : "menu");
    FrontEnd f;
    f.tw.prefs.SetInt("VehicleSelected", 3);
    f.tw.prefs.SetInt(VehicleLockHander::UnlockedKey(2), 1);  // bought before
    ASSERT_TRUE(f.ReachMenu());
    if (garage) {
      ASSERT_TRUE(f.OpenGarage());
    }
    ASSERT_TRUE(f.driver.Press(garage ? "WatchAdToUnlockButton" : "FreeCashButton"));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return f.systems.ads.FullScreenAdOnScreen(); }, 1));
    ASSERT_TRUE(f.tw.runner.RunUntil([&] { return !f.systems.ads.FullScreenAdOnScreen(); }, 10));
    if (garage) {
      ASSERT_TRUE(f.driver.Press("PreviousVehicleButton"));
    }
    ASSERT_TRUE(f.driver.Press(garage ? "GaragePlayButton" : "PlayButton"));
    ASSERT_TRUE(
        f.tw.runner.RunUntil([&] { return f.tw.world.ActiveSceneName() == kGameplayScene; }, 5));
    f.tw.Seconds(1.0);
    const AdsManagerScript& ads = *AdsManagerScript::Instance;
    EXPECT_EQ(f.Watched(3), garage ? 1 : 0);
    EXPECT_EQ(f.Watched(2), 0);
    EXPECT_EQ(f.Cash(), garage ? 0 : MainmenuManager::kVideoReward);
    EXPECT_EQ(ads.RewardsPaid(RewardIndex(Reward::Garage)), f.Watched(3));
    EXPECT_EQ(ads.RewardsPaid(RewardIndex(Reward::Menu)), f.Cash() / MainmenuManager::kVideoReward);
  }
}

// The player presses Play, leaves the app and comes back while the gameplay scene loads: the
// held app-open ad comes up, and the scene's start-up interstitial does not stack on it.
TEST(FrontEndAds, AReturnDuringASceneLoadShowsOneAdAtATime) {
  FrontEnd f;
  ASSERT_TRUE(f.ReachMenu());
  ASSERT_TRUE(AdsManagerScript::Instance->IsAppOpenAdAvailable());
  ASSERT_TRUE(f.driver.Press("PlayButton"));
  f.systems.ads.SendAppState(AppState::Background);
  f.tw.Frames(2);
  f.systems.ads.SendAppState(AppState::Foreground);
  int most = 0;
  bool reachedGame = false;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    f.tw.Frames(1);
    most = std::max(most, f.systems.ads.FullScreenAdsOnScreen());
    reachedGame = reachedGame || f.tw.world.ActiveSceneName() == kGameplayScene;
  }
  EXPECT_TRUE(reachedGame);
  EXPECT_EQ(most, 1);
  int appOpen = 0;
  for (const auto& show : f.systems.ads.Shows()) appOpen += show.format == "app-open";
  EXPECT_EQ(appOpen, 1);
  EXPECT_TRUE(f.tw.log.Contains("Interstitial ad not shown: another full-screen ad is up."));
}

}  // namespace
}  // namespace police
