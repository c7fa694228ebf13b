/*
 * Runs the ad manager's start-up against a simulated SDK and checks which ads are requested, in
 * what order and with which consent flag. Most tests build an AdsWorld, store preferences, then
 * call Start(), the single frame in which the manager sends its requests; the answers come later,
 * as simulated time passes. Results are read from the SDK's record of loads, the log and the
 * manager's static counters. Preferences that steer start-up must therefore be stored before
 * Start().
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::BannerUnit;
using testing::InterstitialUnit;
using testing::RewardedUnit;

// Only the exact text "Done" stops the interstitial, app-open and banner requests: "done" and
// "Done " still give 3, 1 and 1. The last row shows that RemoveAds = 1 alone doesn't hold back
// start-up.
TEST(AdsStartUp, TheStoredSwitchesDecideWhatStartUpRequests) {
  struct Case {
    const char* adsAreRemoved;  // nullptr: not stored
    int removeAds;
    int interstitials, appOpen, banners;
  } cases[] = {
      {nullptr, 0, 3, 1, 1}, {"Done", 0, 0, 0, 0},  {"done", 0, 3, 1, 1},
      {"Done ", 0, 3, 1, 1}, {nullptr, 1, 3, 1, 1},
  };
  for (const Case& c : cases) {
    AdsWorld w;
    if (c.adsAreRemoved) w.tw.prefs.SetString("AdsAreRemoved", c.adsAreRemoved);
    w.tw.prefs.SetInt("RemoveAds", c.removeAds);
    w.Start();
    w.Seconds(1.5);
    const std::string label = c.adsAreRemoved ? c.adsAreRemoved : "(none)";
    EXPECT_EQ(w.LoadsOfFormat("interstitial"), c.interstitials) << label;
    EXPECT_EQ(w.LoadsOfFormat("app-open"), c.appOpen) << label;
    EXPECT_EQ(w.LoadsOfFormat("banner"), c.banners) << label;
    // Rewarded videos load whatever the switches say.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w.LoadsOf(RewardedUnit(k)), 1) << label;
    EXPECT_EQ(w.LoadsOfFormat("rewarded-interstitial"), 0) << label;
    // Three slots were requested, and the counter rests on 2, the index of the last one.
    EXPECT_EQ(AdsManagerScript::rewardBasedVideoNo, 2) << label;
    EXPECT_EQ(AdsManagerScript::intersNo, c.interstitials ? 2 : 0) << label;
    EXPECT_EQ(w.tw.app.SleepTimeout(), kSleepNever) << label;
    EXPECT_TRUE(w.sdk.Initialised()) << label;
    EXPECT_TRUE(w.sdk.PausesAppDuringFullScreenAds()) << label;
    // Only the one-time banner request reads "RemoveAds".
    const int bannersBefore = w.LoadsOfFormat("banner");
    // Calling the one-time request directly bypasses the start-up check. In the "Done" row,
    // start-up made 0 banner loads and RemoveAds is 0, so this call raises the count to 1.
    w.ads->BannerRequest_AppOpenShow();
    EXPECT_EQ(w.LoadsOfFormat("banner"), bannersBefore + (c.removeAds ? 0 : 1)) << label;
    // The row with RemoveAds = 1 made its start-up requests and still reads 0 here, so start-up
    // doesn't advance this counter.
    EXPECT_EQ(AdsManagerScript::openAdCounter, c.removeAds ? 0 : 1) << label;
  }
}

TEST(AdsStartUp, StartUpRequestsGoOutInOrderOnTheFirstFrame) {
  AdsWorld w;
  w.Start();
  std::vector<std::string> units;
  // Only one frame has run, so the record holds nothing but start-up requests. Comparing the whole
  // list also catches an extra or repeated one.
  for (const auto& l : w.sdk.Loads()) units.push_back(l.adUnitId);
  EXPECT_EQ(units,
            (std::vector<std::string>{InterstitialUnit(0), InterstitialUnit(1), InterstitialUnit(2),
                                      testing::kAppOpenUnit, BannerUnit(0), RewardedUnit(0),
                                      RewardedUnit(1), RewardedUnit(2)}));
  EXPECT_TRUE(w.Logged("<color=red>Request: </color> 0"));
  EXPECT_TRUE(w.Logged("<color=red>Request: </color> 2"));
  EXPECT_TRUE(w.Logged("<color=red>Rewarded Video Request: </color> 1"));
  EXPECT_EQ(w.CountOf("Request Reward"), 3);
}

TEST(AdsStartUp, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
  AdsWorld w;
  w.Start();
  w.Seconds(1.5);
  ASSERT_TRUE(w.ads->interstitial0);
  // A later scene that holds a manager too.
  w.tw.world.BeginBatch();
  SceneObject& later = w.tw.Object("AdsManager (later scene)");
  w.AddManager(later);
  // The copy is destroyed during the next frame, which leaves the reference `later` unusable. The
  // handle can still be tested afterwards and turns false.
  Handle<SceneObject> copy = later;
  w.tw.world.EndBatch();
  w.Frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(AdsManagerScript::Instance.Get(), w.ads);
  EXPECT_TRUE(w.ads->Object().SurvivesSceneLoads());
  EXPECT_TRUE(w.ads->interstitial0 && w.ads->interstitial0->CanShowAd());
  EXPECT_EQ(AdsManagerScript::intersNo, 2);
  EXPECT_EQ(w.LoadsOfFormat("interstitial"), 3);  // the copy requested nothing
}

// Only a stored 1 allows personalised requests; no answer, 0 and even 2 all count as a refusal.
TEST(AdsStartUp, RequestsAreNonPersonalisedUnlessThePlayerAcceptedAtThatMoment) {
  struct Case {
    int npa;  // -1: not answered yet
    bool nonPersonalised;
  } cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    AdsWorld w;
    if (c.npa >= 0) w.tw.prefs.SetInt("npa", c.npa);
    w.Start();
    for (const auto& l : w.sdk.Loads()) {
      EXPECT_EQ(l.request.nonPersonalised, c.nonPersonalised) << "npa " << c.npa;
      EXPECT_EQ(l.request.keywords, std::vector<std::string>{"driving"});
    }
    // Without an answer this field reads 1, the same as after acceptance, although the requests
    // above were non-personalised. It can't be used to tell whether the player agreed.
    EXPECT_EQ(w.ads->NpaValue, c.npa >= 0 ? c.npa : 1);
  }
  // An answer given after start-up counts from the next request on.
  AdsWorld w;
  w.Start();
  w.tw.prefs.SetInt("npa", 1);
  w.ads->RequestRewardedVideo();
  // Loads are recorded in call order with the flag they were sent with: the front one dates from
  // start-up, the back one from the call just made.
  EXPECT_TRUE(w.sdk.Loads().front().request.nonPersonalised);
  EXPECT_FALSE(w.sdk.Loads().back().request.nonPersonalised);
}

TEST(AdsStartUp, StatusLinesReachTheLogAtOnceAndTheLabelOnTheNextFrame) {
  AdsWorld w;
  w.Start();
  w.Seconds(1.0);
  w.Frames(1);  // the load results reach the main thread
  EXPECT_TRUE(w.Logged("Interstitial ad loaded."));
  // The log already has the line while the label still shows its old text, so the text is kept
  // here to prove that the next frame changes it.
  const std::string before = w.ads->statusText->Text();
  w.Frames(1);
  EXPECT_NE(w.ads->statusText->Text(), before);
  EXPECT_FALSE(w.ads->statusText->Text().empty());

  AdsWorld bare;
  // The label is optional: with the handle cleared before the first frame, loading and logging
  // must go on as usual.
  bare.ads->statusText.Reset();
  bare.Start();
  bare.Seconds(1.5);
  EXPECT_TRUE(bare.Logged("Interstitial ad loaded."));
  EXPECT_TRUE(bare.Logged("AppOpenadloadedPleasebackgroundtheappandreturn"));
}

TEST(AdsStartUp, AnalyticsEntryPointsChangeNothing) {
  AdsWorld w;
  w.Start();
  // Counted after start-up, so that only lines written by the three calls below could change the
  // number.
  const std::size_t lines = w.tw.log.Count();
  w.ads->OneParamAnalyticsFunc("a", "b", "c");
  w.ads->TwoParamAnalyticsFunc("", "", "", "", "");
  w.ads->ThreeParamAnalyticsFunc("e", "1", "2", "3", "4", "5", "6");
  EXPECT_EQ(w.tw.log.Count(), lines);
}

TEST(AdsStartUp, AWorldWithoutTheSdkKeepsAdsOffWithOneErrorLine) {
  // A plain TestWorld has no SDK system registered. The start-up frame and the three calls
  // together may log one error, not one each.
  testing::TestWorld tw;
  auto& ads = tw.Object("AdsManager").Add<AdsManagerScript>();
  tw.Frames(1);
  ads.ShowInterstitial();
  ads.ShowRewardBasedVideo();
  ads.RequestBanner();
  int errors = 0;
  for (const auto& line : tw.log.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace police
