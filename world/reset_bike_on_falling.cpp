#include "world/reset_bike_on_falling.h"

#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace police {

void ResetBikeOnFalling::OnVolumeEntered(Collider& other) {
  if (other.Object().ComponentInAncestors<Motorbike>() == nullptr) return;
  VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get();
  SceneObject* vehicle = handler ? handler->CurrentPlayer.Get() : nullptr;
  if (vehicle == nullptr) return;
  Vector3 lifted = vehicle->Position();
  lifted.y = kRespawnHeight;
  // A respawn: the body must not be swept through the world on its way up.
  if (RigidBody* body = vehicle->Component<RigidBody>())
    body->Teleport(lifted);
  else
    vehicle->Position(lifted);
}

}  // namespace police
