#pragma once
// The ads SDK stand-in: scriptable per ad unit, with a thread of its own.
//
// Game calls (loads, shows, destroys) are stamped with the engine's real clock and queued for
// the SDK thread, which schedules what they lead to: a load result after the unit's latency,
// the events of a show at their offsets. The SDK thread makes every callback.
//
// Lockstep (the default) keeps a play deterministic: the thread only runs inside the frame's
// input step, while the main thread waits for it, and fires everything due by the frame's real
// time in time order, ties in the order they were scheduled. Whatever game code posts from those
// callbacks to the main-thread executor therefore runs at the start of the next frame, the same
// on every run. Free-running lets the thread fire its schedule at once, in order, while the main
// thread goes on; only the stress test uses it.
//
// A load made while the application reports no network fails inside the call, on the caller's
// thread, as SDKs do when they cannot reach the network at all.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/world.h"

namespace police {

class SimulatedBanner;

enum class AdEvent { Opened, Impression, Click, Paid, Earned, Closed, FailedToShow };

// One event of a show, `after` real seconds after the show call.
struct ShowStep {
  double after = 0;
  AdEvent event = AdEvent::Opened;
};

struct AdUnitScript {
  enum class Fill { Ad, Error, NoAd };
  Fill fill = Fill::Ad;
  std::string errorMessage = "No fill.";
  // Real seconds from the request to its result.
  double latency = 1.0;
  // What a show does; empty: the format's usual show (see UsualShow).
  std::vector<ShowStep> show;
  std::string showError = "The ad could not be shown.";
  AdReward reward{"coins", 1};
  PaidValue paid{"USD", 12000};
};

// What the stand-in was asked to do, for tests and the program's report.
struct AdLoadRecord {
  std::string format;  // "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open"
  std::string adUnitId;
  AdRequest request;
  BannerSize size;
};

struct AdShowRecord {
  std::string format;
  std::string adUnitId;
};

// A full-screen advert on screen, as the stand-in draws it.
struct FullScreenAdView {
  std::string format;
  std::string adUnitId;
  // The real time at which its show is scripted to close; infinity when it is not.
  double closesAt = 0;
};

class SimulatedAdsSdk final : public EngineSystem, public AdsSdk {
 public:
  enum class Delivery { Lockstep, FreeRunning };

  // Add it with world.AddSystem; it takes itself out of the world when destroyed.
  explicit SimulatedAdsSdk(World& world, Delivery delivery = Delivery::Lockstep);
  ~SimulatedAdsSdk() override;
  SimulatedAdsSdk(const SimulatedAdsSdk&) = delete;
  SimulatedAdsSdk& operator=(const SimulatedAdsSdk&) = delete;

  // Scripting. A script applies to the requests and shows made after it is set: a load takes its
  // fill and latency, a show what the show does.
  void Script(const std::string& adUnitId, AdUnitScript script);
  void DefaultScript(AdUnitScript script);
  static std::vector<ShowStep> UsualShow(FullScreenFormat format, double seconds = 5.0);

  // The app goes to the background or comes back; the notifier tells its handler.
  void SendAppState(AppState state);

  // Records.
  std::vector<AdLoadRecord> Loads() const;
  std::vector<AdShowRecord> Shows() const;
  std::size_t ShowCount() const;
  // Ads that came on screen, by format name: full-screen ads that opened, and each time a banner
  // view appeared (on loading, unless its loaded callback hid it at once, or shown again after
  // a hide).
  std::map<std::string, int> ShownByFormat() const;
  // Loads answered without an ad (an error, no fill, or no network).
  int FailedLoads() const;
  // Ad-unit ids of the banner views on screen, in creation order.
  std::vector<std::string> BannersOnScreen() const;
  // A full-screen ad has opened and not yet ended: closed, failed to show, or freed.
  bool FullScreenAdOnScreen() const;
  // How many are, stacked one over another.
  int FullScreenAdsOnScreen() const;
  // Those on screen, the last opened last.
  std::vector<FullScreenAdView> FullScreenAdsShowing() const;
  bool Initialised() const;
  bool PausesAppDuringFullScreenAds() const;
  // Runs the SDK thread until nothing more is due at `realNow` (lockstep only).
  void Tick(double realNow);
  // Free-running: waits until the SDK thread has fired everything scheduled so far.
  void Drain();

  // AdsSdk.
  void Initialize(std::function<void()> completed) override;
  void PauseAppDuringFullScreenAds(bool pause) override;
  std::shared_ptr<BannerAdView> CreateBanner(std::string adUnitId, BannerSize size,
                                             BannerPosition position) override;
  std::shared_ptr<BannerAdView> CreateBanner(std::string adUnitId, BannerSize size, int x,
                                             int y) override;
  void Load(FullScreenFormat format, std::string adUnitId, const AdRequest& request,
            FullScreenLoaded loaded) override;
  void LoadAppOpen(std::string adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   FullScreenLoaded loaded) override;
  void OnAppStateChanged(std::function<void(AppState)> handler) override;
  MainThreadExecutor& MainThread() override { return world_.MainThread(); }

  // EngineSystem: the frame's hand-over point.
  void DeliverInput() override;

  struct Core;

 private:
  World& world_;
  std::shared_ptr<Core> core_;
  std::vector<std::weak_ptr<SimulatedBanner>> banners_;
  std::thread thread_;
};

const char* FormatName(FullScreenFormat format);

}  // namespace police
