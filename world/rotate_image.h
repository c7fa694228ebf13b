#pragma once
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

// Spins a user-interface element by a fixed step per frame (a busy indicator).
class RotateImage : public Behaviour {
 public:
  static constexpr float kStepDegrees = -3.0f;

  Handle<SceneObject> rectTransform;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("rectTransform", rectTransform);
  }

  void OnEveryFrame() override;
};

}  // namespace police
