// A hidden or destroyed banner stays off the screen, frame after frame, whatever the network
// delivers meanwhile, until the game shows it again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::BannerUnit;

struct HideCase {
  const char* name;
  bool bannerInStart;
  bool slotZeroFails;  // the program's network: slot 1 delivers after slot 0 failed
  std::function<void(AdsWorld&)> act;
  bool showBringsItBack;
};

TEST(AdsBannerHide, ABannerTheGameHidOrDestroyedNeverComesUpByItself) {
  auto hide = [](AdsWorld& w) { w.ads->HideBannerAd(); };
  const HideCase cases[] = {
      {"hidden before it was requested", false, false,
       [&](AdsWorld& w) {
         hide(w);
         w.ads->BannerRequest_AppOpenShow();
       },
       true},
      {"hidden while it loads", true, false,
       [&](AdsWorld& w) {
         w.Seconds(0.3);
         hide(w);
       },
       true},
      {"hidden after it loaded", true, false,
       [&](AdsWorld& w) {
         w.Seconds(1.2);
         ASSERT_EQ(w.sdk.BannersOnScreen().size(), 1u);
         hide(w);
       },
       true},
      {"hidden before the next slot takes over", true, true,
       [&](AdsWorld& w) {
         w.Seconds(0.3);
         hide(w);
       },
       true},
      {"hidden between the failure and the next slot", true, true,
       [&](AdsWorld& w) {
         w.Seconds(1.0);
         w.Frames(1);
         hide(w);
       },
       true},
      {"requested again while hidden", true, false,
       [&](AdsWorld& w) {
         w.Seconds(1.2);
         hide(w);
         w.ads->RequestBanner();
       },
       true},
      {"destroyed while it loads", true, false,
       [&](AdsWorld& w) {
         w.Seconds(0.3);
         w.ads->DestroyBannerAd();
       },
       false},
      {"destroyed before the next slot takes over", true, true,
       [&](AdsWorld& w) {
         w.Seconds(0.3);
         w.ads->DestroyBannerAd();
       },
       false},
      {"destroyed as the failure comes in", true, true,
       [&](AdsWorld& w) {
         // The network has failed slot 0; the manager hears of it on the next frame.
         ASSERT_TRUE(w.tw.runner.RunUntil([&] { return w.sdk.FailedLoads() == 1; }, 2));
         w.ads->DestroyBannerAd();
       },
       false},
  };
  for (const HideCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.ads->loadBannerInStart = c.bannerInStart;
    if (c.slotZeroFails) w.Fail(BannerUnit(0));
    w.Start();
    c.act(w);
    const int loads = w.LoadsOfFormat("banner");
    const int shown = w.sdk.ShownByFormat()["banner"];
    for (int frame = 0; frame < 180; ++frame) {
      w.Frames(1);
      ASSERT_TRUE(w.sdk.BannersOnScreen().empty()) << "frame " << frame;
      ASSERT_FALSE(w.ads->bannerBack->IsActiveInHierarchy()) << "frame " << frame;
    }
    EXPECT_EQ(w.sdk.ShownByFormat()["banner"], shown) << "nothing came up, not even briefly";
    if (c.showBringsItBack) {
      w.ads->ShowBannerAd();
      EXPECT_EQ(w.sdk.BannersOnScreen().size(), 1u);
      continue;
    }
    EXPECT_EQ(w.LoadsOfFormat("banner"), loads) << "the rotation stops after a destroy";
    // A new request makes a banner again; it comes up when the game shows it.
    w.ads->RequestBanner();
    w.Seconds(2.2);
    EXPECT_TRUE(w.sdk.BannersOnScreen().empty());
    w.ads->ShowBannerAd();
    EXPECT_EQ(w.sdk.BannersOnScreen().size(), 1u);
  }
}

// Shown again, a banner that loads next comes up by itself as before, with its backdrop.
TEST(AdsBannerHide, AfterAShowTheNextLoadComesUpWithItsBackdrop) {
  AdsWorld w;
  w.Fail(BannerUnit(0));
  w.Start();
  w.Seconds(0.3);
  w.ads->HideBannerAd();
  w.ads->ShowBannerAd();
  w.Seconds(2.0);
  EXPECT_EQ(w.sdk.BannersOnScreen(), std::vector<std::string>{BannerUnit(1)});
  EXPECT_TRUE(w.ads->bannerBack->IsActiveInHierarchy());
}

}  // namespace
}  // namespace police
