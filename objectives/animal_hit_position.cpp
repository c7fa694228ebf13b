/*
 * A vehicle entering the volume switches the camera on and sets isWalking on the listed animals,
 * which lets AnimalsDetection::OnEveryFrame start measuring their distance.
 */
#include "objectives/animal_hit_position.h"

#include "objectives/animals_detection.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace police {

void AnimalHitPosition::OnVolumeEntered(Collider& other) {
  if (other.Object().ComponentInAncestors<Vehicle>() == nullptr) return;
  if (SceneObject* cam = ActionCam.Get()) cam->Activate();
  for (const Handle<SceneObject>& animal : animals)
    if (SceneObject* object = animal.Get())
      if (auto* detection = object->Component<AnimalsDetection>()) detection->isWalking = true;
}

}  // namespace police
