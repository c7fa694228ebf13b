#pragma once
// On a computer-driven vehicle: each enabling puts it back on the road to its first waypoint
// with a running, repaired engine and the driving drag.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/vehicle.h"

namespace police {

class AIVehicleCarHandler : public Behaviour {
 public:
  static constexpr float kDrivingDrag = 0.01f;

  // Index in the computer driver's route of the waypoint driven to first.
  int StartWayPoint = 0;
  // The vehicle whose engine is started and which is repaired on enabling.
  Handle<Vehicle> vehicleController;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("vehicleController", vehicleController);
  }

  void OnEnabling() override;
};

}  // namespace police
