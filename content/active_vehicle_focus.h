#pragma once
// Where the player is: the officer while he walks, otherwise the player's current vehicle. The
// city's distance-based activation measures from this object.
#include "platform/behaviour.h"
#include "platform/handle.h"

namespace police {

class ActiveVehicleFocus : public Behaviour {
 public:
  Handle<SceneObject> officer;
  void ReportWiring(Wiring& wiring) const override { wiring.Required("officer", officer); }

  void OnEveryFrame() override;
};

}  // namespace police
