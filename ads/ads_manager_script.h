#pragma once
// The one behaviour through which the game talks to the ads SDK: banners, interstitials,
// rewarded ads and their rewards, app-open ads, the rating prompt and the store links. It lives
// for the whole run of the app; a later copy removes itself. Its code is split by format
// (ads_manager_*.cpp).
//
// The SDK calls back from a thread of its own. Every callback the manager gives the SDK is
// wrapped by OnMainThread (main_thread_hand_off.h), so the handlers below only ever run on the
// main thread, at the start of a frame, and never inside the SDK call that caused them (a load
// that fails inside the request call is handled on the next frame, so the banner rotation
// cannot recurse).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/banner_ad_sizes.h"
#include "ads/full_screen_shows.h"
#include "ads/main_thread_hand_off.h"
#include "ads/reward_receiver.h"
#include "platform/ads_sdk.h"
#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/operations.h"
#include "platform/scene_object.h"
#include "platform/task.h"
#include "platform/ui_text_label.h"

namespace police {

class AdsManagerScript : public Behaviour {
 public:
  static inline Handle<AdsManagerScript> Instance;

  // Process-wide counters; a new process starts with all of them at 0.
  static inline int intersNo = 0;
  static inline int bannerNo = 0;
  static inline int rewardBasedVideoNo = 0;
  static inline int openAdCounter = 0;
  // What a fresh process starts with (the counters and the empty `Instance`), for tests.
  static void ResetProcessState();

  static constexpr Ticks APPOPEN_TIMEOUT = 4 * timespan::kTicksPerHour;

  // Settings.
  std::string ANDROID_BannerId0, ANDROID_BannerId1, ANDROID_BannerId2;
  std::string ANDROID_InterstitialId0, ANDROID_InterstitialId1, ANDROID_InterstitialId2;
  std::string ANDROID_RewardedIdMy0, ANDROID_RewardedIdMy1, ANDROID_RewardedIdMy2;
  std::string ANDROID_RewardedInterstitialId0;
  std::string ANDROID_AppOpenId;
  BannerAdSizes bannerAdsize = BannerAdSizes::StandardBanner_320x50;
  BannerPosition bannerAdPosition = BannerPosition::Bottom;
  bool loadBannerInStart = true;
  bool testAds = false;
  Handle<SceneObject> loadingAdvertPanel;
  Handle<SceneObject> bannerBack;
  Handle<TextLabel> statusText;
  EventList OnAdLoadedEvent;
  EventList OnAdFailedToLoadEvent;
  EventList OnAdOpeningEvent;
  EventList OnAdClosedEvent;
  Handle<SceneObject> watchAdPanel;
  Handle<TextLabel> watchAdPanelText;
  Handle<SceneObject> reviewPanel;
  Handle<SceneObject> reviewPaneltext;
  std::vector<Handle<SceneObject>> starImage;
  bool isSorvel = false;
  bool isDorvane = false;
  std::string MoreGamesLink;
  // The store's web host and the two developer accounts of the more-games link.
  std::string StoreHost;
  std::string SorvelDeveloperId;
  std::string DorvaneDeveloperId;
  // The sample keyword every request carries.
  std::string RequestKeyword = "driving";
  // Who `rewardIndex` pays; wired where the scene is built.
  RewardReceivers rewardReceivers{};

  // Run-time state.
  std::shared_ptr<BannerAdView> bannerView0, bannerView1, bannerView2;
  std::shared_ptr<FullScreenAd> interstitial0, interstitial1, interstitial2;
  std::shared_ptr<FullScreenAd> rewardedAd0, rewardedAd1, rewardedAd2;
  std::shared_ptr<FullScreenAd> rewardedInterstitialAd0;
  std::shared_ptr<FullScreenAd> appOpenAd;
  Ticks appOpenExpireTime = 0;
  int rewardIndex = 0;
  int reviewCounter = 0;
  int NpaValue = 0;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("loadingAdvertPanel", loadingAdvertPanel);
    wiring.Required("bannerBack", bannerBack);
    wiring.Required("watchAdPanel", watchAdPanel);
    wiring.Required("watchAdPanelText", watchAdPanelText);
    wiring.Required("reviewPanel", reviewPanel);
    wiring.Required("reviewPaneltext", reviewPaneltext);
    wiring.Required("starImage", starImage, 5);
    for (const auto& [id, name] :
         {std::pair{&ANDROID_BannerId0, "ANDROID_BannerId0"},
          {&ANDROID_BannerId1, "ANDROID_BannerId1"},
          {&ANDROID_BannerId2, "ANDROID_BannerId2"},
          {&ANDROID_InterstitialId0, "ANDROID_InterstitialId0"},
          {&ANDROID_InterstitialId1, "ANDROID_InterstitialId1"},
          {&ANDROID_InterstitialId2, "ANDROID_InterstitialId2"},
          {&ANDROID_RewardedIdMy0, "ANDROID_RewardedIdMy0"},
          {&ANDROID_RewardedIdMy1, "ANDROID_RewardedIdMy1"},
          {&ANDROID_RewardedIdMy2, "ANDROID_RewardedIdMy2"},
          {&ANDROID_RewardedInterstitialId0, "ANDROID_RewardedInterstitialId0"},
          {&ANDROID_AppOpenId, "ANDROID_AppOpenId"},
          {&StoreHost, "StoreHost"}})
      if (id->empty()) wiring.Fault(std::string(name) + " is empty");
  }

  void OnCreation() override;
  void OnFirstFrame() override;

