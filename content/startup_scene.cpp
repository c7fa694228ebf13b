/*
 * Assembles the start-up scene from the managers down to the loading widgets. PolicyGDRP is the
 * hub: both popup buttons call it, and it holds the popup and the loading panel. The scene loader
 * and the tracking component are then pointed at the same progress label and bar.
 */
#include "content/startup_scene.h"

#include "content/gameplay_scene.h"
#include "content/scene_widgets.h"
#include "frontend/app_tracking_transparency_example.h"
#include "frontend/gdpr_script.h"
#include "frontend/load_scene_handler.h"
#include "frontend/policy_gdrp.h"

namespace police {

using namespace widgets;

void BuildStartupScene(World& w) {
  BuildAppManagers(w);
  // The consent network's flow rides on the consent screen's object, which survives the scene
  // switch, so a form the network still loads or shows is not cut off by the menu loading.
  SceneObject& consent = w.CreateObject("PolicyGDRP");
  // Created before the canvas because the buttons bind to it as their target; its panel handles
  // are filled in further down, once those panels exist.
  PolicyGDRP& policy = consent.Add<PolicyGDRP>();
  consent.Add<GDPRScript>();

  SceneObject& canvas = w.CreateObject("Canvas");
  w.CreateObject("Splash", &canvas).Add<Image>().Picture("splash");

  // Panel leaves the object inactive unless told otherwise, so neither this popup nor the loading
  // panel shows when the scene opens.
  SceneObject& popup = Panel(w, startup_scene::kPopup, canvas);
  Label(w, "TitleLabel", popup, "Your privacy");
  Label(w, "TextLabel", popup,
        "We use your data to show ads that suit you. Accept to allow it, or cancel for ads "
        "that do not use your data.");
  Caption(w, Button(w, startup_scene::kAcceptButton, popup, policy, PolicyGDRP::kOnUserClickAccept),
          "Accept");
  Caption(w, Button(w, startup_scene::kCancelButton, popup, policy, PolicyGDRP::kOnUserClickCancel),
          "Cancel");
  policy.GDPR_Popup = popup;

  SceneObject& loading = Panel(w, startup_scene::kLoadingPanel, canvas);
  Title(w, loading, "Loading");
  TextLabel& percent = Label(w, "LoadingText", loading, "0%");
  FillImage& bar = Bar(w, "LoadingFillAmount", loading);
  policy.LoadingPanel = loading;

  LoadSceneHandler& loader = w.CreateObject("LoadSceneHandler").Add<LoadSceneHandler>();
  loader.LoadingText = percent;
  loader.LoadingFillAmount = bar;

  auto& tracking = w.CreateObject("AppTrackingTransparency").Add<AppTrackingTransparencyExample>();
  tracking.LoadingPanel = loading;
  tracking.LoadingText = percent;
  tracking.LoadingFillAmount = bar;
}

}  // namespace police
