#pragma once
// The start-up scene "01_Startup" (build index 0): the app-lifetime managers, the privacy
// popup with its accept and cancel buttons, the consent network's flow and the loading panel
// behind which the main menu loads on later starts.
namespace police {

class World;

void BuildStartupScene(World& world);

namespace startup_scene {
inline constexpr const char* kPopup = "GDPR_Popup";
inline constexpr const char* kAcceptButton = "AcceptButton";
inline constexpr const char* kCancelButton = "CancelButton";
inline constexpr const char* kLoadingPanel = "LoadingPanel";
}  // namespace startup_scene

}  // namespace police
