/*
 * Builds the ad manager's object tree and finds parts of it again later. BuildAdsManager puts the
 * script on a root object, fills in its ids and settings, then hangs a canvas of panels and labels
 * below it and gives the script references to them. LoadingAdvertPanel walks that tree by the same
 * name constants the builder used, so the two must change together. CheckAdsManager runs the
 * script's ad event lists through the shared binding check.
 */
#include "content/ads_manager_object.h"

#include <string>

#include "ads/ads_manager_script.h"
#include "content/binding_check.h"
#include "content/reward_receivers.h"
#include "content/scene_widgets.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace police {

namespace {

constexpr const char* kObject = "AdsManager";
constexpr const char* kCanvas = "AdsCanvas";
constexpr const char* kOverlay = "LoadingAdvertPanel";

// The object starts inactive, so a panel made here stays off until something activates it;
// components and children can still be added meanwhile.
SceneObject& Hidden(World& w, const std::string& name, SceneObject& parent) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.Deactivate();
  return o;
}

}  // namespace

// AdUnitId("banner", 2) gives "police-ads/banner-2".
std::string AdUnitId(const char* format, int slot) {
  return std::string("police-ads/") + format + "-" + std::to_string(slot);
}

AdsManagerScript& BuildAdsManager(World& w) {
  SceneObject& object = w.CreateObject(kObject);
  auto& ads = object.Add<AdsManagerScript>();
  ads.rewardReceivers = GameRewardReceivers();
  ads.ANDROID_BannerId0 = AdUnitId("banner", 0);
  ads.ANDROID_BannerId1 = AdUnitId("banner", 1);
  ads.ANDROID_BannerId2 = AdUnitId("banner", 2);
  ads.ANDROID_InterstitialId0 = AdUnitId("interstitial", 0);
  ads.ANDROID_InterstitialId1 = AdUnitId("interstitial", 1);
  ads.ANDROID_InterstitialId2 = AdUnitId("interstitial", 2);
  ads.ANDROID_RewardedIdMy0 = AdUnitId("rewarded", 0);
  ads.ANDROID_RewardedIdMy1 = AdUnitId("rewarded", 1);
  ads.ANDROID_RewardedIdMy2 = AdUnitId("rewarded", 2);
  ads.ANDROID_RewardedInterstitialId0 = AdUnitId("rewarded-interstitial", 0);
  ads.ANDROID_AppOpenId = AdUnitId("app-open", 0);
  ads.bannerAdsize = BannerAdSizes::StandardBanner_320x50;
  ads.bannerAdPosition = BannerPosition::Top;
  ads.loadBannerInStart = true;
  ads.testAds = false;
  ads.StoreHost = "https://store.example";
  ads.isSorvel = true;
  ads.SorvelDeveloperId = "police-studio";
  ads.DorvaneDeveloperId = "police-studio-two";
  ads.MoreGamesLink = "https://store.example/store/apps/developer?id=police-studio";

  SceneObject& canvas = w.CreateObject(kCanvas, &object);
  SceneObject& overlay = Hidden(w, kOverlay, canvas);
  overlay.Add<PanelGroup>();
  w.CreateObject("LoadingText", &overlay).Add<TextLabel>().Text("Loading advert...");
  ads.loadingAdvertPanel = overlay;
  ads.bannerBack = Hidden(w, "BannerBack", canvas);
  ads.statusText = w.CreateObject("AdStatus", &canvas).Add<TextLabel>();

  SceneObject& offer = Hidden(w, "WatchAdPanel", canvas);
  offer.Add<PanelGroup>();
  ads.watchAdPanel = offer;
  ads.watchAdPanelText = w.CreateObject("WatchAdText", &offer).Add<TextLabel>();

  SceneObject& review = Hidden(w, "ReviewPanel", canvas);
  review.Add<PanelGroup>();
  widgets::Title(w, review, "Enjoying the game?");
  ads.reviewPanel = review;
  ads.reviewPaneltext = Hidden(w, "ReviewThanksText", review);
  // Button i passes i to Stars, while starImage is filled from index 0: the third button sends 3
  // and its picture is starImage[2].
  for (int i = 1; i <= 5; ++i) {
    SceneObject& star = Hidden(w, "Star" + std::to_string(i), review);
    PushButton& button =
        w.CreateObject("StarButton" + std::to_string(i), &review).Add<PushButton>();
    widgets::Caption(w, button, std::to_string(i) + (i == 1 ? " star" : " stars"));
    // The operation is bound by name, so renaming Stars in the script must be matched here.
    button.Clicked().Add(ads, "Stars", i);
    ads.starImage.push_back(star);
  }
  return ads;
}

// Only root objects are searched, because the manager is created without a parent. Name and script
// must both match, so another root called the same is passed over.
SceneObject* LoadingAdvertPanel(const World& world) {
  for (std::size_t i = 0; i < world.RootCount(); ++i) {
    SceneObject& root = world.RootAt(i);
    if (root.Name() != kObject || root.Component<AdsManagerScript>() == nullptr) continue;
    if (SceneObject* canvas = root.FindChild(kCanvas)) return canvas->FindChild(kOverlay);
  }
  return nullptr;
}

std::vector<std::string> CheckAdsManager(const World& world) {
  std::vector<std::string> faults;
  const auto* ads = world.FindSingle<AdsManagerScript>();
  if (!ads) return faults;
  // Each list is named by class and member, so a fault line tells which list holds the bad call.
  CheckEventList(ads->OnAdLoadedEvent, "AdsManagerScript.OnAdLoadedEvent", faults);
  CheckEventList(ads->OnAdFailedToLoadEvent, "AdsManagerScript.OnAdFailedToLoadEvent", faults);
  CheckEventList(ads->OnAdOpeningEvent, "AdsManagerScript.OnAdOpeningEvent", faults);
  CheckEventList(ads->OnAdClosedEvent, "AdsManagerScript.OnAdClosedEvent", faults);
  return faults;
}

}  // namespace police
