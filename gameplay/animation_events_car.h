#pragma once
// The door animation of the player's vehicle, and the relay from the end events of the get-in
// and get-out animations to PlayerWithCar.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class AnimationEventsCar : public Behaviour {
 public:
  static inline Handle<AnimationEventsCar> Instance;

  static constexpr std::string_view kOpendoor = "opendoor";
  static constexpr std::string_view kClosedoor = "closedoor";
  static constexpr std::string_view kResetAnimator = "ResetAnimator";
  static constexpr std::string_view kEnableCarPhysics = "EnableCarPhysics";
  static constexpr std::string_view kEnableThirdPerson = "EnableThirdPerson";

  // States of the door's machine.
  static constexpr const char* kDoorOpenState = "dooropen";
  static constexpr const char* kDoorCloseState = "doorclose";

  // Carries the door's animation state machine.
  Handle<SceneObject> Carinout;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("Carinout", Carinout); }

  void OnCreation() override;

  void opendoor();
  void closedoor();
  void ResetAnimator();
  // End of the get-in animation.
  void EnableCarPhysics();
  // End of the get-out animation.
  void EnableThirdPerson();

  const OperationTable& Operations() const override;
};

}  // namespace police
