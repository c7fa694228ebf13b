#pragma once
// On the computer-driven vehicle of a follow mission: the vehicle reaching a volume tagged
// "FinishLine" stops the distance watch on the same object, brakes the vehicle with a heavy
// drag and reports the win, once per enabling.
#include "platform/behaviour.h"

namespace police {

class AIReachCheckpoint : public Behaviour {
 public:
  static constexpr const char* kFinishLineTag = "FinishLine";
  static constexpr float kDrivingDrag = 0.01f;
  static constexpr float kFinishedDrag = 5.0f;
  static constexpr float kCompletionDelay = 2.0f;

  // From enabling until the finish line is reached.
  bool IsInMission = false;

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;
};

}  // namespace police
