/*
 * Keeps the live shows in start order and uses Next to route each ad event to one of them. Ending
 * a show only sets its flag; Prune then drops it from the list, so a caller still holding the
 * pointer from Start can see the end.
 */
#include "ads/full_screen_shows.h"

#include <algorithm>

namespace police {

std::shared_ptr<AdShow> FullScreenShows::Start(const std::shared_ptr<FullScreenAd>& ad,
                                               int receiver) {
  Prune();
  auto show = std::make_shared<AdShow>();
  show->ad = ad;
  show->receiver = receiver;
  up_.push_back(show);
  return show;
}

// Falls back to the oldest live show in the other state, so Closed also ends a show whose opening
// was never reported; null when the ad has none.
AdShow* FullScreenShows::Next(const FullScreenAd* ad, bool opened) {
  if (!ad) return nullptr;
  AdShow* any = nullptr;
  for (const auto& show : up_) {
    if (show->ended || show->ad.lock().get() != ad) continue;
    if (show->opened == opened) return show.get();
    if (!any) any = show.get();
  }
  return any;
}

void FullScreenShows::Opened(const FullScreenAd* ad) {
  if (AdShow* show = Next(ad, false); show && !show->opened) show->opened = true;
}

void FullScreenShows::Closed(const FullScreenAd* ad) {
  if (AdShow* show = Next(ad, true)) show->ended = true;
  Prune();
}

void FullScreenShows::FailedToShow(const FullScreenAd* ad) {
  // A failure usually answers a show that never opened; one that opened and then failed ends too.
  if (AdShow* show = Next(ad, false)) show->ended = true;
  Prune();
}

bool FullScreenShows::AnyUp() {
  Prune();
  return !up_.empty();
}

void FullScreenShows::EndAll() {
  // Flagged before the clear, because pointers handed out by Start can outlive the list.
  for (const auto& show : up_) show->ended = true;
  up_.clear();
}

void FullScreenShows::Prune() {
  for (const auto& show : up_)
    if (show->ad.expired()) show->ended = true;
  up_.erase(std::remove_if(up_.begin(), up_.end(), [](const auto& show) { return show->ended; }),
            up_.end());
}

}  // namespace police
