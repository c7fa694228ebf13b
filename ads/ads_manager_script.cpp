/*
 * Starts the ads SDK, requests the first ads and holds the machinery that the ad formats share. A
 * full-screen load result passes through Arrived, is stored by its format's code and then gets its
 * handlers from RegisterEvents. Showing goes through ShowFullScreen, which records the show in
 * shows_ before calling the SDK, and the SDK's later events end that record. That shared record is
 * what keeps two full-screen ads from overlapping. SDK callbacks return through the main-thread
 * hand-off, so this state needs no lock.
 */
#include "ads/ads_manager_script.h"

#include "common/game_names.h"
#include "platform/world.h"

namespace police {

// Static members outlive any one manager, so without this a second world in the same process would
// start with the slot indices the first one left.
void AdsManagerScript::ResetProcessState() {
  Instance.Reset();
  intersNo = 0;
  bannerNo = 0;
  rewardBasedVideoNo = 0;
  openAdCounter = 0;
}

// The first manager claims Instance and outlives scene changes. A later one removes its own object
// and leaves Instance alone, so loaded ads and open shows stay with the first.
void AdsManagerScript::OnCreation() {
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

void AdsManagerScript::OnFirstFrame() {
  World& world = GetWorld();
  world.App().SleepTimeout(kSleepNever);
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  sdk->PauseAppDuringFullScreenAds(true);
  NpaValue = world.Prefs().GetInt(prefs_key::kNpa, 1);
  // The completion callback is empty: the requests below are issued at once, without waiting for
  // initialisation to finish.
  sdk->Initialize([] {});
  sdk->OnAppStateChanged(OnMainThread([this](AppState state) { OnAppStateChanged(state); }));
  if (!AdsAreRemoved()) {
    // RequestInterstitial takes its slot from the static index, not from its argument, so the
    // index is set before each call.
    for (int k = 0; k < 3; ++k) {
      intersNo = k;
      RequestInterstitial(false);
    }
    RequestAndLoadAppOpenAd();
  }
  if (loadBannerInStart && !AdsAreRemoved()) RequestBanner();
  // Rewarded videos are requested even when ads are removed, as the player chooses to watch them.
  // The loop leaves the index at 2, so a show that finds nothing ready asks for slot 2 again until
  // another slot has been shown.
  for (int k = 0; k < 3; ++k) {
    rewardBasedVideoNo = k;
    RequestRewardedVideo();
  }
}

// Returns null in a world without the SDK, and callers must test for it. The lookup is repeated on
// each request, so the flag limits the error to one line per manager.
AdsSdk* AdsManagerScript::Sdk() {
  AdsSdk* sdk = GetWorld().FindSystem<AdsSdk>();
  if (!sdk && !sdk_missing_logged_) {
    sdk_missing_logged_ = true;
    GetWorld().GetLog().Error("AdsManagerScript: this world has no ads SDK; ads stay off");
  }
  return sdk;
}

MainThreadExecutor& AdsManagerScript::Executor() { return GetWorld().MainThread(); }

bool AdsManagerScript::AdsAreRemoved() const {
  return GetWorld().Prefs().GetString(prefs_key::kAdsAreRemoved, "") == "Done";
}

void AdsManagerScript::Log(const std::string& line) { GetWorld().GetLog().Info(line); }

void AdsManagerScript::PrintStatus(const std::string& message) {
  Log(message);
  // The label is written in a later main-thread task, so the message is copied and the handle is
  // tested in case the manager has gone by then.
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
  // A stored 1 gives personalised ads; a stored 0 or no stored choice gives non-personalised ones.
  // The preference is read for each request, so a changed choice applies from the next load.
  request.nonPersonalised =
      !(prefs.HasKey(prefs_key::kNpa) && prefs.GetInt(prefs_key::kNpa, 0) == 1);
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

// PrintStatus logs too, so either branch writes the line to the log exactly once.
void AdsManagerScript::Report(const FormatTexts& texts, const std::string& line) {
  if (texts.statusLine) {
    PrintStatus(line);
  } else {
    Log(line);
  }
}

// An error counts as failure even if an ad came with it, and so does a result with neither.
// Callers store the ad only after true, so a failed load leaves the slot as it was.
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

void AdsManagerScript::RegisterEvents(const std::shared_ptr<FullScreenAd>& ad,
                                      const FormatTexts& texts, std::function<void()> afterClose) {
  const std::string name = std::string(texts.ad) + " ";
  // The ad holds these handlers, so a shared pointer inside them would form a cycle and the ad
  // would never be freed.
  const std::weak_ptr<FullScreenAd> weak = ad;
  FullScreenAdEvents events;
  events.opened = [this, texts, name, weak] {
    shows_.Opened(weak.lock().get());
    Report(texts, name + texts.opened);
    OnAdOpeningEvent.Invoke();
  };
  events.closed = [this, texts, name, weak, afterClose] {
    // The show is ended before the hook and afterClose run, so a listener that shows another ad
    // from OnAdClosedEvent is not refused on account of this one.
    shows_.Closed(weak.lock().get());
    Report(texts, name + "closed.");
    OnAdClosedEvent.Invoke();
    if (afterClose) afterClose();
  };
  events.impression = [this, texts, name] { Report(texts, name + "recorded an impression."); };
  events.click = [this, texts, name] { Report(texts, name + "recorded a click."); };
  // A failed show ends the record as well, or later ads would be refused. It does not run
  // afterClose, so no reload starts from here.
  events.failedToShow = [this, texts, name, weak](const AdError& e) {
    shows_.FailedToShow(weak.lock().get());
    Report(texts, name + "failed to show with error: " + e.message);
  };
  events.paid = [this, texts, name](const PaidValue& value) {
    Report(texts, PaidLine(name + "received a paid event.", value));
  };
  ad->Events(Delivered(std::move(events)));
}

// Handlers that were never set stay empty instead of becoming wrappers around nothing.
FullScreenAdEvents AdsManagerScript::Delivered(FullScreenAdEvents events) {
  OnMainThreadIfSet(events.opened);
  OnMainThreadIfSet(events.closed);
  OnMainThreadIfSet(events.failedToShow);
  OnMainThreadIfSet(events.impression);
  OnMainThreadIfSet(events.click);
  OnMainThreadIfSet(events.paid);
  return events;
}

// LoadBanner puts KeepWish around the loaded handler after this step, which leaves the hide on the
// network's thread while the rest waits for the main thread.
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

// A show left open when the SDK went away would otherwise count as up for good and block every
// later full-screen ad.
bool AdsManagerScript::FullScreenAdUp() {
  // An SDK that is gone delivers no more ends.
  if (!GetWorld().FindSystem<AdsSdk>()) shows_.EndAll();
  return shows_.AnyUp();
}

// During the two seconds before an interstitial no show is recorded yet, so the panel is what
// holds back an app-open ad. ShowFullScreen tests FullScreenAdUp instead; with this test the
// interstitial would be blocked by its own panel.
bool AdsManagerScript::ScreenCovered() {
  const SceneObject* panel = loadingAdvertPanel.Get();
  return FullScreenAdUp() || (panel && panel->IsActiveInHierarchy());
}

// The ad must not be null. Receiver 0 is for ads that pay nothing. True means the SDK was asked to
// show the ad; a failure to show is reported later through its event.
bool AdsManagerScript::ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, const char* what,
                                      int receiver) {
  if (FullScreenAdUp()) {
    Log(std::string(what) + " not shown: another full-screen ad is up.");
    return false;
  }
  // Recorded before Show, because the opened event is handled only on a later frame and a second
  // ad could slip in between.
  std::shared_ptr<AdShow> show = shows_.Start(ad, receiver);
  if (ad->Format() == FullScreenFormat::Rewarded ||
      ad->Format() == FullScreenFormat::RewardedInterstitial) {
    ad->Show(EarnedRewardHandler(std::move(show)));
  } else {
    ad->Show();
  }
  return true;
}

const OperationTable& AdsManagerScript::Operations() const {
  using Self = AdsManagerScript;
  // Built on the first call and shared by all managers, so it holds methods and no object state.
  // RequestBanner is overloaded, and the cast picks the version without arguments.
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
