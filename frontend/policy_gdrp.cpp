/*
 * Decides at start-up whether the player still has to answer the privacy question, and stores the
 * answer. The first frame either hands over to the scene loader or enters CheckForGDPR, which
 * shows the popup and stops game time. Both buttons end in Answer, which writes the preferences,
 * loads the next scene and sets time running again.
 */
#include "frontend/policy_gdrp.h"

#include "common/game_names.h"
#include "common/ui_helpers.h"
#include "frontend/load_scene_handler.h"
#include "platform/world.h"

namespace police {

void PolicyGDRP::OnCreation() {
  NpaValue = GetWorld().Prefs().GetInt(prefs_key::kNpa, 0);
  if (Instance && Instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

void PolicyGDRP::OnFirstFrame() {
  if (GetWorld().Prefs().GetInt(prefs_key::kAnswered, 0) == 0) {
    CheckForGDPR();
    return;
  }
  Show(LoadingPanel, true);
  if (LoadSceneHandler* loader = LoadSceneHandler::Instance.Get())
    loader->LoadSceneName(kMainMenuScene);
}

void PolicyGDRP::CheckForGDPR() {
  World& world = GetWorld();
  // The default of -1 separates a key that was never written from a stored refusal of 0, so either
  // stored choice skips the popup even when the answered flag reads 0.
  if (world.Prefs().GetInt(prefs_key::kNpa, -1) != -1 ||
      world.Prefs().GetInt(prefs_key::kAnswered, 0) != 0) {
    Show(GDPR_Popup, false);
    Show(LoadingPanel, true);
    world.LoadScene(kNextSceneIndex);
    return;
  }
  Show(LoadingPanel, false);
  Show(GDPR_Popup, true);
  world.Time().TimeScale(0.0);
}

void PolicyGDRP::Answer(int npa) {
  World& world = GetWorld();
  world.Prefs().SetInt(prefs_key::kAnswered, 1);
  world.Prefs().SetInt(prefs_key::kNpa, npa);
  world.Prefs().Save();
  NpaValue = world.Prefs().GetInt(prefs_key::kNpa, 0);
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
