#pragma once
// A world with the ads SDK stand-in and one ad manager, set up as a start-up scene would have
// it: its own ad-unit ids per slot, a status label, the overlay, the backdrop, the offer panel,
// the rating panel with five stars, and a probe that counts the four event hooks.
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_manager_script.h"
#include "content/reward_receivers.h"
#include "engine/simulated_ads_sdk.h"
#include "tests/support/test_world.h"

namespace police::testing {

// Counts the calls of its operations, and the ones that ran off the main thread.
class AdsProbe : public Behaviour {
 public:
  // Static so that the reward receiver, a function without captures, can find the probe.
  static inline Handle<AdsProbe> Instance;
  // Set by the AdsWorld constructor to the thread that builds the world; frames must be stepped on
  // that same thread for the off-thread count to mean anything.
  static inline std::thread::id mainThread;

  void OnCreation() override { Instance = this; }
  void Loaded() { ++loaded; }
  void FailedToLoad() { ++failed; }
  void Opening() { ++opening; }
  void Closed() { ++closed; }
  void Pay() {
    ++paid;
    if (std::this_thread::get_id() != mainThread) ++paidOffMainThread;
  }
  void PayOther() { ++paidOther; }
  const OperationTable& Operations() const override {
    static const OperationTable table{
        {Bind<&AdsProbe::Loaded>("Loaded"), Bind<&AdsProbe::FailedToLoad>("FailedToLoad"),
         Bind<&AdsProbe::Opening>("Opening"), Bind<&AdsProbe::Closed>("Closed"),
         Bind<&AdsProbe::Pay>("Pay"), Bind<&AdsProbe::PayOther>("PayOther")},
        &Behaviour::Operations()};
    return table;
  }

  int loaded = 0, failed = 0, opening = 0, closed = 0, paid = 0, paidOffMainThread = 0;
  int paidOther = 0;
  // Whether it takes a reward it is handed; one it did not ask for is not counted as paid.
  bool waiting = true;
};

inline std::string BannerUnit(int k) { return "unit/banner-" + std::to_string(k); }
inline std::string InterstitialUnit(int k) { return "unit/interstitial-" + std::to_string(k); }
inline std::string RewardedUnit(int k) { return "unit/rewarded-" + std::to_string(k); }
inline constexpr const char* kRewardedInterstitialUnit = "unit/rewarded-interstitial";
inline constexpr const char* kAppOpenUnit = "unit/app-open";
// The probe's reward indices: "Pay" and "PayOther".
inline constexpr int kProbeReward = 2;
inline constexpr int kOtherProbeReward = 3;

struct AdsWorld {
  explicit AdsWorld(SimulatedAdsSdk::Delivery delivery = SimulatedAdsSdk::Delivery::Lockstep,
                    SceneList scenes = {})
      : tw(std::move(scenes)), sdk(tw.world, delivery) {
    // Static manager state outlives a test within the same process, so it is cleared before this
    // world's manager is added.
    AdsManagerScript::ResetProcessState();
    AdsProbe::mainThread = std::this_thread::get_id();
    tw.world.AddSystem(sdk);
    // The probe must exist before AddManager runs, because that method dereferences it to bind the
    // events.
    probe = &tw.Object("Probe").Add<AdsProbe>();
    ads = &AddManager(tw.Object("AdsManager"));
  }

