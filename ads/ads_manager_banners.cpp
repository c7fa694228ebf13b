// Banners: three slots that take turns until one delivers. Show, hide and destroy act on the
// slot that delivered last (`bannerNo`), so after a failure cycle they reach the banner on screen
// rather than a failed view left in an earlier slot.
//
// The network shows a view by itself when it loads, also one hidden while it loaded, and the
// rotation makes new views after a hide. So the manager keeps what the game last asked (shown,
// hidden, destroyed) and holds every view it makes to it, from inside the loaded callback on the
// network's thread: the main thread would hear of the load a frame later, with the banner drawn
// over the menu in between.
#include "ads/ads_manager_script.h"
#include "common/ui_helpers.h"
#include "platform/world.h"

namespace police {

namespace {

// Guards the slot helpers below, which send every number other than 0 and 1 to the last slot:
// without this check a `bannerNo` of 7 would act on `bannerView2`.
bool IsSlot(int k) { return k >= 0 && k <= 2; }

BannerSize SdkSize(BannerAdSizes size) {
  switch (size) {
    case BannerAdSizes::StandardBanner_320x50:
      return BannerSize::Standard();
    case BannerAdSizes::LargeBanner_320x100:
      return BannerSize::Large();
    case BannerAdSizes::IABMediumRectangle_300x250:
      return BannerSize::MediumRectangle();
    case BannerAdSizes::IABBanner_468x60:
      return BannerSize::FullSize();
    case BannerAdSizes::Leaderboard_728x90:
      return BannerSize::Leaderboard();
    case BannerAdSizes::SmartBanner:
      return BannerSize::Smart();
  }
  // Reached only by a value outside the listed enumerators, for instance one cast from an integer
  // setting; it falls back to the standard size.
  return BannerSize::Standard();
}

}  // namespace

// Returns the slot itself by reference, so LoadBanner can assign a new view through it.
std::shared_ptr<BannerAdView>& AdsManagerScript::BannerSlot(int k) {
  return k == 0 ? bannerView0 : k == 1 ? bannerView1 : bannerView2;
}

const std::string& AdsManagerScript::BannerId(int k) const {
  return k == 0 ? ANDROID_BannerId0 : k == 1 ? ANDROID_BannerId1 : ANDROID_BannerId2;
}

// The standard request, and the one the failure cycle repeats. It takes size and position from the
// settings and the slot from the static `bannerNo`; with no SDK or a number outside 0..2 it leaves
// the old view untouched.
void AdsManagerScript::RequestBanner() {
  const int k = bannerNo;
  AdsSdk* sdk = Sdk();
  if (!IsSlot(k) || !sdk) return;
  // The old view is destroyed before its pointer is overwritten in LoadBanner; after that nothing
  // here could reach it to take it down.
  if (BannerSlot(k)) BannerSlot(k)->Destroy();
  const std::string id = testAds ? AdsSdk::kTestBannerId : BannerId(k);
  LoadBanner(k, sdk->CreateBanner(id, SdkSize(bannerAdsize), bannerAdPosition), true);
}

void AdsManagerScript::RequestBanner(ScreenPoint custom_BannerSize, ScreenPoint custom_BannerPos) {
  const int k = bannerNo;
  AdsSdk* sdk = Sdk();
  if (!IsSlot(k) || !sdk) return;
  if (BannerSlot(k)) BannerSlot(k)->Destroy();
  // The casts drop the fraction, so a width of 320.9 becomes 320.
  const BannerSize size{static_cast<int>(custom_BannerSize.x),
                        static_cast<int>(custom_BannerSize.y), false};
  LoadBanner(k,
             sdk->CreateBanner(BannerId(k), size, static_cast<int>(custom_BannerPos.x),
                               static_cast<int>(custom_BannerPos.y)),
             false);
}

void AdsManagerScript::RequestBanner(BannerSize BannerSize, BannerPosition BannerPos,
                                     bool /*Hide*/) {
  const int k = bannerNo;
  AdsSdk* sdk = Sdk();
  if (!IsSlot(k) || !sdk) return;
  if (BannerSlot(k)) BannerSlot(k)->Destroy();
  const std::string id = testAds ? AdsSdk::kTestBannerId : BannerId(k);
  LoadBanner(k, sdk->CreateBanner(id, BannerSize, BannerPos), false);
}

void AdsManagerScript::LoadBanner(int k, std::shared_ptr<BannerAdView> view, bool standard) {
  BannerSlot(k) = view;
  // A new request after a destroy makes a banner again; it stays off screen until shown.
  BannerWish expected = BannerWish::Destroyed;
  banner_wish_->compare_exchange_strong(expected, BannerWish::Hidden);
  BannerEvents events;
  const std::weak_ptr<BannerAdView> weak = view;
  events.loaded = [this, standard, weak] {
    PrintStatus("Banner ad loaded.");
    OnAdLoadedEvent.Invoke();
    const BannerWish wish = banner_wish_->load();
    if (wish == BannerWish::Destroyed) {
      if (auto loaded = weak.lock()) loaded->Destroy();
    } else if (standard && wish == BannerWish::Shown && !AdsAreRemoved()) {
      Show(bannerBack, true);
    }
  };
  events.failedToLoad = [this, standard](const AdError& error) {
    PrintStatus("Banner ad failed to load with error: " + error.message);
    OnAdFailedToLoadEvent.Invoke();
    if (!standard) return;
    Show(bannerBack, false);
    if (banner_wish_->load() == BannerWish::Destroyed) return;
    if (IsSlot(bannerNo)) bannerNo = (bannerNo + 1) % 3;
    RequestBanner();
  };
  events.impression = [this] { PrintStatus("Banner ad recorded an impression."); };
  events.click = [this] { PrintStatus("Banner ad recorded a click."); };
  events.opened = [this] {
    PrintStatus("Banner ad opening.");
    OnAdOpeningEvent.Invoke();
  };
  events.closed = [this, standard] {
    PrintStatus("Banner ad closed.");
    OnAdClosedEvent.Invoke();
    if (standard) Show(bannerBack, false);
  };
  events.paid = [this](const PaidValue& value) {
    PrintStatus(PaidLine("Banner ad received a paid event.", value));
  };
  events = Delivered(std::move(events));
  events.loaded = KeepWish(std::move(events.loaded), view);
  view->Events(std::move(events));
  view->Load(CreateAdRequest());
}

std::function<void()> AdsManagerScript::KeepWish(std::function<void()> loaded,
                                                 const std::shared_ptr<BannerAdView>& view) {
  return
      [wish = banner_wish_, weak = std::weak_ptr<BannerAdView>(view), loaded = std::move(loaded)] {
        if (wish->load() != BannerWish::Shown)
          if (auto shown = weak.lock()) shown->Hide();
        loaded();
      };
}

// Lends a raw pointer that the slot goes on owning; use it at once, since the next request for
// that slot replaces the view. Null for an empty slot or a number outside 0..2.
BannerAdView* AdsManagerScript::BannerOnShow() {
  return IsSlot(bannerNo) ? BannerSlot(bannerNo).get() : nullptr;
}

void AdsManagerScript::ShowBannerAd() {
  if (AdsAreRemoved()) return;
  banner_wish_->store(BannerWish::Shown);
  Log("Banner Hidden");
  if (BannerAdView* view = BannerOnShow()) view->Show();
  Show(bannerBack, false);
}

void AdsManagerScript::HideBannerAd() {
  banner_wish_->store(BannerWish::Hidden);
  Show(bannerBack, false);
  Log("Banner Hidden");
  if (BannerAdView* view = BannerOnShow()) view->Hide();
}

void AdsManagerScript::DestroyBannerAd() {
  banner_wish_->store(BannerWish::Destroyed);
  Show(bannerBack, false);
  if (BannerAdView* view = BannerOnShow()) view->Destroy();
}

}  // namespace police
