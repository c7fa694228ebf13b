#pragma once
// Chooses the vehicle controller package's control scheme for the platform, once per scene
// start: touch controls on Android, keyboard on iOS and in the Windows editor. Elsewhere the
// stored scheme stays.
#include "platform/behaviour.h"
#include "platform/vehicle_controller.h"

namespace police {

class ChangeControllerSetting : public Behaviour {
 public:
  // The package's settings record (VehicleController::Settings()). The record outlives every
  // scene, so a plain pointer is safe; when none is set the package's own record is used.
  VehicleSettings* controllerSettings = nullptr;

  void OnFirstFrame() override;
};

}  // namespace police
