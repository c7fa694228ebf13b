/*
 * Prepares a computer-driven vehicle at each enabling; drag, route and engine are handled
 * independently, so a missing component skips only its own step.
 */
#include "objectives/ai_vehicle_car_handler.h"

#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/vehicle_computer_driver.h"

namespace police {

void AIVehicleCarHandler::OnEnabling() {
  SceneObject& self = Object();
  if (RigidBody* body = self.Component<RigidBody>()) body->Drag(kDrivingDrag);
  if (auto* driver = self.Component<VehicleComputerDriver>())
    driver->CurrentWaypoint(StartWayPoint);
  if (Vehicle* vehicle = vehicleController.Get()) {
    vehicle->StartEngine();
    vehicle->Repair();
  }
}

}  // namespace police
