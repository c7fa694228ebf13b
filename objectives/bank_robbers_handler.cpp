/*
 * Stages the arrest as two sets of objects, with arrived_ telling which one is on show. OnEnabling
 * restores the set from before the arrival; the first vehicle collider swaps the sets, triggers
 * the surrender animation and starts a task that waits before reporting the win. Because
 * OnEnabling clears arrived_, the sequence plays at most once per enabling.
 */
#include "objectives/bank_robbers_handler.h"

#include "gameplay/gameplay_manager.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace police {

namespace {

bool IsVehicleCollider(const Collider& collider) {
  return collider.Object().ComponentInAncestors<Vehicle>() != nullptr;
}

void SwitchAll(const std::vector<Handle<SceneObject>>& objects, bool on) {
  for (const Handle<SceneObject>& object : objects)
    if (SceneObject* o = object.Get()) o->ActiveState(on);
}

}  // namespace

void BankRobbersHandler::OnEnabling() {
  arrived_ = false;
  if (SceneObject* cam = ActionCam.Get()) cam->Deactivate();
  SwitchAll(DisabledRobbers, true);
  SwitchAll(EnabledRobbers, false);
  SwitchAll(police, false);
}

void BankRobbersHandler::OnVolumeEntered(Collider& other) {
  if (arrived_ || !IsVehicleCollider(other)) return;
  // Set before anything else, since one vehicle can bring several colliders into the volume.
  arrived_ = true;
  if (SceneObject* cam = ActionCam.Get()) cam->Activate();
  Enable();
  Disable();
  // Comes after Enable, so a robber that EnabledRobbers also lists is already active when its
  // parameter is set.
  Surrender();
  StartTask(CompleteMission());
}

void BankRobbersHandler::Enable() {
  SwitchAll(EnabledRobbers, true);
  SwitchAll(police, true);
}

void BankRobbersHandler::Disable() { SwitchAll(DisabledRobbers, false); }

void BankRobbersHandler::Surrender() {
  for (const Handle<SceneObject>& robber : ArrestRobbers) {
    SceneObject* o = robber.Get();
    if (!o) continue;
    auto* machine = o->Component<AnimationStateMachine>();
    // Falls back to the objects below when the robber's own object carries no state machine.
    if (!machine) machine = o->ComponentInDescendants<AnimationStateMachine>(true);
    if (machine) machine->BoolParameter(kIsArrest, true);
  }
}

Task BankRobbersHandler::CompleteMission() {
  co_await GameSeconds(kSurrenderPause);
  CheckIfCompleted();
}

void BankRobbersHandler::CheckIfCompleted() {
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

}  // namespace police
