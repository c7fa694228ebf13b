// Interstitials: three slots loaded at start-up; a show picks the first ready slot, covers the
// screen for 2 s of real time, shows the ad and reloads the slot 3 s later. An interstitial due
// while another full-screen ad is up is skipped.
#include <string>

#include "ads/ads_manager_script.h"
#include "platform/world.h"

namespace police {

std::shared_ptr<FullScreenAd>& AdsManagerScript::InterstitialSlot(int k) {
  return k == 0 ? interstitial0 : k == 1 ? interstitial1 : interstitial2;
}

void AdsManagerScript::RequestInterstitial(bool /*showInstantly*/) {
  const int k = intersNo;
  if (k < 0 || k > 2) return;
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  Log("<color=red>Request: </color> " + std::to_string(k));
  // The handle keeps the destroyed ad until a new one loads.
  if (InterstitialSlot(k)) InterstitialSlot(k)->Destroy();
  const std::string& id = k == 0   ? ANDROID_InterstitialId0
                          : k == 1 ? ANDROID_InterstitialId1
                                   : ANDROID_InterstitialId2;
  sdk->Load(FullScreenFormat::Interstitial, id, CreateAdRequest(),
            OnMainThread([this, k](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
              OnInterstitialLoaded(k, std::move(ad), std::move(error));
            }));
}

void AdsManagerScript::OnInterstitialLoaded(int k, std::shared_ptr<FullScreenAd> ad,
                                            std::optional<AdError> error) {
  static constexpr FormatTexts kTexts{"Interstitial ad", "opening.", "Interstitial ad loaded.",
                                      true};
  if (!Arrived(kTexts, ad, error)) return;
  InterstitialSlot(k) = ad;
  RegisterEvents(ad, kTexts);
}

void AdsManagerScript::ShowInterstitial() {
  if (AdsAreRemoved()) return;
  // One full-screen ad at a time: an interstitial due while another ad is up is skipped, not
  // kept for later, so the player does not meet a second advert as the first one closes.
  if (FullScreenAdUp()) {
    Log("Interstitial ad not shown: another full-screen ad is up.");
    return;
  }
  for (int k = 0; k < 3; ++k) {
    const std::shared_ptr<FullScreenAd>& ad = InterstitialSlot(k);
    if (ad && ad->CanShowAd()) {
      StartTask(Wait_advert(k));
      Log("<color=red>Show: </color> " + std::to_string(k));
      return;
    }
  }
  RequestInterstitial(false);
}

Task AdsManagerScript::Wait_advert(int k) {
  if (SceneObject* panel = loadingAdvertPanel.Get()) panel->Activate();
  co_await RealSeconds(2.0);
  if (const std::shared_ptr<FullScreenAd> ad = InterstitialSlot(k))
    ShowFullScreen(ad, "Interstitial ad", 0);
  co_await RealSeconds(1.0);
  if (SceneObject* panel = loadingAdvertPanel.Get()) panel->Deactivate();
  co_await RealSeconds(2.0);
  intersNo = k;
  RequestInterstitial(false);
}

}  // namespace police
