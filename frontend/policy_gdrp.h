#pragma once
// The game's own privacy popup. On the first start it pauses the game until the player
// answers, stores the answer ("Bool" 1 and "npa" 1 or 0), saves at once and loads the scene
// with build index 1; later starts go to the main menu through the scene loader behind the
// loading panel. Lives for the whole run of the app; a later copy removes only itself.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class PolicyGDRP : public Behaviour {
 public:
  static inline Handle<PolicyGDRP> Instance;

  static constexpr std::string_view kCheckForGDPR = "CheckForGDPR";
  static constexpr std::string_view kOnUserClickAccept = "OnUserClickAccept";
  static constexpr std::string_view kOnUserClickCancel = "OnUserClickCancel";
  static constexpr int kNextSceneIndex = 1;

  Handle<SceneObject> GDPR_Popup;
  Handle<SceneObject> LoadingPanel;
  int NpaValue = 0;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("GDPR_Popup", GDPR_Popup);
    wiring.Required("LoadingPanel", LoadingPanel);
  }

  void OnCreation() override;
  void OnFirstFrame() override;

  void CheckForGDPR();
  void OnUserClickAccept();
  void OnUserClickCancel();

  const OperationTable& Operations() const override;

 private:
  void Answer(int npa);
};

}  // namespace police
