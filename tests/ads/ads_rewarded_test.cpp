/*
 * Checks rewarded videos from the show call to the payout. The caller sets rewardIndex, the show
 * call takes the first ready slot, and once the user has earned the reward a dispatch on the main
 * thread pays the receiver for that index and resets it to 0. If no video is ready, a loaded
 * rewarded interstitial can stand in. A probe object counts payouts, and scripted show events
 * stand in for real playback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/gameplay_manager.h"
#include "platform/ui_fill_image.h"
#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::kProbeReward;
using testing::RewardedUnit;

struct Rewarded : ::testing::Test {
  AdsWorld w;
  void SetUp() override { w.ads->loadBannerInStart = false; }
  void StartLoaded() {
    w.Start();
    w.Seconds(1.1);
  }
  void Ask(int index = kProbeReward) {
    // The index must be set before the show, because the later dispatch uses it to find the
    // receiver.
    w.ads->rewardIndex = index;
    w.ads->ShowRewardBasedVideo();
  }
};

// Slots 0 and 1 fail, leaving slot 2. Its loads add up to 3: start-up, the show call and the
// close.
TEST_F(Rewarded, TheFirstReadySlotShowsAndIsReloadedAtOnceAndAgainOnClose) {
  w.Fail(RewardedUnit(0));
  w.Fail(RewardedUnit(1));
  StartLoaded();
  Ask();
  EXPECT_EQ(w.ShowsOf(RewardedUnit(2)), 1);
  EXPECT_EQ(AdsManagerScript::rewardBasedVideoNo, 2);
  EXPECT_EQ(w.LoadsOf(RewardedUnit(2)), 2);  // reloaded inside the show call
  EXPECT_FALSE(w.ads->rewardedAd2);          // its handle cleared
  EXPECT_TRUE(w.Logged("<color=red>Rewarded Video Show: </color> 2"));
  w.Seconds(5.2);
  EXPECT_TRUE(w.Logged("Rewarded ad closed."));
  EXPECT_EQ(w.LoadsOf(RewardedUnit(2)), 3);  // and once more when the shown ad closed
  EXPECT_EQ(w.LoadsOf(RewardedUnit(0)), 1);
  EXPECT_EQ(w.probe->paid, 1);
  EXPECT_TRUE(w.Logged("Rewarded ad rewarded the user. Type: coins, amount: 1."));
  EXPECT_TRUE(w.Logged("Rewarded ad received a paid event. (currency: USD, value: 12000"));
  EXPECT_EQ(w.ads->rewardIndex, 0);
}

TEST_F(Rewarded, NothingReadyAfterStartUpRequestsTheCountersSlotOnly) {
  w.FailAll("Offline.");
  StartLoaded();
  EXPECT_EQ(w.CountOf("Rewarded ad failed to load with error: Offline."), 3);
  // Nothing is shown, so the index stays set, and the one new request goes to slot 2, where
  // start-up left the counter.
  Ask();
  EXPECT_TRUE(w.sdk.Shows().empty());
  EXPECT_EQ(w.LoadsOf(RewardedUnit(2)), 2);
  EXPECT_EQ(w.LoadsOf(RewardedUnit(0)), 1);
  EXPECT_EQ(w.ads->rewardIndex, kProbeReward);  // waits for a later dispatch
  w.Seconds(6.0);
  EXPECT_EQ(w.probe->paid, 0);
}

TEST_F(Rewarded, WithoutNetworkAShowReturnsAtOnce) {
  StartLoaded();
  // Cut only after loading, so videos are ready and the missing network alone stops the show.
  w.tw.app.Reachability(NetworkReachability::NotReachable);
  const std::size_t loads = w.sdk.Loads().size();
  Ask();
  EXPECT_TRUE(w.sdk.Shows().empty());
  EXPECT_EQ(w.sdk.Loads().size(), loads);
  EXPECT_EQ(w.ads->rewardIndex, kProbeReward);
}

TEST_F(Rewarded, TheRewardedInterstitialStandsInWhenNoVideoIsReady) {
  w.FailAll();
  // Scripted after FailAll so that this one unit fills while the videos still fail.
  w.sdk.Script(testing::kRewardedInterstitialUnit, AdUnitScript{});
  StartLoaded();
  // Needs its own request: the single load counted at the end shows that start-up does not make
  // one.
  w.ads->RequestRewardedInterstitialVideo();
  EXPECT_TRUE(w.Logged("Loading the rewarded ad."));
  w.Seconds(1.1);
  EXPECT_TRUE(w.Logged("Rewarded interstitial ad loaded."));
  Ask();
  EXPECT_EQ(w.ShowsOf(testing::kRewardedInterstitialUnit), 1);
  w.Seconds(5.2);
  EXPECT_EQ(w.probe->paid, 1);
  EXPECT_TRUE(w.Logged("Rewarded intersitial ad closed."));
  EXPECT_EQ(w.LoadsOfFormat("rewarded-interstitial"), 1);  // not reloaded
}

TEST_F(Rewarded, EachWatchedVideoPaysOnceOnTheMainThreadWhateverTheEventOrder) {
  using Steps = std::vector<ShowStep>;
  // The number in each step is its time in seconds after the show. Earned comes at 3 s and Closed
  // at 4 s, or Earned at 5 s for the late case.
  const ShowStep opened{0, AdEvent::Opened}, earned{3, AdEvent::Earned}, closed{4, AdEvent::Closed},
      lateEarned{5, AdEvent::Earned}, failed{0, AdEvent::FailedToShow};
  struct Case {
    const char* name;
    Steps steps;
    int paid;
  } cases[] = {
      {"earned then closed", {opened, earned, closed}, 1},
      {"closed then earned", {opened, closed, lateEarned}, 1},
      {"closed without earned", {opened, closed}, 0},
      {"failed to show", {failed}, 0},
      {"earned twice", {opened, earned, {3.5, AdEvent::Earned}, closed}, 1},
      {"earned and failed to show", {opened, earned, {3.5, AdEvent::FailedToShow}}, 1},
  };
  for (const Case& c : cases) {
    AdsWorld local;
    local.ads->loadBannerInStart = false;
    AdUnitScript script;
    script.show = c.steps;
    // Set before Start so that the ads loaded at start-up already carry these steps.
    local.sdk.DefaultScript(script);
    local.Start();
    local.Seconds(1.1);
    local.ads->rewardIndex = kProbeReward;
    local.ads->ShowRewardBasedVideo();
    // The game runs on while the video plays; nothing is paid inside the show call.
    EXPECT_EQ(local.probe->paid, 0) << c.name;
    // Two seconds is before the earliest Earned step at 3 s, so a payout here would be too early.
    local.Seconds(2.0);
    EXPECT_EQ(local.probe->paid, 0) << c.name;
    // Six seconds in all, past the last step at 5 s.
    local.Seconds(4.0);
    EXPECT_EQ(local.probe->paid, c.paid) << c.name;
    EXPECT_EQ(local.probe->paidOffMainThread, 0) << c.name;
    // A payout clears the index; without one it keeps its value.
    EXPECT_EQ(local.ads->rewardIndex, c.paid ? 0 : kProbeReward) << c.name;
  }
}

TEST_F(Rewarded, ARewardWhoseReceiverIsGoneIsDroppedWithALogLine) {
  StartLoaded();
  Ask();
  w.probe->Object().Destroy();  // its scene went while the video played
  w.Seconds(5.2);
  EXPECT_TRUE(w.Logged("Reward 2 dropped: no AdsProbe to receive it"));
  // A dropped reward also clears the index, so it cannot be paid out by a later dispatch.
  EXPECT_EQ(w.ads->rewardIndex, 0);
}

// The indexes 0, 4 and -1 do not reach the probe, yet the dispatch still resets them to 0.
TEST_F(Rewarded, TheDispatchReachesTheReceiverOfItsIndexOnly) {
  StartLoaded();
  for (int index : {0, 4, -1}) {
    w.ads->rewardIndex = index;
    w.ads->GiveReward();
    EXPECT_EQ(w.ads->rewardIndex, 0) << index;
  }
  EXPECT_EQ(w.probe->paid, 0);
  w.ads->rewardIndex = kProbeReward;
  w.ads->GiveReward();
  EXPECT_EQ(w.probe->paid, 1);
  // WatchAd after a completed dispatch pays nobody: the index is 0 by then.
  w.ads->WatchAd();
  w.Seconds(5.5);
  EXPECT_EQ(w.probe->paid, 1);
  EXPECT_GE(w.sdk.Shows().size(), 1u);
}

// Index 1 goes to the gameplay manager, which hides the button and fills the bar, while the probe
// gets nothing.
TEST_F(Rewarded, IndexOnePaysTheGameplayControllersDoubleFuel) {
  auto& game = w.tw.Object("GameplayManager").Add<GameplayManager>();
  game.Rewarded2xBtn = w.tw.Object("Rewarded2xBtn");
  game.Fuel2xImageFillBar = w.tw.Object("Fuel2x").Add<FillImage>();
  // Emptied first, so that the full bar at the end can only come from the reward.
  game.Fuel2xImageFillBar->FillAmount(0.0f);
  StartLoaded();
  game.isfuel2x = true;
  Ask(1);
  w.Seconds(5.2);
  EXPECT_FALSE(game.Rewarded2xBtn->IsActive());
  EXPECT_FLOAT_EQ(game.Fuel2xImageFillBar->FillAmount(), 1.0f);
  EXPECT_EQ(w.probe->paid, 0);
}

// Any call opens the panel, but with another key the text already there must remain.
TEST_F(Rewarded, TheOfferPanelTakesItsTextOnlyForTheCoinOffer) {
  w.Start();
  w.ads->watchAdPanelText->Text("before");
  w.ads->WatchAdPanelFunc("Other");
  EXPECT_TRUE(w.ads->watchAdPanel->IsActive());
  EXPECT_EQ(w.ads->watchAdPanelText->Text(), "before");
  w.ads->WatchAdPanelFunc("EarnCoinsText");
  EXPECT_EQ(w.ads->watchAdPanelText->Text(), "Watch ad to earn 500 coins");
}

TEST_F(Rewarded, TestAdsUseTheTestIdForVideosOnly) {
  // Set before Start, as the unit ids are chosen when the start-up requests are made.
  w.ads->testAds = true;
  w.Start();
  int test = 0;
  for (const auto& l : w.sdk.Loads()) test += l.adUnitId == AdsSdk::kTestRewardedId;
  // One for each of the three video slots; the interstitial keeps its own id even in test mode.
  EXPECT_EQ(test, 3);
  EXPECT_EQ(w.LoadsOf(testing::InterstitialUnit(0)), 1);
}

}  // namespace
}  // namespace police
