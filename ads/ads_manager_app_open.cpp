// App-open ads: one held ad, valid for 4 hours from its load on the local clock, shown when the
// player returns to the game while it is valid and no other full-screen ad is up.
#include "ads/ads_manager_script.h"

#include <limits>

#include "common/game_names.h"
#include "platform/world.h"

namespace police {

void AdsManagerScript::RequestAndLoadAppOpenAd() {
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  PrintStatus("Requesting App Open ad.");
  if (appOpenAd) DestroyAppOpenAd();
  auto loaded = [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    static constexpr FormatTexts kTexts{"App open ad", "opened.",
                                        "AppOpenadloadedPleasebackgroundtheappandreturn", true};
    if (!Arrived(kTexts, ad, error)) return;
    appOpenAd = ad;
    // A clock near the end of the tick range must not wrap the window round to the past.
    const Ticks now = GetWorld().Clock().Now();
    constexpr Ticks kLastTick = std::numeric_limits<Ticks>::max();
    appOpenExpireTime = now > kLastTick - APPOPEN_TIMEOUT ? kLastTick : now + APPOPEN_TIMEOUT;
    RegisterEvents(ad, kTexts, [this] { RequestAndLoadAppOpenAd(); });
  };
  sdk->LoadAppOpen(ANDROID_AppOpenId, GetWorld().App().Orientation(), CreateAdRequest(),
                   OnMainThread(std::move(loaded)));
}

bool AdsManagerScript::IsAppOpenAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd() && GetWorld().Clock().Now() < appOpenExpireTime;
}

void AdsManagerScript::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  appOpenAd.reset();
}

void AdsManagerScript::OnAppStateChanged(AppState state) {
  Log(std::string("App State is ") + AppStateName(state));
  GetWorld().MainThread().Post([self = Handle<AdsManagerScript>(this), state] {
    if (!self || state != AppState::Foreground) return;
    if (openAdCounter == 1) self->Log("Stop background playing ad");
    if (!self->AdsAreRemoved() && self->IsAppOpenAdAvailable() && !self->ScreenCovered())
      self->ShowFullScreen(self->appOpenAd, "App open ad", 0);
  });
}

void AdsManagerScript::BannerRequest_AppOpenShow() {
  if (GetWorld().Prefs().GetInt(prefs_key::kRemoveAds, 0) != 0) return;
  if (openAdCounter != 0) return;
  openAdCounter = 1;
  RequestBanner();
}

}  // namespace police
