#pragma once
// The distance watch of a follow mission: shows how far the followed object is and fails the
// mission once it gets further than SafeDistance. It re-arms each time it is enabled.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"

namespace police {

class TargetDistanceHandler : public Behaviour {
 public:
  static constexpr std::string_view kSetMissionCompleteTrue = "SetMissionCompleteTrue";
  static constexpr float kFailReportDelay = 2.0f;

  // The greatest allowed distance, metres.
  float SafeDistance = 100.0f;
  Handle<TextLabel> DistanceText;
  // Closeness bar: 1 alongside, 0 at SafeDistance.
  Handle<FillImage> DistaceImage;
  // The player's vehicle, taken on the first frame.
  Handle<SceneObject> Player;
  // The object to stay close to.
  Handle<SceneObject> Target;
  bool IsInMission = false;
  bool missionComplete = false;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("DistanceText", DistanceText);
    wiring.Required("DistaceImage", DistaceImage);
    wiring.Required("Target", Target);
    wiring.Above("SafeDistance", SafeDistance, 0);
  }

  void OnEnabling() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  void SetMissionCompleteTrue();

  const OperationTable& Operations() const override;
};

}  // namespace police
