/*
 * Eases the camera each frame towards a spot behind and above the player's vehicle, then turns it
 * to look just above the car.
 */
#include "platform/vehicle_camera.h"

#include <algorithm>

#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

void VehicleCamera::OnEveryFrame() {
  auto* controller = GetWorld().FindSystem<VehicleController>();
  Vehicle* vehicle = controller ? controller->PlayerVehicle() : nullptr;
  if (vehicle == nullptr) return;
  const SceneObject& car = vehicle->Object();
  Vector3 back = car.Forward();
  back.y = 0;
  back = back.Normalized();
  const Vector3 spot = car.Position() - back * Distance + Vector3::Up() * Height;
  const float dt = static_cast<float>(GetWorld().Time().FrameTime());
  // Follow 5 with a frame of 0.02 closes a tenth of the gap; the clamp keeps a long frame from
  // overshooting, and 0 or less snaps.
  const float t = Follow <= 0 ? 1.0f : std::clamp(Follow * dt, 0.0f, 1.0f);
  Object().Position(Lerp(Object().Position(), spot, t));
  Object().TurnToFace(car.Position() + Vector3::Up());
}

}  // namespace police