  // Core.
  void OnAppStateChanged(AppState state);
  void OneParamAnalyticsFunc(const std::string& EventName, const std::string& param1,
                             const std::string& param1Value);
  void TwoParamAnalyticsFunc(const std::string& EventName, const std::string& param1,
                             const std::string& param1Value, const std::string& param2,
                             const std::string& param2Value);
  void ThreeParamAnalyticsFunc(const std::string& EventName, const std::string& param1,
                               const std::string& param1Value, const std::string& param2,
                               const std::string& param2Value, const std::string& param3,
                               const std::string& param3Value);

  // Banners.
  void RequestBanner();
  void RequestBanner(ScreenPoint custom_BannerSize, ScreenPoint custom_BannerPos);
  void RequestBanner(BannerSize BannerSize, BannerPosition BannerPos, bool Hide);
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

  // Interstitials.
  void RequestInterstitial(bool showInstantly);
  void ShowInterstitial();
  Task Wait_advert0() { return Wait_advert(0); }
  Task Wait_advert1() { return Wait_advert(1); }
  Task Wait_advert2() { return Wait_advert(2); }

  // Rewarded ads.
  void RequestRewardedVideo();
  void ShowRewardBasedVideo();
  void GiveReward();
  void WatchAd();
  void WatchAdPanelFunc(const std::string& textContenet);
  void RequestRewardedInterstitialVideo();
  // Rewards that reached the receiver of `rewardIndex` (a Reward), waiting for them, since this
  // manager was created.
  int RewardsPaid(int index) const;
  void CongratesPanelCrossBtnFunc() {}
  void AdNotAvailableCrossBtnFunc() {}

  // App-open ads.
  void RequestAndLoadAppOpenAd();
  bool IsAppOpenAdAvailable() const;
  void DestroyAppOpenAd();
  void BannerRequest_AppOpenShow();

  // Rating prompt and store links.
  void ShowTheReview();
  void Stars(int star);
  void RateUs();
  void MoreGames();
  void MusicOnOff(int /*volume*/) {}
  Task CancelRate();
  Task OkThanks();

  const OperationTable& Operations() const override;

 private:
  // Wraps an SDK callback so that it runs on the main thread, at the start of the next frame,
  // and only while this manager is alive.
  template <class F>
  auto OnMainThread(F handler) {
    return HandOffToMainThread(Executor(), Handle<AdsManagerScript>(this), std::move(handler));
  }

  template <class Fn>
  void OnMainThreadIfSet(Fn& handler) {
    if (handler) handler = OnMainThread(std::move(handler));
  }

  AdsSdk* Sdk();
  MainThreadExecutor& Executor();
  bool AdsAreRemoved() const;
  void PrintStatus(const std::string& message);
  void Log(const std::string& line);
  AdRequest CreateAdRequest() const;
  static std::string PaidLine(std::string_view what, const PaidValue& value);

  std::shared_ptr<BannerAdView>& BannerSlot(int k);
  std::shared_ptr<FullScreenAd>& InterstitialSlot(int k);
  std::shared_ptr<FullScreenAd>& RewardedSlot(int k);
  const std::string& BannerId(int k) const;
  void LoadBanner(int k, std::shared_ptr<BannerAdView> view, bool standard);
  BannerAdView* BannerOnShow();
  // What the game last asked of the banner. A view that loads while it is not wanted on screen
  // is hidden again inside the network's loaded callback, before any frame can draw it; the
  // failure rotation stops after a destroy.
  enum class BannerWish { Shown, Hidden, Destroyed };
  std::function<void()> KeepWish(std::function<void()> loaded,
                                 const std::shared_ptr<BannerAdView>& view);
  Task Wait_advert(int k);
  void OnInterstitialLoaded(int k, std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
  void OnRewardedLoaded(int k, std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
  // The earned-reward handler of one show: it pays the receiver the show started for, at most
  // once, however often and in whatever order the SDK reports.
  std::function<void(const AdReward&)> EarnedRewardHandler(std::shared_ptr<AdShow> show);
  // Hands a reward to receiver `index`; counted when the receiver was there and waiting for it.
  void Pay(int index);
  // Shows a full-screen ad unless one is already up; false when it was skipped.
  bool ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, const char* what, int receiver);
  // The status texts of one full-screen format.
  struct FormatTexts {
    const char* ad;      // "Interstitial ad"
    const char* opened;  // what follows it when the ad opens
    const char* loaded;  // the whole loaded line
    bool statusLine;     // through PrintStatus, or a plain log line
  };
  void Report(const FormatTexts& texts, const std::string& line);
  // Reports a load's outcome; true when an ad arrived.
  bool Arrived(const FormatTexts& texts, const std::shared_ptr<FullScreenAd>& ad,
               const std::optional<AdError>& error);
  // The six event handlers every full-screen format registers; `afterClose` runs after the
  // closed hook. They also end the ad's shows.
  void RegisterEvents(const std::shared_ptr<FullScreenAd>& ad, const FormatTexts& texts,
                      std::function<void()> afterClose = {});
  // Hands every event to the main thread.
  FullScreenAdEvents Delivered(FullScreenAdEvents events);
  BannerEvents Delivered(BannerEvents events);
  // A full-screen ad is up: shown and not yet ended. Nothing is up once the SDK is gone.
  bool FullScreenAdUp();
  // That, or the loading overlay of an interstitial about to come.
  bool ScreenCovered();
  void OpenStorePage(std::string_view path, const std::string& id);

  bool sdk_missing_logged_ = false;
  std::array<int, std::tuple_size_v<RewardReceivers>> rewards_paid_{};
  FullScreenShows shows_;
  // Read by the network's thread in the loaded callback of a banner.
  std::shared_ptr<std::atomic<BannerWish>> banner_wish_ =
      std::make_shared<std::atomic<BannerWish>>(BannerWish::Shown);
};

}  // namespace police
