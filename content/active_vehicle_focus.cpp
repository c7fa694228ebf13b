/*
 * Moves its own object each frame onto the walking officer or, when he is unset or inactive, onto
 * the current vehicle; with neither, it stays put.
 */
#include "content/active_vehicle_focus.h"

#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/scene_object.h"

namespace police {

void ActiveVehicleFocus::OnEveryFrame() {
  SceneObject* walker = officer.Get();
  if (walker && walker->IsActiveInHierarchy()) {
    Object().Position(walker->Position());
    return;
  }
  if (VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get())
    if (SceneObject* car = handler->CurrentPlayer.Get()) Object().Position(car->Position());
}

}  // namespace police
