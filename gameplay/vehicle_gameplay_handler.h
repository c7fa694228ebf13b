#pragma once
// Picks the vehicle chosen in the garage, shows it and publishes it as CurrentPlayer, the
// player's vehicle for the rest of the gameplay scene. A stored choice that is not one of
// Vehicles, or one the garage has not unlocked yet (it stores the vehicle on show, locked or
// not), falls back to the first vehicle with a log line; the stored choice stays as it is.
#include <string>
#include <vector>

#include "gameplay/vehicle_info.h"
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class VehicleGameplayHandler : public Behaviour {
 public:
  static inline Handle<VehicleGameplayHandler> Instance;

  // One per garage vehicle, in garage order.
  std::vector<VehicleInfo> Vehicles;
  // The active vehicle, chosen on the first frame.
  Handle<SceneObject> CurrentPlayer;

  void ReportWiring(Wiring& wiring) const override {
    if (Vehicles.empty()) wiring.Fault("Vehicles is empty");
    for (std::size_t i = 0; i < Vehicles.size(); ++i)
      wiring.Required("Vehicles[" + std::to_string(i) + "].VehicleModel", Vehicles[i].VehicleModel);
  }

  void OnCreation() override;
  void OnFirstFrame() override;

  // The index of Vehicles that a stored choice selects: the choice itself when it names one,
  // 0 otherwise.
  int VehicleIndex(int selected) const;
  // Whether Vehicles[index] is one the garage has not unlocked yet; false for an index that
  // names no vehicle.
  bool IsLocked(int index) const;
};

}  // namespace police
