#pragma once
// The vehicle package's driving camera: its rig follows the package's current (player)
// vehicle from behind and above, easing towards its spot so turns do not snap the view.
#include "platform/behaviour.h"

namespace police {

class VehicleCamera : public Behaviour {
 public:
  float Distance = 7.0f;  // metres behind the vehicle
  float Height = 3.0f;    // metres above it
  // Fraction of the way to its spot covered per second; 0 jumps there at once.
  float Follow = 8.0f;

  void OnEveryFrame() override;
};

}  // namespace police
