#pragma once
// The ad manager as the start-up scene holds it: its ad-unit ids, the overlay, the banner
// backdrop, the offer panel and the rating panel, all under its own object so they survive
// scene loads with it. Scenes that can be started on their own place it too; a later copy
// removes itself.
#include <string>
#include <vector>

namespace police {

class AdsManagerScript;
class SceneObject;
class World;

AdsManagerScript& BuildAdsManager(World& world);

// The ad-unit id of one slot of a format ("banner", "interstitial", "rewarded",
// "rewarded-interstitial", "app-open") as the manager is set up with.
std::string AdUnitId(const char* format, int slot);

// The overlay shown around an interstitial, shown or not; nullptr when no manager runs.
SceneObject* LoadingAdvertPanel(const World& world);

// The faults of the scene's ad manager, one line each (none when the scene has no manager).
std::vector<std::string> CheckAdsManager(const World& world);

}  // namespace police
