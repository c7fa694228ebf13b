#pragma once
// The volume the player drives into to start the herd: it switches the action camera on and
// arms every animal's arrival watch. It moves nothing; the scene sets the animals walking.
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class Collider;

class AnimalHitPosition : public Behaviour {
 public:
  // The action camera to switch on.
  Handle<SceneObject> ActionCam;
  // The animals to arm, each with an AnimalsDetection.
  std::vector<Handle<SceneObject>> animals;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("ActionCam", ActionCam);
    wiring.Required("animals", animals);
  }

  void OnVolumeEntered(Collider& other) override;
};

}  // namespace police
