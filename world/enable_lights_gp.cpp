#include "world/enable_lights_gp.h"

#include "platform/vehicle.h"
#include "platform/world.h"

namespace police {

void EnableLightsGP::OnFirstFrame() { myLight = Object().Component<Light>(); }

void EnableLightsGP::OnEveryFrame() {
  const World& world = GetWorld();
  const Vehicle* vehicle = world.FindSingle<Vehicle>();
  if (vehicle != nullptr && vehicle->CanControl()) {
    if (Light* light = myLight.Get()) light->Enabled(!light->Enabled());
    if (SceneObject* siren = policesirensound.Get()) siren->Activate();
  }
  // Looked up again: switching the siren on may have changed the scene.
  vehicle = world.FindSingle<Vehicle>();
  if (vehicle != nullptr && !vehicle->CanControl())
    if (SceneObject* siren = policesirensound.Get()) siren->Deactivate();
}

}  // namespace police
