// The rating prompt, offered on every second call while no high rating is stored, and the store
// links.
#include "ads/ads_manager_script.h"
#include "common/game_names.h"
#include "platform/world.h"

namespace police {

namespace {
constexpr int kStars = 5;
}  // namespace

// With the counter at 0, the first call makes it 1 and returns; the second makes it 2, goes on and
// sets it back to 0. A stored rating of 4 or more returns before that reset, so the prompt stays
// away while that rating is kept.
void AdsManagerScript::ShowTheReview() {
  ++reviewCounter;
  if (reviewCounter < 2) return;
  if (GetWorld().Prefs().GetInt(prefs_key::kReviewStars, 0) > 3) return;
  reviewCounter = 0;
  SceneObject* panel = reviewPanel.Get();
  // The counter is already back at 0 here, so an offline call uses up its turn and the next prompt
  // is again two calls away.
  if (GetWorld().App().Reachability() == NetworkReachability::NotReachable) {
    if (panel) panel->Deactivate();
    return;
  }
  if (panel) panel->Activate();
  // Stars lit by an earlier rating are darkened again. The index is unchecked, so starImage must
  // hold at least kStars entries.
  for (int i = 0; i < kStars; ++i)
    if (SceneObject* star = starImage[static_cast<std::size_t>(i)].Get()) star->Deactivate();
}

// A rating of 3 lights three stars and closes the panel after a second, but is not stored, so the
// prompt can come back.
void AdsManagerScript::Stars(int star) {
  if (SceneObject* text = reviewPaneltext.Get()) text->Activate();
  if (star >= 1 && star <= kStars)
    for (int i = 0; i < star; ++i)
      if (SceneObject* lit = starImage[static_cast<std::size_t>(i)].Get()) lit->Activate();
  if (star >= 1 && star <= 3) {
    StartTask(CancelRate());
    return;
  }
  if (star >= 4 && star <= kStars) StartTask(OkThanks());
  if (star >= 4) GetWorld().Prefs().SetInt(prefs_key::kReviewStars, star);
}

Task AdsManagerScript::CancelRate() {
  co_await RealSeconds(1.0);
  if (SceneObject* panel = reviewPanel.Get()) panel->Deactivate();
}

Task AdsManagerScript::OkThanks() {
  co_await RealSeconds(1.0);
  if (SceneObject* panel = reviewPanel.Get()) panel->Deactivate();
  RateUs();
}

void AdsManagerScript::OpenStorePage(std::string_view path, const std::string& id) {
  GetWorld().App().OpenUrl(StoreHost + std::string(path) + "?id=" + id);
}

void AdsManagerScript::RateUs() {
  OpenStorePage("/store/apps/details", GetWorld().App().PackageId());
}

void AdsManagerScript::MoreGames() {
  if (isSorvel) {
    OpenStorePage("/store/apps/developer", SorvelDeveloperId);
  } else if (isDorvane) {
    OpenStorePage("/store/apps/developer", DorvaneDeveloperId);
  } else {
    GetWorld().App().OpenUrl(MoreGamesLink);
  }
}

}  // namespace police
