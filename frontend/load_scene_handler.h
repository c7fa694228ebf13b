#pragma once
// Loads the next scene in the background behind a loading panel: a percentage label and a
// progress bar follow the load each frame, and the switch is allowed as soon as the load holds
// at its last stage (0.9), when the label jumps to "100%". Each call starts its own load and
// task; the scene switch ends them with the loader's scene.
#include <memory>
#include <string>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scenes.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"

namespace police {

class LoadSceneHandler : public Behaviour {
 public:
  // The loader of the newest scene; empty once that scene is gone.
  static inline Handle<LoadSceneHandler> Instance;

  static constexpr std::string_view kLoadSceneName = "LoadSceneName";
  // The load stage from which the switch is allowed.
  static constexpr float kLastStage = 0.9f;

  Handle<TextLabel> LoadingText;
  Handle<FillImage> LoadingFillAmount;
  std::string SceneName;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("LoadingText", LoadingText);
    wiring.Required("LoadingFillAmount", LoadingFillAmount);
  }

  void OnCreation() override;

  void LoadSceneName(std::string name);
  Task LoadScene();
  // One pass of the task over progress p: the label and bar; true from the last stage on, when
  // the label reads "100%".
  bool ShowProgress(float p);

  const OperationTable& Operations() const override;
};

}  // namespace police
