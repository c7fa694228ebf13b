#pragma once
// The mobile ads SDK as game code reaches it: GetWorld().FindSystem<AdsSdk>().
//
// Like the networks' own SDKs it does its work on a thread of its own and calls back from
// there: load results, ad events, earned rewards and app-state changes may arrive on any
// thread. Game code hands each callback to the main thread before it touches the scene (see
// MainThread()). Calls into the SDK and into its ad objects may be made from the main thread
// at any time, and a banner view may be hidden from inside its own loaded callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/main_thread.h"

namespace police {

struct AdError {
  std::string message;
};

// What an ad earned the network, as it reports it: a currency code and an integer value.
struct PaidValue {
  std::string currencyCode;
  std::int64_t value = 0;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

// One ad request: keywords and the consent flag for non-personalised ads.
struct AdRequest {
  std::vector<std::string> keywords;
  bool nonPersonalised = false;

  AdRequest& AddKeyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
  }
};

struct BannerSize {
  int width = 0;
  int height = 0;
  // Fills the screen's width at a height chosen for the device.
  bool smart = false;

  static BannerSize Standard() { return {320, 50, false}; }
  static BannerSize Large() { return {320, 100, false}; }
  static BannerSize MediumRectangle() { return {300, 250, false}; }
  static BannerSize FullSize() { return {468, 60, false}; }
  static BannerSize Leaderboard() { return {728, 90, false}; }
  static BannerSize Smart() { return {0, 0, true}; }
  bool operator==(const BannerSize&) const = default;
};

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };

enum class AppState { Foreground, Background };
inline const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

// Events of an ad on screen. Any may be empty.
struct FullScreenAdEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failedToShow;
  std::function<void()> impression;
  std::function<void()> click;
  std::function<void(const PaidValue&)> paid;
};

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void()> impression;
  std::function<void()> click;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const PaidValue&)> paid;
};

enum class FullScreenFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// A loaded interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual FullScreenFormat Format() const = 0;
  virtual const std::string& AdUnitId() const = 0;
  // False once the ad was shown or destroyed.
  virtual bool CanShowAd() const = 0;
  // Replaces the handlers; events of a show already running reach the new ones.
  virtual void Events(FullScreenAdEvents events) = 0;
  // `earned` is told of the reward of a rewarded format; the others ignore it. Showing an ad
  // that cannot be shown reports a failure to show.
  virtual void Show(std::function<void(const AdReward&)> earned = {}) = 0;
  // A show already running still delivers its events.
  virtual void Destroy() = 0;
};

class BannerAdView {
 public:
  virtual ~BannerAdView() = default;
  virtual const std::string& AdUnitId() const = 0;
  virtual void Events(BannerEvents events) = 0;
  // A view shows itself when it loads, also after a Hide made while it loaded.
  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

using FullScreenLoaded =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdsSdk {
 public:
  // Our own test ad-unit ids; they always fill.
  static constexpr const char* kTestBannerId = "test-unit/banner";
  static constexpr const char* kTestRewardedId = "test-unit/rewarded";

  virtual ~AdsSdk() = default;

  virtual void Initialize(std::function<void()> completed) = 0;
  // On iOS, pause the app while a full-screen ad covers it.
  virtual void PauseAppDuringFullScreenAds(bool pause) = 0;

  virtual std::shared_ptr<BannerAdView> CreateBanner(std::string adUnitId, BannerSize size,
                                                     BannerPosition position) = 0;
  virtual std::shared_ptr<BannerAdView> CreateBanner(std::string adUnitId, BannerSize size, int x,
                                                     int y) = 0;
  // `loaded` gets the ad, or no ad and (usually) an error.
  virtual void Load(FullScreenFormat format, std::string adUnitId, const AdRequest& request,
                    FullScreenLoaded loaded) = 0;
  virtual void LoadAppOpen(std::string adUnitId, ScreenOrientation orientation,
                           const AdRequest& request, FullScreenLoaded loaded) = 0;

  // The app-state notifier: one handler, told of every move to the foreground or background.
  virtual void OnAppStateChanged(std::function<void(AppState)> handler) = 0;

  // The main-thread executor: actions posted from any thread run on the main thread at the
  // start of the next frame.
  virtual MainThreadExecutor& MainThread() = 0;
};

}  // namespace police
