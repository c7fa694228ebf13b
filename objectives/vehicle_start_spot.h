#pragma once
// Puts a computer-driven vehicle of a mission back on its start spot, facing the way the spot
// faces and at rest, each time it is enabled: a replayed mission starts from the same place
// whatever heading and speed the last run left the vehicle with. Place it before the vehicle's
// other mission behaviours.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class VehicleStartSpot : public Behaviour {
 public:
  // Position and rotation to start from.
  Handle<SceneObject> StartSpot;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("StartSpot", StartSpot); }

  void OnEnabling() override;
};

}  // namespace police
