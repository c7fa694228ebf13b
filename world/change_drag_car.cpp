/*
 * Publishes itself through Instance on creation, then on its first frame points the missions'
 * LookAtTarget behaviours at its own object. The drag reset is not part of that start-up: it runs
 * on a call, direct or through the operation table.
 */
#include "world/change_drag_car.h"

#include "gameplay/mission_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "world/look_at_target.h"

namespace police {

void ChangeDragCar::OnCreation() { Instance = this; }

void ChangeDragCar::OnFirstFrame() { SetLookAtTarget(); }

void ChangeDragCar::SetLookAtTarget() {
  MissionManager* missions = MissionManager::Instance.Get();
  SceneObject* container = missions ? missions->MissionsContainer.Get() : nullptr;
  if (container == nullptr) return;
  // Active ones only: those switched on later keep the target they have.
  for (LookAtTarget* look : container->ComponentsInDescendants<LookAtTarget>())
    look->target = &Object();
}

void ChangeDragCar::ResetDrage() {
  GetWorld().GetLog().Info("ResetDrage");
  // Looked up at each call, so the drag goes to whichever vehicle is current then; without a
  // handler, vehicle or rigid body nothing changes.
  VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get();
  SceneObject* vehicle = handler ? handler->CurrentPlayer.Get() : nullptr;
  if (vehicle == nullptr) return;
  if (RigidBody* body = vehicle->Component<RigidBody>()) body->Drag(kDrivingDrag);
}

const OperationTable& ChangeDragCar::Operations() const {
  // Built on the first call and shared by all instances.
  static const OperationTable table{{Bind<&ChangeDragCar::SetLookAtTarget>(kSetLookAtTarget),
                                     Bind<&ChangeDragCar::ResetDrage>(kResetDrage)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
