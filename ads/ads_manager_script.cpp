/*
 * Starts the ads and holds the plumbing the ad formats share. OnCreation keeps the first manager,
 * and OnFirstFrame then fills the slots, setting a static slot number before each request because
 * the request methods read their slot from it. The answer to a full-screen load goes through
 * Arrived, and an ad that came is passed to RegisterEvents. Its handlers go through Delivered,
 * which also keeps `full_screen_up_` current; FullScreenAdUp reads that count to hold back an
 * app-open ad.
 */
#include "ads/ads_manager_script.h"

#include "platform/world.h"

namespace police {

// Resets only the statics, which outlive any one manager; the slots and counters inside an
// existing manager stay as they are.
void AdsManagerScript::ResetProcessState() {
  Instance.Reset();
  intersNo = 0;
  bannerNo = 0;
  rewardBasedVideoNo = 0;
  openAdCounter = 0;
}

// The first manager claims `Instance` and survives scene loads. A later one returns before
// touching `Instance`, so the pointer goes on naming the first.
void AdsManagerScript::OnCreation() {
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

// Without an SDK only the sleep setting takes effect. Removed ads skip the interstitials, the
// app-open ad and the banner, but the rewarded videos still load.
void AdsManagerScript::OnFirstFrame() {
  World& world = GetWorld();
  world.App().SleepTimeout(kSleepNever);
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  sdk->PauseAppDuringFullScreenAds(true);
  NpaValue = world.Prefs().GetInt(kNpaKey, 1);
  // The completion callback is empty: the requests below are issued without waiting for it.
  sdk->Initialize([] {});
  sdk->OnAppStateChanged(OnMainThread([this](AppState state) { OnAppStateChanged(state); }));
  if (!AdsAreRemoved()) {
    for (int k = 0; k < 3; ++k) {
      // The request takes its slot from this static, so it is set on each pass; the loop leaves it
      // at 2.
      intersNo = k;
      RequestInterstitial(false);
    }
    RequestAndLoadAppOpenAd();
  }
  if (loadBannerInStart && !AdsAreRemoved()) RequestBanner();
  for (int k = 0; k < 3; ++k) {
    rewardBasedVideoNo = k;
    RequestRewardedVideo();
  }
}

// Looks the SDK up on every call and may return null, which callers must check. The flag keeps the
// error to one line per manager, although every request comes through here.
AdsSdk* AdsManagerScript::Sdk() {
  AdsSdk* sdk = GetWorld().FindSystem<AdsSdk>();
  if (!sdk && !sdk_missing_logged_) {
    sdk_missing_logged_ = true;
    GetWorld().GetLog().Error("AdsManagerScript: this world has no ads SDK; ads stay off");
  }
  return sdk;
}

MainThreadExecutor& AdsManagerScript::Executor() { return GetWorld().MainThread(); }

// Only the exact text "Done" turns ads off. It is read afresh each time, so a change takes effect
// at the next check.
bool AdsManagerScript::AdsAreRemoved() const {
  return GetWorld().Prefs().GetString(kAdsAreRemovedKey, "") == "Done";
}

void AdsManagerScript::Log(const std::string& line) { GetWorld().GetLog().Info(line); }

// Logs at once but sets the label from posted work. The manager may be gone by the time that runs,
// so the lambda holds a handle and checks it.
void AdsManagerScript::PrintStatus(const std::string& message) {
  Log(message);
  GetWorld().MainThread().Post([self = Handle<AdsManagerScript>(this), message] {
    if (!self) return;
    if (TextLabel* label = self->statusText.Get()) label->Text(message);
  });
}

AdRequest AdsManagerScript::CreateAdRequest() const {
  AdRequest request;
  request.AddKeyword(RequestKeyword);
  // Personalised ads only for a player who accepted the privacy popup.
  const PreferenceStore& prefs = GetWorld().Prefs();
  // True unless the key is stored with the value 1: a missing key and a stored 0 both give
  // non-personalised requests. The preference is read per request, so `NpaValue` from start-up
  // plays no part.
  request.nonPersonalised = !(prefs.HasKey(kNpaKey) && prefs.GetInt(kNpaKey, 0) == 1);
  return request;
}

std::string AdsManagerScript::PaidLine(std::string_view what, const PaidValue& value) {
  return std::string(what) + " (currency: " + value.currencyCode +
         ", value: " + std::to_string(value.value);
}

void AdsManagerScript::OneParamAnalyticsFunc(const std::string&, const std::string&,
                                             const std::string&) {}
void AdsManagerScript::TwoParamAnalyticsFunc(const std::string&, const std::string&,
                                             const std::string&, const std::string&,
                                             const std::string&) {}
void AdsManagerScript::ThreeParamAnalyticsFunc(const std::string&, const std::string&,
                                               const std::string&, const std::string&,
                                               const std::string&, const std::string&,
                                               const std::string&) {}

void AdsManagerScript::Report(const FormatTexts& texts, const std::string& line) {
  if (texts.statusLine) {
    PrintStatus(line);
  } else {
    Log(line);
  }
}

// An error decides the outcome even if an ad came with it, and no ad without an error also counts
// as a failure. True therefore means `ad` is not null, which the load handlers rely on when they
// dereference it.
bool AdsManagerScript::Arrived(const FormatTexts& texts, const std::shared_ptr<FullScreenAd>& ad,
                               const std::optional<AdError>& error) {
  const std::string name = texts.ad;
  if (error) {
    Report(texts, name + " failed to load with error: " + error->message);
    return false;
  }
  if (!ad) {
    Report(texts, name + " failed to load.");
    return false;
  }
  Report(texts, texts.loaded);
  return true;
}

// The handlers copy `texts` and `name` because they run long after this call. The copied struct
// still holds bare pointers, so its texts must be string literals or live as long. Log lines are
// joined from parts: "Interstitial ad " and "opening." give "Interstitial ad opening."
void AdsManagerScript::RegisterEvents(FullScreenAd& ad, const FormatTexts& texts,
                                      std::function<void()> afterClose) {
  const std::string name = std::string(texts.ad) + " ";
  FullScreenAdEvents events;
  events.opened = [this, texts, name] {
    Report(texts, name + texts.opened);
    OnAdOpeningEvent.Invoke();
  };
  events.closed = [this, texts, name, afterClose] {
    Report(texts, name + "closed.");
    OnAdClosedEvent.Invoke();
    // Runs after the closed listeners, so they have all been told before a reload begins.
    if (afterClose) afterClose();
  };
  events.impression = [this, texts, name] { Report(texts, name + "recorded an impression."); };
  events.click = [this, texts, name] { Report(texts, name + "recorded a click."); };
  events.failedToShow = [this, texts, name](const AdError& e) {
    Report(texts, name + "failed to show with error: " + e.message);
  };
  events.paid = [this, texts, name](const PaidValue& value) {
    Report(texts, PaidLine(name + "received a paid event.", value));
  };
  ad.Events(Delivered(std::move(events)));
}

// The order of wrapping matters: the counting goes inside and the hand-off outside, so
// `full_screen_up_` changes only on the main thread and needs no lock.
FullScreenAdEvents AdsManagerScript::Delivered(FullScreenAdEvents events) {
  // Moved out first, because the new lambdas take the place of the fields they call.
  auto opened = std::move(events.opened);
  auto closed = std::move(events.closed);
  events.opened = [this, opened] {
    ++full_screen_up_;
    if (opened) opened();
  };
  events.closed = [this, closed] {
    // A close without a matching open must not push the count below 0, or the next ad to open
    // would bring it only to 0 and go unnoticed.
    if (full_screen_up_ > 0) --full_screen_up_;
    if (closed) closed();
  };
  // Handlers that were not set stay empty instead of becoming wrappers around nothing.
  OnMainThreadIfSet(events.opened);
  OnMainThreadIfSet(events.closed);
  OnMainThreadIfSet(events.failedToShow);
  OnMainThreadIfSet(events.impression);
  OnMainThreadIfSet(events.click);
  OnMainThreadIfSet(events.paid);
  return events;
}

BannerEvents AdsManagerScript::Delivered(BannerEvents events) {
  OnMainThreadIfSet(events.loaded);
  OnMainThreadIfSet(events.failedToLoad);
  OnMainThreadIfSet(events.impression);
  OnMainThreadIfSet(events.click);
  OnMainThreadIfSet(events.opened);
  OnMainThreadIfSet(events.closed);
  OnMainThreadIfSet(events.paid);
  return events;
}

// The loading panel counts too: it covers the two seconds before an interstitial is shown, when
// the opened event has not yet raised the count.
bool AdsManagerScript::FullScreenAdUp() const {
  const SceneObject* panel = loadingAdvertPanel.Get();
  return full_screen_up_ > 0 || (panel && panel->IsActiveInHierarchy());
}

// Maps operation names to methods, with the base class's table as the fallback link. RequestBanner
// has three overloads, so the cast is needed to pick the one without arguments.
const OperationTable& AdsManagerScript::Operations() const {
  using Self = AdsManagerScript;
  // Built once, on the first call, and shared by all managers; it can be, since it holds member
  // pointers and no object.
  static const OperationTable table{
      {Bind<static_cast<void (Self::*)()>(&Self::RequestBanner)>("RequestBanner"),
       Bind<&Self::ShowBannerAd>("ShowBannerAd"),
       Bind<&Self::HideBannerAd>("HideBannerAd"),
       Bind<&Self::DestroyBannerAd>("DestroyBannerAd"),
       Bind<&Self::RequestInterstitial>("RequestInterstitial"),
       Bind<&Self::ShowInterstitial>("ShowInterstitial"),
       Bind<&Self::RequestRewardedVideo>("RequestRewardedVideo"),
       Bind<&Self::ShowRewardBasedVideo>("ShowRewardBasedVideo"),
       Bind<&Self::GiveReward>("GiveReward"),
       Bind<&Self::WatchAd>("WatchAd"),
       Bind<&Self::WatchAdPanelFunc>("WatchAdPanelFunc"),
       Bind<&Self::RequestRewardedInterstitialVideo>("RequestRewardedInterstitialVideo"),
       Bind<&Self::CongratesPanelCrossBtnFunc>("CongratesPanelCrossBtnFunc"),
       Bind<&Self::AdNotAvailableCrossBtnFunc>("AdNotAvailableCrossBtnFunc"),
       Bind<&Self::RequestAndLoadAppOpenAd>("RequestAndLoadAppOpenAd"),
       Bind<&Self::DestroyAppOpenAd>("DestroyAppOpenAd"),
       Bind<&Self::BannerRequest_AppOpenShow>("BannerRequest_AppOpenShow"),
       Bind<&Self::ShowTheReview>("ShowTheReview"),
       Bind<&Self::Stars>("Stars"),
       Bind<&Self::RateUs>("RateUs"),
       Bind<&Self::MoreGames>("MoreGames"),
       Bind<&Self::MusicOnOff>("MusicOnOff")},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
