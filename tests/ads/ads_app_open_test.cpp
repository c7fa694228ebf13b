/*
 * Checks the life of the app-open ad: loading, expiry, showing when the app returns to the
 * foreground, and destruction. The fixture fixes the wall clock before start-up, since the expiry
 * is measured from the load. Simulated seconds then drive loads and shows, while expiry is tested
 * by setting the clock directly. Most checks count load and show calls in the fake SDK or look for
 * log lines.
 */
#include <gtest/gtest.h>

#include "engine/local_clocks.h"
#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::kAppOpenUnit;

// 2027-03-01 10:00 local time.
constexpr Ticks kTen = kUnixEpochTicks + 1'803'981'600LL * timespan::kTicksPerSecond;

struct AppOpen : ::testing::Test {
  AdsWorld w;
  void SetUp() override {
    // Keeps start-up from requesting a banner, so the banner count of 1 further down comes from
    // the explicit calls.
    w.ads->loadBannerInStart = false;
    w.tw.clock.Set(kTen);
  }
  void StartLoaded() {
    w.Start();
    // Long enough for the load to be answered; a shorter wait would leave appOpenAd empty.
    w.Seconds(1.1);
    ASSERT_TRUE(w.ads->appOpenAd);
  }
  // Plays a trip to the background and back, with frames after each state so that the manager can
  // react to it.
  void Return() {
    w.sdk.SendAppState(AppState::Background);
    w.Frames(3);
    w.sdk.SendAppState(AppState::Foreground);
    w.Frames(3);
  }
};

// The end of the four hours is exclusive: one tick before it the ad is available, on the tick
// itself it is not.
TEST_F(AppOpen, AnAdLoadedAtTenIsAvailableUntilJustBeforeFourteen) {
  StartLoaded();
  EXPECT_EQ(w.ads->appOpenExpireTime, kTen + 4 * timespan::kTicksPerHour);
  struct Case {
    Ticks at;
    bool available;
  } cases[] = {{kTen, true},
               {kTen + 4 * timespan::kTicksPerHour - 1, true},
               {kTen + 4 * timespan::kTicksPerHour, false},
               {kTen + 5 * timespan::kTicksPerHour, false}};
  for (const Case& c : cases) {
    w.tw.clock.Set(c.at);
    EXPECT_EQ(w.ads->IsAppOpenAdAvailable(), c.available) << c.at - kTen;
    EXPECT_TRUE(w.ads->appOpenAd->CanShowAd());  // the held ad is kept
  }
}

// The first return comes before the banner request and logs no stop line. The two requests then
// load one banner, and the next return logs the line once.
TEST_F(AppOpen, TheAppStateLinesAndTheOneTimeBannerLine) {
  StartLoaded();
  Return();
  EXPECT_TRUE(w.Logged("App State is Background"));
  EXPECT_TRUE(w.Logged("App State is Foreground"));
  EXPECT_FALSE(w.Logged("Stop background playing ad"));
  w.ads->BannerRequest_AppOpenShow();
  w.ads->BannerRequest_AppOpenShow();
  EXPECT_EQ(w.LoadsOfFormat("banner"), 1);
  w.Seconds(6.0);  // the app-open ad shown on the return has closed
  Return();
  EXPECT_EQ(w.CountOf("Stop background playing ad"), 1);
}

TEST_F(AppOpen, AReturnShowsTheHeldAdOnlyWhileItIsValidAndNoOtherAdIsUp) {
  StartLoaded();
  // An interstitial is about to cover the screen.
  w.ads->ShowInterstitial();
  // Falls within the two seconds between the interstitial's call and its appearance, which must
  // already block the app-open ad.
  Return();
  EXPECT_EQ(w.ShowsOf(kAppOpenUnit), 0);
  w.Seconds(3.0);  // the interstitial is on screen
  Return();
  EXPECT_EQ(w.ShowsOf(kAppOpenUnit), 0);
  w.Seconds(5.0);  // it has closed
  Return();
  EXPECT_EQ(w.ShowsOf(kAppOpenUnit), 1);
  w.Frames(3);
  EXPECT_TRUE(w.Logged("App open ad opened."));
  w.Seconds(5.2);
  EXPECT_TRUE(w.Logged("App open ad closed."));
  EXPECT_EQ(w.LoadsOf(kAppOpenUnit), 2);  // reloaded on close
  w.Seconds(1.1);
  // The replacement was loaded within seconds of the start time, so five hours later is past its
  // four-hour limit.
  w.tw.clock.Set(kTen + 5 * timespan::kTicksPerHour);  // the new one has expired
  Return();
  EXPECT_EQ(w.ShowsOf(kAppOpenUnit), 1);
}

TEST_F(AppOpen, RequestsAndDestroyOfTheHeldAd) {
  w.Fail(kAppOpenUnit, "Nothing to show.");
  w.Start();
  w.ads->DestroyAppOpenAd();  // nothing held: nothing happens
  w.Seconds(1.1);
  EXPECT_TRUE(w.Logged("Requesting App Open ad."));
  EXPECT_TRUE(w.Logged("App open ad failed to load with error: Nothing to show."));
  EXPECT_FALSE(w.ads->appOpenAd);
  // Replaces the failing script with a default one, so the next request is filled.
  w.sdk.Script(kAppOpenUnit, AdUnitScript{});
  w.ads->RequestAndLoadAppOpenAd();
  w.Seconds(1.1);
  ASSERT_TRUE(w.ads->appOpenAd);
  // This second reference keeps the ad alive after the manager drops its own, which lets the test
  // see that the ad was destroyed and not merely released.
  std::shared_ptr<FullScreenAd> held = w.ads->appOpenAd;
  w.ads->DestroyAppOpenAd();
  EXPECT_FALSE(w.ads->appOpenAd);
  EXPECT_FALSE(held->CanShowAd());
  EXPECT_EQ(w.sdk.Loads().back().format, "app-open");
}

}  // namespace
}  // namespace police
