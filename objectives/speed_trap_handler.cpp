/*
 * Tests each vehicle collider that enters the volume against the speed of the vehicle stored at
 * enabling, whichever vehicle entered. A fast pass sets IsCheckpointCollected, which turns away
 * later entries until the next enabling.
 */
#include "objectives/speed_trap_handler.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"

namespace police {

namespace {

bool IsVehicleCollider(const Collider& collider) {
  return collider.Object().ComponentInAncestors<Vehicle>() != nullptr;
}

}  // namespace

void SpeedTrapHandler::OnEnabling() {
  IsCheckpointCollected = false;
  // Cleared first, so a missing handler or car leaves no vehicle from an earlier enabling to be
  // measured.
  playerVehicle.Reset();
  if (const VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get())
    if (const SceneObject* car = handler->CurrentPlayer.Get())
      playerVehicle = car->Component<Vehicle>();
}

void SpeedTrapHandler::OnVolumeEntered(Collider& other) {
  if (IsCheckpointCollected || !IsVehicleCollider(other)) return;
  // Without a player's vehicle there is no speed to read: the pass counts as too slow.
  const Vehicle* measured = playerVehicle.Get();
  const float speed = measured ? measured->Speed() : 0.0f;
  SoundManager* sound = SoundManager::Instance.Get();
  // The comparison is strict: with RequiredSpeed 80, a pass at exactly 80 fails and one at 80.5
  // wins.
  if (speed > static_cast<float>(RequiredSpeed)) {
    if (sound) sound->PlayIncreaseCashSoundEffect();
    if (GameplayManager* game = GameplayManager::Instance.Get())
      game->GameCompletedDelay(kCompletionDelay);
    IsCheckpointCollected = true;
    return;
  }
  if (sound) sound->PlayPurchasedFailedSoundEffect();
  if (SceneObject* popup = TooSlowPopup.Get()) popup->Activate();
}

}  // namespace police
