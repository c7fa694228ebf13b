#pragma once
// What a player sees of the ads: the loading overlay before an interstitial and a full-screen
// ad drawn over the game by the ad network. A player cannot play through either, so the
// autopilot and the menu screens sit through them; a rewarded video is watched to its end.
#include "engine/runner.h"
#include "engine/simulated_ads_sdk.h"

namespace police {

class AdScreens {
 public:
  AdScreens(World& world, Runner& runner)
      : world_(world), runner_(runner), sdk_(world.FindSystem<SimulatedAdsSdk>()) {}

  // The loading overlay or a full-screen ad is on screen.
  bool Covered() const;
  // Waits until nothing covers the screen; false when something still does after `maxSeconds`.
  bool SitThrough(double maxSeconds = 30);
  // Right after a watch-video button was pressed: whether a video came up; if one did, it is
  // watched until it closes and the frames that carry its reward have passed.
  bool WatchVideo();

 private:
  World& world_;
  Runner& runner_;
  const SimulatedAdsSdk* sdk_;
  // The manager's overlay lives as long as the app; found once.
  mutable Handle<SceneObject> overlay_;
};

}  // namespace police
