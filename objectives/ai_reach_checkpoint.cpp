/*
 * Turns the first finish-line contact of an enabled run into a win, with IsInMission as the latch
 * that OnEnabling sets and OnVolumeEntered clears.
 */
#include "objectives/ai_reach_checkpoint.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/target_distance_handler.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace police {

void AIReachCheckpoint::OnEnabling() {
  IsInMission = true;
  if (RigidBody* body = Object().Component<RigidBody>()) body->Drag(kDrivingDrag);
}

void AIReachCheckpoint::OnVolumeEntered(Collider& other) {
  if (!other.Object().HasTag(kFinishLineTag) || !IsInMission) return;
  if (auto* watch = Object().Component<TargetDistanceHandler>()) watch->missionComplete = true;
  // Cleared before the win is reported, so another collider with the finish-line tag cannot report
  // it a second time.
  IsInMission = false;
  if (RigidBody* body = Object().Component<RigidBody>()) body->Drag(kFinishedDrag);
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

}  // namespace police
