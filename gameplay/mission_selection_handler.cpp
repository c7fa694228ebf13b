/*
 * Links a trigger volume to the mission manager: the player's entry freezes the vehicle, starts
 * the fade and queues the briefing through Invoker. IsMissionPopupEnabled blocks further entries
 * until OnEnabling clears it. The vehicle is released on leaving the volume, or by the manager
 * when the briefing is answered.
 */
#include "gameplay/mission_selection_handler.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/invoker.h"
#include "gameplay/mission_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

void MissionSelectionHandler::OnEnabling() { IsMissionPopupEnabled = false; }

void MissionSelectionHandler::OnVolumeEntered(Collider& other) {
  // A vehicle can bring several colliders into the volume; the flag makes sure that only the first
  // queues a briefing.
  if (other.Tag() != kPlayerTag || IsMissionPopupEnabled) return;
  if (const VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get())
    if (const SceneObject* car = handler->CurrentPlayer.Get())
      if (RigidBody* body = car->Component<RigidBody>()) body->Kinematic(true);
  IsMissionPopupEnabled = true;
  if (GameplayManager* game = GameplayManager::Instance.Get())
    if (SceneObject* fade = game->FadeInScreen.Get()) fade->Activate();
  // The callback holds a handle instead of a raw pointer, because the zone may be gone by the time
  // the delay is over; the call then does nothing.
  Handle<MissionSelectionHandler> self(this);
  Invoker::InvokeDelayed(
      [self] {
        if (MissionSelectionHandler* zone = self.Get()) zone->EnableMission();
      },
      kBriefingDelay, GetWorld());
}

void MissionSelectionHandler::OnVolumeLeft(Collider& other) {
  if (other.Tag() != kPlayerTag) return;
  auto* controller = GetWorld().FindSystem<VehicleController>();
  const Vehicle* vehicle = controller ? controller->PlayerVehicle() : nullptr;
  if (!vehicle) return;
  // The search goes up from the vehicle component, since the rigid body may sit on a parent
  // object.
  if (RigidBody* body = vehicle->Object().ComponentInAncestors<RigidBody>()) body->Kinematic(false);
}

void MissionSelectionHandler::EnableMission() {
  if (MissionManager* missions = MissionManager::Instance.Get())
    missions->PlayerEnterInMissionSelection(LevelNumber);
}

const OperationTable& MissionSelectionHandler::Operations() const {
  static const OperationTable table{{Bind<&MissionSelectionHandler::EnableMission>(kEnableMission)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
