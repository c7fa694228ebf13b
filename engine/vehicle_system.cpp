/*
 * Keeps the player's vehicle as a Behaviour handle; the downcast holds because the setter takes
 * only a Vehicle.
 */
#include "engine/vehicle_system.h"

#include "platform/vehicle.h"

namespace police {

Vehicle* VehicleSystem::PlayerVehicle() const { return static_cast<Vehicle*>(player_.Get()); }

void VehicleSystem::PlayerVehicle(Vehicle* vehicle) { player_ = vehicle; }

}  // namespace police
