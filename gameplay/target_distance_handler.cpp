/*
 * Measures the distance between the player's vehicle and the followed object each frame, then
 * either updates the read-outs or reports a failure. IsInMission and missionComplete both stop the
 * watch, and OnEnabling resets them.
 */
#include "gameplay/target_distance_handler.h"

#include <string>

#include "gameplay/gameplay_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"

namespace police {

void TargetDistanceHandler::OnEnabling() {
  IsInMission = true;
  missionComplete = false;
}

void TargetDistanceHandler::OnFirstFrame() {
  // The other handler picks CurrentPlayer in its own OnFirstFrame, so that must have run before
  // this copy is taken.
  if (const VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get())
    Player = handler->CurrentPlayer;
}

void TargetDistanceHandler::OnEveryFrame() {
  const SceneObject* target = Target.Get();
  const SceneObject* player = Player.Get();
  if (missionComplete || !target || !IsInMission || !player) return;
  const float d = Distance(player->Position(), target->Position());
  // A distance equal to SafeDistance still passes. Clearing IsInMission makes the failure go out
  // once, not on every later frame.
  if (d > SafeDistance) {
    IsInMission = false;
    if (GameplayManager* game = GameplayManager::Instance.Get())
      game->GameFailedDelay(kFailReportDelay);
    return;
  }
  if (TextLabel* label = DistanceText.Get())
    label->Text(std::to_string(static_cast<long long>(d)) + "m");
  // At 25 m with a SafeDistance of 100 the bar shows 0.75. The test avoids dividing by zero.
  if (FillImage* bar = DistaceImage.Get())
    bar->FillAmount(SafeDistance > 0.0f ? 1.0f - d / SafeDistance : 0.0f);
}

void TargetDistanceHandler::SetMissionCompleteTrue() { missionComplete = true; }

const OperationTable& TargetDistanceHandler::Operations() const {
  static const OperationTable table{
      {Bind<&TargetDistanceHandler::SetMissionCompleteTrue>(kSetMissionCompleteTrue)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
