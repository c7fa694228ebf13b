/*
 * Smashes a box on contact with a vehicle and keeps the group's count in BoxHandlerParent.
 * OnEnabling shows the intact box and sets the count; OnVolumeEntered lowers it, swaps the models,
 * starts the smoke task and tests for the win. The boxes of a group share that count, so the one
 * that brings it to 0 reports completion.
 */
#include "objectives/destroy_box_script.h"

#include "gameplay/gameplay_manager.h"
#include "objectives/box_handler_parent.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"

namespace police {

void DestroyBoxScript::OnEnabling() {
  IsBoxDestroyed = false;
  if (SceneObject* pieces = DestroyableObj.Get()) pieces->Deactivate();
  if (SceneObject* box = CollectableObj.Get()) box->Activate();
  // A run that ended within the smoke's time ended its task too; the smoke must not come back
  // with the intact box.
  if (SceneObject* smoke = SmokeParticles.Get()) smoke->Deactivate();
  group_ = Object().ComponentInAncestors<BoxHandlerParent>();
  // Each box writes the full child count rather than adding to it, so a group of 6 enabled
  // together ends at 6.
  if (BoxHandlerParent* group = group_.Get())
    group->no_of_Boxes = static_cast<int>(group->Object().ChildCount());
}

void DestroyBoxScript::OnVolumeEntered(Collider& other) {
  if (IsBoxDestroyed) return;
  if (other.Object().ComponentInAncestors<Vehicle>() == nullptr) return;
  if (BoxHandlerParent* group = group_.Get()) --group->no_of_Boxes;
  IsBoxDestroyed = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayWoodenBoxCrashSound();
  if (SceneObject* pieces = DestroyableObj.Get()) pieces->Activate();
  if (SceneObject* smoke = SmokeParticles.Get()) smoke->Activate();
  if (SceneObject* box = CollectableObj.Get()) box->Deactivate();
  // The smoke runs in its own task, so the win test below does not wait for it.
  StartTask(StopSmokePartilces());
  CheckIfCompleted();
}

Task DestroyBoxScript::StopSmokePartilces() {
  co_await GameSeconds(kSmokeSeconds);
  if (SceneObject* smoke = SmokeParticles.Get()) smoke->Deactivate();
}

void DestroyBoxScript::CheckIfCompleted() {
  BoxHandlerParent* group = group_.Get();
  // A box without a group has no count to test and reports no win.
  if (group == nullptr || group->no_of_Boxes > 0) return;
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

}  // namespace police
