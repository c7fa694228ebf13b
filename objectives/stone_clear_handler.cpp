/*
 * Keeps a running count of stones from volume entries and exits, and mirrors it in each stone's
 * flag and marker. Enabling zeroes the count before the stones are reset. An entry that brings the
 * count up to the number of direct children asks GameplayManager to complete the game after a
 * delay.
 */
#include "objectives/stone_clear_handler.h"

#include "gameplay/gameplay_manager.h"
#include "objectives/stone_clear.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace police {

namespace {
// The marker a stone shows while it is outside the zone.
SceneObject* MarkerOf(const SceneObject& stone) {
  // A stone without children has no marker, so callers must expect null.
  return stone.ChildCount() > 0 ? &stone.ChildAt(0) : nullptr;
}
}  // namespace

void StoneClearHandler::OnFirstFrame() {
  no_of_TotalStones = static_cast<int>(Object().ChildCount());
}

void StoneClearHandler::OnEnabling() {
  no_of_TotalStones = static_cast<int>(Object().ChildCount());
  stoneClear = 0;
  ResetStonesPosition();
}

void StoneClearHandler::ResetStonesPosition() {
  const auto stones = Object().ComponentsInDescendants<StoneClear>();
  for (StoneClear* stone : stones) stone->ResetStonePosition();
  for (StoneClear* stone : stones)
    if (SceneObject* marker = MarkerOf(stone->Object())) marker->Activate();
}

void StoneClearHandler::OnVolumeEntered(Collider& other) {
  SceneObject& object = other.Object();
  if (!object.HasTag(kStoneTag)) return;
  StoneClear* stone = object.Component<StoneClear>();
  // The flag stops a stone already counted: one stone entering twice in a row gives 1, not 2.
  if (stone == nullptr || stone->IsStoneCleared) return;
  ++stoneClear;
  stone->IsStoneCleared = true;
  if (SceneObject* marker = MarkerOf(object)) marker->Deactivate();
  CheckIfCompleted();
}

void StoneClearHandler::OnVolumeLeft(Collider& other) {
  SceneObject& object = other.Object();
  // An exit at count 0 is ignored, which keeps the count from going negative.
  if (!object.HasTag(kStoneTag) || stoneClear == 0) return;
  if (StoneClear* stone = object.Component<StoneClear>()) stone->IsStoneCleared = false;
  if (SceneObject* marker = MarkerOf(object)) marker->Activate();
  --stoneClear;
}

void StoneClearHandler::CheckIfCompleted() {
  if (stoneClear < no_of_TotalStones) return;
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

}  // namespace police
