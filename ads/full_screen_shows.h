#pragma once
// The shows of full-screen ads, each from the show call to its end.
//
// A show is up from the show call on, not from its opening: the ad comes up a frame or more
// later, and nothing may slip beneath it in between. It ends when its ad closes, fails to show,
// or is gone (the network let go of it and no slot holds it, so it cannot be on screen). The
// events of one ad reach its shows in order, so a second show of a spent ad that fails does not
// end the one still on screen. A show also fixes, when it starts, whom its reward pays, and
// pays at most once.
#include <memory>
#include <vector>

#include "platform/ads_sdk.h"

namespace police {

struct AdShow {
  std::weak_ptr<FullScreenAd> ad;
  int receiver = 0;  // the reward index when the show started
  bool opened = false;
  bool ended = false;
  bool paid = false;
};

class FullScreenShows {
 public:
  std::shared_ptr<AdShow> Start(const std::shared_ptr<FullScreenAd>& ad, int receiver);
  // The ad's events; an ad that is gone already ended its shows.
  void Opened(const FullScreenAd* ad);
  void Closed(const FullScreenAd* ad);
  void FailedToShow(const FullScreenAd* ad);
  bool AnyUp();
  void EndAll();

 private:
  // The ad's first show that is still up, preferring one that has (or has not) opened.
  AdShow* Next(const FullScreenAd* ad, bool opened);
  void Prune();

  std::vector<std::shared_ptr<AdShow>> up_;
};

}  // namespace police
