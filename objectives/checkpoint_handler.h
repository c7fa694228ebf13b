#pragma once
// One checkpoint of a chain. Only the active checkpoint can be collected: a vehicle driving
// through it points the guidance arrow at the next one, switches that one on and itself off;
// the last one reports the win instead.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class CheckpointHandler : public Behaviour {
 public:
  static constexpr float kCompletionDelay = 2.0f;

  // The checkpoint that follows this one; not read on the last checkpoint.
  Handle<SceneObject> NextCheckpoint;
  bool IsLastCheckpoint = false;
  // Cleared each time the checkpoint is enabled.
  bool IsCheckpointCollected = false;

  void ReportWiring(Wiring& wiring) const override {
    if (!IsLastCheckpoint) wiring.Required("NextCheckpoint", NextCheckpoint);
  }

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;

  // A collider whose object, or one of its ancestors, carries a vehicle.
  static bool IsVehicleCollider(const Collider& collider);
};

}  // namespace police
