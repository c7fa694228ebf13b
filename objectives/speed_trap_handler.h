#pragma once
// A speed trap on a trigger volume: a vehicle passing it while the player's vehicle goes faster
// than `RequiredSpeed` wins the mission; a slower pass plays the failed sound, shows `TooSlowPopup`
// and leaves the trap armed for another try. The vehicle measured is the player's vehicle of the
// moment the trap was enabled.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class Collider;
class Vehicle;

class SpeedTrapHandler : public Behaviour {
 public:
  static constexpr float kCompletionDelay = 2.0f;

  // km/h that must be exceeded.
  int RequiredSpeed = 0;
  // Shown after a pass that was too slow; it hides itself.
  Handle<SceneObject> TooSlowPopup;
  // The player's vehicle, taken each time the trap is enabled.
  Handle<Vehicle> playerVehicle;
  // True once passed fast enough; cleared each time enabled.
  bool IsCheckpointCollected = false;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("TooSlowPopup", TooSlowPopup);
    wiring.Above("RequiredSpeed", RequiredSpeed, 0);
  }

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;
};

}  // namespace police
