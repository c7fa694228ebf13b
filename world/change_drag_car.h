#pragma once
// Puts the player's vehicle back to its driving drag when the scene is left or refuelled, and
// once, on its first frame, aims the LookAtTarget behaviours of the missions at itself.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"

namespace police {

class ChangeDragCar : public Behaviour {
 public:
  // The last one created wins.
  static inline Handle<ChangeDragCar> Instance;

  static constexpr float kDrivingDrag = 0.01f;
  static constexpr std::string_view kSetLookAtTarget = "SetLookAtTarget";
  static constexpr std::string_view kResetDrage = "ResetDrage";

  void OnCreation() override;
  void OnFirstFrame() override;

  // Aims every LookAtTarget on the missions container and its active descendants at this
  // behaviour's object.
  void SetLookAtTarget();
  // Drag of the rigid body on the current player vehicle := kDrivingDrag.
  void ResetDrage();

  const OperationTable& Operations() const override;
};

}  // namespace police
