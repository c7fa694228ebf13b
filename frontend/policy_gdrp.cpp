/*
 * Asks the consent question once and remembers the answer in the preferences. An answered player
 * goes straight to the main menu through the loader; otherwise CheckForGDPR stops time behind the
 * popup until Answer stores the choice and moves on.
 */
#include "frontend/policy_gdrp.h"

#include "frontend/load_scene_handler.h"
#include "platform/world.h"

namespace police {

namespace {
void Show(const Handle<SceneObject>& object, bool shown) {
  if (SceneObject* o = object.Get()) o->ActiveState(shown);
}
}  // namespace

void PolicyGDRP::OnCreation() {
  NpaValue = GetWorld().Prefs().GetInt(kNpaKey, 0);
  // A later copy removes only its own behaviour and returns before it can replace Instance or make
  // its object survive loads.
  if (Instance && Instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

void PolicyGDRP::OnFirstFrame() {
  if (GetWorld().Prefs().GetInt(kAnsweredKey, 0) == 0) {
    CheckForGDPR();
    return;
  }
  Show(LoadingPanel, true);
  if (LoadSceneHandler* loader = LoadSceneHandler::Instance.Get())
    loader->LoadSceneName(kMainMenuScene);
}

void PolicyGDRP::CheckForGDPR() {
  World& world = GetWorld();
  // The default -1 tells "never stored" from a stored 0: after Cancel the value is 0, so the
  // question is not asked again.
  if (world.Prefs().GetInt(kNpaKey, -1) != -1 || world.Prefs().GetInt(kAnsweredKey, 0) != 0) {
    Show(GDPR_Popup, false);
    Show(LoadingPanel, true);
    world.LoadScene(kNextSceneIndex);
    return;
  }
  Show(LoadingPanel, false);
  Show(GDPR_Popup, true);
  world.Time().TimeScale(0.0);
}

// The choice is saved before the scene changes, and the time scale goes back to 1 because
// CheckForGDPR had set it to 0.
void PolicyGDRP::Answer(int npa) {
  World& world = GetWorld();
  world.Prefs().SetInt(kAnsweredKey, 1);
  world.Prefs().SetInt(kNpaKey, npa);
  world.Prefs().Save();
  NpaValue = world.Prefs().GetInt(kNpaKey, 0);
  Show(GDPR_Popup, false);
  world.LoadScene(kNextSceneIndex);
  world.Time().TimeScale(1.0);
}

void PolicyGDRP::OnUserClickAccept() { Answer(1); }

void PolicyGDRP::OnUserClickCancel() { Answer(0); }

const OperationTable& PolicyGDRP::Operations() const {
  static const OperationTable table{{Bind<&PolicyGDRP::CheckForGDPR>(kCheckForGDPR),
                                     Bind<&PolicyGDRP::OnUserClickAccept>(kOnUserClickAccept),
                                     Bind<&PolicyGDRP::OnUserClickCancel>(kOnUserClickCancel)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
