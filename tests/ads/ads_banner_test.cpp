/*
 * Checks how the manager requests, rotates, shows and hides banners over its three slots. A
 * start-up request that fails moves bannerNo to the next slot and tries again, while requests made
 * with a size and position do not retry. The tests script failures or cut the network, advance
 * simulated time, then compare the slot counter, the SDK's load list, the banners on screen and
 * the backdrop.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::BannerUnit;

bool Active(const Handle<SceneObject>& o) { return o->IsActiveInHierarchy(); }

// Slot 0 fails and slot 1 fills, so the rotation must stop at 1 and stay there.
TEST(AdsBanners, AFailedSlotHandsOverToTheNextUntilOneDelivers) {
  AdsWorld w;
  // Scripted before Start, because start-up itself makes the first request.
  w.Fail(BannerUnit(0), "No fill for slot 0.");
  w.Start();
  w.Seconds(1.1);
  EXPECT_EQ(AdsManagerScript::bannerNo, 1);
  EXPECT_TRUE(w.Logged("Banner ad failed to load with error: No fill for slot 0."));
  EXPECT_EQ(w.probe->failed, 1);
  // The first wait covered slot 0's failure; this one covers the load of slot 1 that followed it.
  w.Seconds(1.1);
  EXPECT_EQ(AdsManagerScript::bannerNo, 1);
  EXPECT_TRUE(w.Logged("Banner ad loaded."));
  EXPECT_EQ(w.probe->loaded, 1);
  EXPECT_EQ(w.sdk.BannersOnScreen(), std::vector<std::string>{BannerUnit(1)});
  EXPECT_TRUE(Active(w.ads->bannerBack));
  EXPECT_TRUE(w.ads->bannerView0);  // the failed view stays in its slot
  EXPECT_TRUE(w.Logged("Banner ad recorded an impression."));
  EXPECT_TRUE(w.Logged("Banner ad received a paid event. (currency: USD, value: 12000"));

  // Show, hide and destroy act on the slot that delivered.
  w.ads->HideBannerAd();
  EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
  EXPECT_FALSE(Active(w.ads->bannerBack));
  w.ads->ShowBannerAd();
  EXPECT_EQ(w.sdk.BannersOnScreen(), std::vector<std::string>{BannerUnit(1)});
  EXPECT_FALSE(Active(w.ads->bannerBack));  // off until the next standard banner loads
  w.ads->DestroyBannerAd();
  EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
  EXPECT_TRUE(w.ads->bannerView1);
  // Hiding and showing each log this line once; destroying adds none.
  EXPECT_EQ(w.CountOf("Banner Hidden"), 2);
}

// From slot 0 the counter goes 1, 2, then wraps to 0 and on to 1.
TEST(AdsBanners, EveryFailureMovesToTheNextSlotRoundTheThree) {
  AdsWorld w;
  w.FailAll();
  w.Start();
  const int expected[] = {1, 2, 0, 1};
  for (int next : expected) {
    w.Seconds(1.0);
    // The extra frame lets a failure that arrives at the one-second mark be handled before the
    // check.
    w.Frames(1);
    EXPECT_EQ(AdsManagerScript::bannerNo, next);
  }
}

// An unreachable network fails a request without the usual one-second wait, so each frame handles
// one failure and makes one new request.
TEST(AdsBanners, WithoutNetworkTheRotationGoesOnOneSlotPerFrameWithoutRecursing) {
  AdsWorld w;
  w.tw.app.Reachability(NetworkReachability::NotReachable);
  w.Start();
  // The failure came inside the request call; it is handled on the next frame.
  EXPECT_EQ(AdsManagerScript::bannerNo, 0);
  EXPECT_EQ(w.LoadsOfFormat("banner"), 1);
  for (int frame = 1; frame <= 6; ++frame) {
    w.Frames(1);
    // Frame 1 gives slot 1 and 2 loads in total; frame 6 is back at slot 0 with 7, counting the
    // request made by Start.
    EXPECT_EQ(AdsManagerScript::bannerNo, frame % 3);
    EXPECT_EQ(w.LoadsOfFormat("banner"), frame + 1);
  }
  EXPECT_TRUE(w.Logged("Banner ad failed to load with error: Network is unreachable."));
  w.tw.app.Reachability(NetworkReachability::ViaLocalArea);
  // The rotation was still running, so the next request after the network returns is filled with
  // no new call from the test.
  w.Seconds(1.2);
  EXPECT_EQ(w.sdk.BannersOnScreen().size(), 1u);
}

// The removal flag stops the start-up request but not the explicit one, so a banner can still load
// and raise its hook.
TEST(AdsBanners, WithAdsRemovedALoadedBannerRaisesItsHookButNoBackdropAndShowDoesNothing) {
  AdsWorld w;
  w.tw.prefs.SetString("AdsAreRemoved", "Done");
  w.Start();
  EXPECT_EQ(w.LoadsOfFormat("banner"), 0);
  w.ads->BannerRequest_AppOpenShow();
  w.Seconds(1.1);
  EXPECT_EQ(w.probe->loaded, 1);
  EXPECT_FALSE(Active(w.ads->bannerBack));
  w.ads->HideBannerAd();
  EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
  w.ads->ShowBannerAd();
  EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
  EXPECT_EQ(w.CountOf("Banner Hidden"), 1);  // the hide only
}

TEST(AdsBanners, ShowBeforeAnyRequestOnlyLogsAndClearsTheBackdrop) {
  AdsWorld w;
  w.ads->loadBannerInStart = false;
  // Switched on beforehand so that the test can see ShowBannerAd switch it off.
  w.ads->bannerBack->Activate();
  w.Start();
  w.ads->ShowBannerAd();
  EXPECT_TRUE(w.Logged("Banner Hidden"));
  EXPECT_FALSE(Active(w.ads->bannerBack));
  // With no banner view in existence, hiding and destroying must neither crash nor start a
  // request.
  w.ads->HideBannerAd();
  w.ads->DestroyBannerAd();
  EXPECT_EQ(w.LoadsOfFormat("banner"), 0);
}

// Each setting must reach the SDK as its own size. The second half compares the three request
// overloads in test mode, as they do not choose their unit ids alike.
TEST(AdsBanners, SizesAndIdsOfTheThreeRequests) {
  struct Case {
    BannerAdSizes setting;
    BannerSize asked;
  } cases[] = {
      {BannerAdSizes::StandardBanner_320x50, {320, 50, false}},
      {BannerAdSizes::LargeBanner_320x100, {320, 100, false}},
      {BannerAdSizes::IABMediumRectangle_300x250, {300, 250, false}},
      {BannerAdSizes::IABBanner_468x60, {468, 60, false}},
      {BannerAdSizes::Leaderboard_728x90, {728, 90, false}},
      {BannerAdSizes::SmartBanner, BannerSize::Smart()},
  };
  for (const Case& c : cases) {
    AdsWorld w;
    w.ads->loadBannerInStart = false;
    w.ads->bannerAdsize = c.setting;
    w.Start();
    w.ads->RequestBanner();
    EXPECT_EQ(w.sdk.Loads().back().size, c.asked) << static_cast<int>(c.setting);
  }
  AdsWorld w;
  w.ads->testAds = true;
  w.ads->loadBannerInStart = false;
  w.Start();
  w.ads->RequestBanner();
  EXPECT_EQ(w.sdk.Loads().back().adUnitId, AdsSdk::kTestBannerId);
  // Fractions are cut off, not rounded: 320.9 by 50.2 is requested as 320 by 50.
  w.ads->RequestBanner({320.9f, 50.2f}, {10.7f, 20.2f});
  EXPECT_EQ(w.sdk.Loads().back().adUnitId, BannerUnit(0));  // never the test id
  EXPECT_EQ(w.sdk.Loads().back().size, (BannerSize{320, 50, false}));
  w.ads->RequestBanner(BannerSize::Leaderboard(), BannerPosition::Top, true);
  EXPECT_EQ(w.sdk.Loads().back().adUnitId, AdsSdk::kTestBannerId);
}

// After three seconds there is still one load and the counter has not moved, though the failure
// hook was raised once.
TEST(AdsBanners, FailuresOfTheOtherRequestsAreNotRetried) {
  AdsWorld w;
  w.ads->loadBannerInStart = false;
  w.FailAll();
  w.Start();
  w.ads->RequestBanner({320, 50}, {0, 0});
  w.Seconds(3.0);
  EXPECT_EQ(w.LoadsOfFormat("banner"), 1);
  EXPECT_EQ(AdsManagerScript::bannerNo, 0);
  EXPECT_EQ(w.probe->failed, 1);
}

}  // namespace
}  // namespace police
