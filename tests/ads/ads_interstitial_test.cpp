#include <gtest/gtest.h>

#include <string>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::InterstitialUnit;

struct Interstitials : ::testing::Test {
  AdsWorld w;
  // Set before Start(), whose frame runs the manager's start-up sequence.
  void SetUp() override { w.ads->loadBannerInStart = false; }
  void StartLoaded() {
    w.Start();
    w.Seconds(1.1);
  }
  bool Overlay() const { return w.ads->loadingAdvertPanel->IsActiveInHierarchy(); }
};

TEST_F(Interstitials, TheFirstReadySlotShowsAfterTheOverlayAndTheNextCallTakesSlotOne) {
  AdUnitScript brief;
  // The ad opens at about 2 s and has closed by the second call at 3.1 s. One still up when that
  // call's own wait ends, at 5.1 s, would keep slot 1 from showing.
  brief.show = SimulatedAdsSdk::UsualShow(FullScreenFormat::Interstitial, 0.5);
  w.sdk.DefaultScript(brief);
  StartLoaded();
  w.ads->ShowInterstitial();
  EXPECT_TRUE(w.Logged("<color=red>Show: </color> 0"));
  EXPECT_TRUE(Overlay());
  w.Seconds(1.9);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 0);
  w.Seconds(0.2);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 1);
  EXPECT_TRUE(w.Logged("Interstitial ad opening."));
  EXPECT_EQ(w.probe->opening, 1);
  w.Seconds(1.0);
  EXPECT_FALSE(Overlay());
  // Slot 0's ad was shown and has closed, and is not yet reloaded: the next call takes slot 1.
  w.ads->ShowInterstitial();
  EXPECT_TRUE(w.Logged("<color=red>Show: </color> 1"));
  w.Seconds(2.1);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(1)), 1);
  // Slot 0 was requested again 5 s after its show call.
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(0)), 2);
  EXPECT_EQ(AdsManagerScript::intersNo, 0);
  w.Seconds(6.0);
  EXPECT_TRUE(w.Logged("Interstitial ad closed."));
  EXPECT_EQ(w.probe->closed, 2);
}

// The second task comes to its show while the first one's ad is up: it does not show over it,
// and each task still reloads the slot 5 s after its call.
TEST_F(Interstitials, TwoCallsUnderTwoSecondsApartShowTheAdOnce) {
  // With slots 1 and 2 empty, both calls pick slot 0, so two waiting tasks compete for one ad.
  w.Fail(InterstitialUnit(1));
  w.Fail(InterstitialUnit(2));
  StartLoaded();
  w.ads->ShowInterstitial();
  w.Seconds(1.0);
  w.ads->ShowInterstitial();
  EXPECT_EQ(w.CountOf("<color=red>Show: </color> 0"), 2);
  w.Seconds(1.1);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 1);
  w.Seconds(1.0);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 1);
  EXPECT_TRUE(w.Logged("Interstitial ad not shown: another full-screen ad is up."));
  EXPECT_TRUE(w.sdk.FullScreenAdOnScreen());
  w.Seconds(2.0);  // 5 s after the first call
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(0)), 2);
  w.Seconds(1.0);  // 5 s after the second
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(0)), 3);
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(1)), 1);
  EXPECT_EQ(w.probe->opening, 1);
}

TEST_F(Interstitials, NothingReadyRequestsOnlyTheSlotTheCounterNames) {
  w.FailAll("Offline.");
  StartLoaded();
  EXPECT_TRUE(w.Logged("Interstitial ad failed to load with error: Offline."));
  // Start-up tried all three slots and left the counter on the last, so the call below gives slot
  // 2 a second load while 0 and 1 stay at one.
  ASSERT_EQ(AdsManagerScript::intersNo, 2);
  w.ads->ShowInterstitial();
  EXPECT_FALSE(Overlay());
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(0)), 1);
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(1)), 1);
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(2)), 2);
  EXPECT_EQ(w.CountOf("<color=red>Request: </color> 2"), 2);
}

TEST_F(Interstitials, NoAdWithoutAnErrorHasItsOwnLine) {
  AdUnitScript empty;
  empty.fill = AdUnitScript::Fill::NoAd;
  w.sdk.Script(InterstitialUnit(0), empty);
  StartLoaded();
  EXPECT_TRUE(w.Logged("Interstitial ad failed to load."));
  EXPECT_FALSE(w.ads->interstitial0);
}

TEST_F(Interstitials, WithAdsRemovedAShowCallChangesNothing) {
  StartLoaded();
  w.tw.prefs.SetString("AdsAreRemoved", "Done");
  // The ads loaded before the preference was set, so a show was possible. The 6 s wait outlasts
  // both the 2 s overlay and the 5 s reload.
  const std::size_t loads = w.sdk.Loads().size();
  const std::size_t lines = w.tw.log.Count();
  w.ads->ShowInterstitial();
  w.Seconds(6.0);
  EXPECT_FALSE(Overlay());
  EXPECT_EQ(w.sdk.Loads().size(), loads);
  EXPECT_TRUE(w.sdk.Shows().empty());
  EXPECT_EQ(w.tw.log.Count(), lines);
}

TEST_F(Interstitials, ShowInstantlyHasNoEffect) {
  StartLoaded();
  AdsManagerScript::intersNo = 1;
  w.ads->RequestInterstitial(true);
  w.ads->RequestInterstitial(false);
  // One load from start-up plus one for each call makes 3, whichever argument is passed.
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(1)), 3);
  EXPECT_FALSE(w.ads->interstitial1->CanShowAd());  // destroyed, still held until a new load
  const std::size_t loads = w.sdk.Loads().size();
  // The slots are 0 to 2, so a counter of 3 names none and nothing is requested.
  AdsManagerScript::intersNo = 3;
  w.ads->RequestInterstitial(true);
  EXPECT_EQ(w.sdk.Loads().size(), loads);
}

TEST_F(Interstitials, APausedGameDoesNotStretchTheWaits) {
  StartLoaded();
  // Game time stands still from here while Seconds() still advances real time, so a wait counted
  // in game time would never end.
  w.tw.world.Time().TimeScale(0.0);
  w.ads->ShowInterstitial();
  w.Seconds(2.05);
  EXPECT_EQ(w.ShowsOf(InterstitialUnit(0)), 1);
  EXPECT_TRUE(Overlay());
  w.Seconds(1.0);
  EXPECT_FALSE(Overlay());
  w.Seconds(2.0);
  EXPECT_EQ(w.LoadsOf(InterstitialUnit(0)), 2);
}

}  // namespace
}  // namespace police