  AdsManagerScript& AddManager(SceneObject& object) {
    auto& m = object.Add<AdsManagerScript>();
    m.ANDROID_BannerId0 = BannerUnit(0);
    m.ANDROID_BannerId1 = BannerUnit(1);
    m.ANDROID_BannerId2 = BannerUnit(2);
    m.ANDROID_InterstitialId0 = InterstitialUnit(0);
    m.ANDROID_InterstitialId1 = InterstitialUnit(1);
    m.ANDROID_InterstitialId2 = InterstitialUnit(2);
    m.ANDROID_RewardedIdMy0 = RewardedUnit(0);
    m.ANDROID_RewardedIdMy1 = RewardedUnit(1);
    m.ANDROID_RewardedIdMy2 = RewardedUnit(2);
    m.ANDROID_RewardedInterstitialId0 = kRewardedInterstitialUnit;
    m.ANDROID_AppOpenId = kAppOpenUnit;
    m.StoreHost = "https://store.test";
    m.SorvelDeveloperId = "dev-one";
    m.DorvaneDeveloperId = "dev-two";
    m.MoreGamesLink = "https://games.test/more";
    auto inactive = [&](const char* name) -> SceneObject& {
      SceneObject& o = tw.Object(name, &object);
      o.Deactivate();
      return o;
    };
    m.loadingAdvertPanel = inactive("LoadingAdvert");
    m.bannerBack = inactive("BannerBack");
    m.statusText = tw.Object("Status", &object).Add<TextLabel>();
    m.watchAdPanel = inactive("WatchAdPanel");
    m.watchAdPanelText = tw.Object("WatchAdText", &*m.watchAdPanel).Add<TextLabel>();
    m.reviewPanel = inactive("ReviewPanel");
    m.reviewPaneltext = inactive("ReviewText");
    for (int i = 0; i < 5; ++i) m.starImage.push_back(inactive("Star"));
    m.OnAdLoadedEvent.Add(*probe, "Loaded");
    m.OnAdFailedToLoadEvent.Add(*probe, "FailedToLoad");
    m.OnAdOpeningEvent.Add(*probe, "Opening");
    m.OnAdClosedEvent.Add(*probe, "Closed");
    auto probeInstance = []() -> Behaviour* { return AdsProbe::Instance.Get(); };
    auto probeWaiting = [](const Behaviour& b) { return static_cast<const AdsProbe&>(b).waiting; };
    // The game's receivers, with the probe in place of the garage's and the menu's.
    m.rewardReceivers = GameRewardReceivers();
    m.rewardReceivers[kProbeReward] = {"AdsProbe", probeInstance, "Pay", probeWaiting};
    m.rewardReceivers[kOtherProbeReward] = {"AdsProbe", probeInstance, "PayOther", probeWaiting};
    return m;
  }

  // The manager's first frame (its start-up sequence).
  void Start() { tw.Frames(1); }
  void Frames(int n) { tw.Frames(n); }
  void Seconds(double s) { tw.Seconds(s); }

  // Every unit fails to load with `message`.
  void FailAll(const std::string& message = "No fill.") {
    // A fresh script replaces the default one whole, so apart from the failure and its message it
    // has the standard values.
    AdUnitScript script;
    script.fill = AdUnitScript::Fill::Error;
    script.errorMessage = message;
    sdk.DefaultScript(script);
  }
  void Fail(const std::string& unit, const std::string& message = "No fill.") {
    AdUnitScript script;
    script.fill = AdUnitScript::Fill::Error;
    script.errorMessage = message;
    sdk.Script(unit, script);
  }

  // Counts requests, not successes: a load is on record as soon as it is asked for, whatever its
  // answer.
  int LoadsOf(const std::string& unit) const {
    int n = 0;
    for (const auto& l : sdk.Loads()) n += l.adUnitId == unit;
    return n;
  }
  int LoadsOfFormat(const std::string& format) const {
    int n = 0;
    for (const auto& l : sdk.Loads()) n += l.format == format;
    return n;
  }
  int ShowsOf(const std::string& unit) const {
    int n = 0;
    for (const auto& s : sdk.Shows()) n += s.adUnitId == unit;
    return n;
  }
  bool Logged(const std::string& line) const { return tw.log.Contains(line); }
  int CountOf(const std::string& line) const { return tw.log.CountOf(line); }

  // Declared before sdk, whose constructor needs tw.world. Members are destroyed in reverse, so
  // the SDK also goes before the world it refers to.
  TestWorld tw;
  SimulatedAdsSdk sdk;
  // Both pointers refer to components held by objects in tw and are valid only while those objects
  // live.
  AdsProbe* probe = nullptr;
  AdsManagerScript* ads = nullptr;
};

}  // namespace police::testing
