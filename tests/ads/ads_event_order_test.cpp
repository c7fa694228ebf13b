// The events of a full-screen ad in the orders networks report them, through the stand-in, with
// the game running on between them: what is on screen after each event, who is paid and how
// often, and that a show which has ended leaves room for the next ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::kAppOpenUnit;
using testing::kOtherProbeReward;
using testing::kProbeReward;

// One event of a show, `at` seconds after the show call, and what holds once it has reached
// the game: whether an ad is on screen and how often the probe has been paid.
struct Step {
  double at;
  AdEvent event;
  bool up;
  int paid;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

constexpr AdEvent kOpened = AdEvent::Opened, kImpression = AdEvent::Impression,
                  kPaid = AdEvent::Paid, kEarned = AdEvent::Earned, kClosed = AdEvent::Closed,
                  kFailed = AdEvent::FailedToShow;

AdUnitScript ShowOfSteps(const std::vector<Step>& steps) {
  AdUnitScript script;
  for (const Step& s : steps) script.show.push_back({s.at, s.event});
  return script;
}

AdUnitScript ShowOf(std::vector<ShowStep> steps) {
  AdUnitScript script;
  script.show = std::move(steps);
  return script;
}

// A started manager whose ads have all loaded.
struct Loaded {
  AdsWorld w;
  Loaded() {
    w.ads->loadBannerInStart = false;
    w.Start();
    w.Seconds(1.1);
  }
  double Now() const { return w.tw.world.Time().RealNow(); }
  void RunTo(double t) {
    ASSERT_TRUE(w.tw.runner.RunUntil([&] { return Now() >= t; }, 30));
  }
  // `show` makes the manager show the ad of `unit`; each step is checked once it has reached
  // the game (the SDK's thread, then the main thread's next frame).
  void Play(const Case& c, const std::string& unit, const std::function<void()>& show) {
    SCOPED_TRACE(c.name);
    w.sdk.Script(unit, ShowOfSteps(c.steps));
    show();
    ASSERT_TRUE(w.tw.runner.RunUntil([&] { return w.ShowsOf(unit) == 1; }, 5));
    const double t0 = Now();
    for (const Step& s : c.steps) {
      RunTo(t0 + s.at + 0.05);
      EXPECT_EQ(w.sdk.FullScreenAdOnScreen(), s.up) << "after the event at " << s.at;
      EXPECT_EQ(w.probe->paid, s.paid) << "after the event at " << s.at;
    }
    w.Seconds(1.0);
    EXPECT_LE(w.sdk.FullScreenAdsOnScreen(), 0);
  }
  void Return() {
    w.sdk.SendAppState(AppState::Background);
    w.Frames(3);
    w.sdk.SendAppState(AppState::Foreground);
    w.Frames(3);
  }
  // A show that has ended leaves no ad counted as up: the next one is shown.
  void ExpectRoomForAnInterstitial() {
    const int before = w.ShowsOf(testing::InterstitialUnit(0));
    w.ads->ShowInterstitial();
    w.Seconds(2.2);
    EXPECT_EQ(w.ShowsOf(testing::InterstitialUnit(0)), before + 1);
    EXPECT_FALSE(w.Logged("Interstitial ad not shown: another full-screen ad is up."));
  }
  void ExpectRoomForAnAppOpenAd() {
    Return();
    EXPECT_EQ(w.ShowsOf(kAppOpenUnit), 1);
  }
};

struct EventOrder : ::testing::Test, Loaded {};

TEST_F(EventOrder, RewardedVideo) {
  const Case cases[] = {
      {"earned, then closed",
       {{0, kOpened, true, 0},
        {0, kImpression, true, 0},
        {0.5, kPaid, true, 0},
        {4.5, kEarned, true, 1},
        {5, kClosed, false, 1}}},
      {"closed, then earned",
       {{0, kOpened, true, 0}, {4, kClosed, false, 0}, {5, kEarned, false, 1}}},
      {"earned before it opened",
       {{0, kEarned, false, 1}, {0.5, kOpened, true, 1}, {4, kClosed, false, 1}}},
      {"closed early, never earned", {{0, kOpened, true, 0}, {2, kClosed, false, 0}}},
      {"failed to show", {{0, kFailed, false, 0}}},
      {"opened, then failed to show", {{0, kOpened, true, 0}, {1, kFailed, false, 0}}},
      {"earned, then failed to show",
       {{0, kOpened, true, 0}, {3, kEarned, true, 1}, {3.5, kFailed, false, 1}}},
      {"earned twice",
       {{0, kOpened, true, 0},
        {3, kEarned, true, 1},
        {3.5, kEarned, true, 1},
        {4, kClosed, false, 1}}},
      {"paid after it closed",
       {{0, kOpened, true, 0},
        {3.5, kEarned, true, 1},
        {4, kClosed, false, 1},
        {4.5, kPaid, false, 1}}},
      {"closed twice",
       {{0, kOpened, true, 0},
        {3, kClosed, false, 0},
        {3.5, kClosed, false, 0},
        {4, kEarned, false, 1}}},
  };
  for (const Case& c : cases) {
    Loaded local;
    local.Play(c, testing::RewardedUnit(0), [&] {
      local.w.ads->rewardIndex = kProbeReward;
      local.w.ads->ShowRewardBasedVideo();
    });
    EXPECT_EQ(local.w.ads->RewardsPaid(kProbeReward), local.w.probe->paid) << c.name;
    EXPECT_EQ(local.w.probe->paidOther, 0) << c.name;
    EXPECT_EQ(local.w.probe->paidOffMainThread, 0) << c.name;
    local.ExpectRoomForAnAppOpenAd();
  }
}

TEST_F(EventOrder, Interstitial) {
  const Case cases[] = {
      {"opened, then closed",
       {{0, kOpened, true, 0},
        {0, kImpression, true, 0},
        {0, kPaid, true, 0},
        {5, kClosed, false, 0}}},
      {"failed to show", {{0, kFailed, false, 0}}},
      {"opened, then failed to show", {{0, kOpened, true, 0}, {1, kFailed, false, 0}}},
      {"closed before the overlay went", {{0, kOpened, true, 0}, {0.5, kClosed, false, 0}}},
      {"still up when its slot reloads", {{0, kOpened, true, 0}, {4, kClosed, false, 0}}},
  };
  for (const Case& c : cases) {
    Loaded local;
    local.Play(c, testing::InterstitialUnit(0), [&] { local.w.ads->ShowInterstitial(); });
    local.ExpectRoomForAnAppOpenAd();
  }
}

TEST_F(EventOrder, AppOpenAd) {
  const Case cases[] = {
      {"opened, then closed",
       {{0, kOpened, true, 0}, {0, kImpression, true, 0}, {5, kClosed, false, 0}}},
      {"failed to show", {{0, kFailed, false, 0}}},
      {"opened, then failed to show", {{0, kOpened, true, 0}, {1, kFailed, false, 0}}},
      {"paid after it closed",
       {{0, kOpened, true, 0}, {2, kClosed, false, 0}, {2.5, kPaid, false, 0}}},
  };
  for (const Case& c : cases) {
    Loaded local;
    local.Play(c, kAppOpenUnit, [&] { local.Return(); });
    local.ExpectRoomForAnInterstitial();
  }
}

// Two videos, the second started after the first closed and before the first reported its
// reward: each pays the receiver that asked for it, once, whichever reward comes first.
TEST_F(EventOrder, TwoVideosOverlappingEachPayTheirOwnReceiver) {
  // The second starts at 4.5 and reports its reward at 5.5.
  for (const double firstEarned : {5.0, 8.0}) {
    SCOPED_TRACE(firstEarned);
    Loaded local;
    AdsWorld& w = local.w;
    w.sdk.Script(testing::RewardedUnit(0),
                 ShowOf({{0, kOpened}, {4, kClosed}, {firstEarned, kEarned}}));
    w.sdk.Script(testing::RewardedUnit(1), ShowOf({{0, kOpened}, {1, kEarned}, {1.5, kClosed}}));
    const double t0 = local.Now();
    w.ads->rewardIndex = kProbeReward;
    w.ads->ShowRewardBasedVideo();
    local.RunTo(t0 + 4.5);
    EXPECT_FALSE(w.sdk.FullScreenAdOnScreen());
    w.ads->rewardIndex = kOtherProbeReward;
    w.ads->ShowRewardBasedVideo();
    EXPECT_EQ(w.ShowsOf(testing::RewardedUnit(1)), 1);
    local.RunTo(t0 + 5.2);
    EXPECT_EQ(w.probe->paid, firstEarned < 5.2 ? 1 : 0);
    EXPECT_EQ(w.probe->paidOther, 0);
    local.RunTo(t0 + 6);
    EXPECT_EQ(w.probe->paid, firstEarned < 6 ? 1 : 0);
    EXPECT_EQ(w.probe->paidOther, 1);
    local.RunTo(t0 + 9);
    EXPECT_EQ(w.probe->paid, 1);
    EXPECT_EQ(w.probe->paidOther, 1);
    EXPECT_EQ(w.ads->RewardsPaid(kProbeReward), 1);
    EXPECT_EQ(w.ads->RewardsPaid(kOtherProbeReward), 1);
  }
}

// A second video asked for while the first is up is not shown over it; the first one's reward
// still reaches the receiver that asked for it, not the one the index names by then.
TEST_F(EventOrder, ASecondVideoWhileTheFirstIsUpIsNotShown) {
  w.sdk.Script(testing::RewardedUnit(0), ShowOf({{0, kOpened}, {5, kEarned}, {5, kClosed}}));
  w.ads->rewardIndex = kProbeReward;
  w.ads->ShowRewardBasedVideo();
  w.Seconds(1.0);
  w.ads->rewardIndex = kOtherProbeReward;
  w.ads->ShowRewardBasedVideo();
  EXPECT_TRUE(w.Logged("Rewarded ad not shown: another full-screen ad is up."));
  EXPECT_EQ(w.sdk.Shows().size(), 1u);
  w.Seconds(5.0);
  EXPECT_EQ(w.probe->paid, 1);
  EXPECT_EQ(w.probe->paidOther, 0);
  EXPECT_EQ(w.sdk.FullScreenAdsOnScreen(), 0);
}

// The reward reported again while the index names a receiver once more: the show has paid and
// pays nobody a second time.
TEST_F(EventOrder, AShowPaysOnceEvenWhenTheIndexNamesAReceiverAgain) {
  w.sdk.Script(testing::RewardedUnit(0),
               ShowOf({{0, kOpened}, {2, kEarned}, {3, kEarned}, {4, kClosed}}));
  const double t0 = Now();
  w.ads->rewardIndex = kProbeReward;
  w.ads->ShowRewardBasedVideo();
  RunTo(t0 + 2.1);
  ASSERT_EQ(w.probe->paid, 1);
  EXPECT_EQ(w.ads->rewardIndex, 0);
  w.ads->rewardIndex = kProbeReward;  // the garage asks again, its video not yet started
  RunTo(t0 + 3.1);
  EXPECT_EQ(w.probe->paid, 1);
  EXPECT_EQ(w.ads->RewardsPaid(kProbeReward), 1);
  EXPECT_TRUE(w.Logged("Rewarded ad reported its reward again; it was paid once."));
  EXPECT_EQ(w.ads->rewardIndex, kProbeReward) << "left for the request that set it";
}

// A receiver that did not ask for a reward ignores it, and it is not reported as paid.
TEST_F(EventOrder, ARewardTheReceiverDidNotAskForIsNotCounted) {
  w.probe->waiting = false;
  w.ads->rewardIndex = kProbeReward;
  w.ads->ShowRewardBasedVideo();
  w.Seconds(5.5);
  EXPECT_TRUE(w.Logged("Reward 2 not counted: AdsProbe did not ask for it"));
  EXPECT_EQ(w.ads->RewardsPaid(kProbeReward), 0);
}

// The frames around a return to the foreground: a video asked for before the held app-open ad
// comes up is the one ad on screen, and one asked for after it is not shown over it.
TEST(EventOrderAroundAReturn, OneFullScreenAdAtATime) {
  bool videoFirst = false, appOpenFirst = false;
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    Loaded local;
    AdsWorld& w = local.w;
    ASSERT_TRUE(w.ads->IsAppOpenAdAvailable());
    w.sdk.SendAppState(AppState::Background);
    w.Frames(3);
    w.sdk.SendAppState(AppState::Foreground);
    w.Frames(frame);
    const bool appOpenUp = w.ShowsOf(kAppOpenUnit) == 1;
    (appOpenUp ? appOpenFirst : videoFirst) = true;
    w.ads->rewardIndex = kProbeReward;
    w.ads->ShowRewardBasedVideo();
    int most = 0;
    for (int f = 0; f < 60; ++f) {
      w.Frames(1);
      most = std::max(most, w.sdk.FullScreenAdsOnScreen());
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(w.sdk.Shows().size(), 1u);
    EXPECT_EQ(w.ShowsOf(kAppOpenUnit), appOpenUp ? 1 : 0);
  }
  EXPECT_TRUE(videoFirst && appOpenFirst) << "both sides of the app-open ad's frame";
}

// An ad whose network never reports its end is off the screen once nothing holds it any more
// (its slot reloaded): neither the stand-in's flag nor the manager keeps counting it.
TEST_F(EventOrder, AnAdThatNeverClosesEndsWhenItIsGone) {
  w.sdk.Script(testing::InterstitialUnit(0), ShowOf({{0, kOpened}}));
  const double t0 = Now();
  w.ads->ShowInterstitial();
  RunTo(t0 + 2.2);
  ASSERT_TRUE(w.sdk.FullScreenAdOnScreen());
  RunTo(t0 + 4.9);  // its slot has not reloaded yet
  EXPECT_TRUE(w.sdk.FullScreenAdOnScreen());
  RunTo(t0 + 6.2);  // reloaded 5 s after the call; the new ad took the slot
  EXPECT_FALSE(w.sdk.FullScreenAdOnScreen());
  ExpectRoomForAnAppOpenAd();
}

}  // namespace
}  // namespace police
