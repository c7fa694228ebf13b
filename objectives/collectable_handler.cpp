/*
 * Keeps the score of a pick-up mission: OnEnabling resets the count and shows the pick-ups, and
 * CollectableItem calls CheckpointCollected for each one collected.
 */
#include "objectives/collectable_handler.h"

#include "gameplay/gameplay_manager.h"

namespace police {

void CollectableHandler::OnEnabling() {
  TotalCheckpointCollected = 0;
  for (const Handle<SceneObject>& pickUp : Checkpoints)
    if (SceneObject* o = pickUp.Get()) o->Activate();
}

void CollectableHandler::CheckpointCollected() {
  TotalCheckpointCollected += 1;
  CheckIfCompleted();
}

void CollectableHandler::CheckIfCompleted() {
  // The goal is the length of the list: with 4 entries, the third call returns here (3 < 4) and
  // the fourth reports the win.
  if (TotalCheckpointCollected < static_cast<int>(Checkpoints.size())) return;
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

const OperationTable& CollectableHandler::Operations() const {
  static const OperationTable table{
      {Bind<&CollectableHandler::CheckpointCollected>(kCheckpointCollected)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
