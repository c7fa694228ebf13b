#pragma once
// One pick-up of a collectables mission, on an object whose collider is a trigger volume. The first
// vehicle to drive through collects it: a sound, one more on its handler's count, and the pick-up
// disappears until the mission is run again.
#include "platform/behaviour.h"
#include "platform/handle.h"

namespace police {

class Collider;
class CollectableHandler;

class CollectableItem : public Behaviour {
 public:
  // The handler that counts this pick-up.
  Handle<CollectableHandler> collectableHandler;
  // True once collected; cleared each time the pick-up is enabled.
  bool IsCollected = false;

  void ReportWiring(Wiring& wiring) const override;

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;
};

}  // namespace police
