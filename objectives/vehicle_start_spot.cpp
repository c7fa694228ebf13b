/*
 * Places the object at StartSpot on enabling, through its RigidBody if it has one and directly
 * otherwise; an empty StartSpot changes nothing.
 */
#include "objectives/vehicle_start_spot.h"

#include "platform/physics.h"

namespace police {

void VehicleStartSpot::OnEnabling() {
  const SceneObject* spot = StartSpot.Get();
  if (spot == nullptr) return;
  SceneObject& self = Object();
  self.Rotation(spot->Rotation());
  if (RigidBody* body = self.Component<RigidBody>()) {
    body->Teleport(spot->Position());
    body->Velocity(Vector3::Zero());
  } else {
    self.Position(spot->Position());
  }
}

}  // namespace police
