/*
 * Advances a chain of checkpoints: one collected by a vehicle either hands over to NextCheckpoint
 * or, as the last, reports the win, and then deactivates its own object. OnEnabling clears the
 * flag, so a checkpoint that is activated again can be collected again.
 */
#include "objectives/checkpoint_handler.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"

namespace police {

bool CheckpointHandler::IsVehicleCollider(const Collider& collider) {
  return collider.Object().ComponentInAncestors<Vehicle>() != nullptr;
}

void CheckpointHandler::OnEnabling() { IsCheckpointCollected = false; }

void CheckpointHandler::OnVolumeEntered(Collider& other) {
  if (IsCheckpointCollected) return;
  if (!IsVehicleCollider(other)) return;
  // Raised before the sound and the hand-over, so a further collider of the same vehicle finds it
  // set.
  IsCheckpointCollected = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayIncreaseCashSoundEffect();
  if (IsLastCheckpoint) {
    if (GameplayManager* game = GameplayManager::Instance.Get())
      game->GameCompletedDelay(kCompletionDelay);
  } else {
    if (Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get())
      arrow->target = NextCheckpoint;
    if (SceneObject* next = NextCheckpoint.Get()) next->Activate();
  }
  Object().Deactivate();
}

}  // namespace police
