#pragma once
// A start-up behaviour that only offers to load the scene with build index 1. The tracking
// prompt of the other phone platform is never asked for, so creation and the first frame do
// nothing.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"

namespace police {

class AppTrackingTransparencyExample : public Behaviour {
 public:
  static constexpr std::string_view kLoadScene = "LoadScene";
  static constexpr int kNextSceneIndex = 1;

  Handle<SceneObject> LoadingPanel;
  Handle<TextLabel> LoadingText;
  Handle<FillImage> LoadingFillAmount;

  void LoadScene();

  const OperationTable& Operations() const override;
};

}  // namespace police
