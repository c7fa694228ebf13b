/*
 * Exposes MissionComplete by name; the calls on OnMissionCompelte run at each invocation, even
 * when there is no GameplayManager to take the win.
 */
#include "objectives/follow_mission_handler.h"

#include "gameplay/gameplay_manager.h"

namespace police {

void FollowMissionHandler::MissionComplete() {
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
  OnMissionCompelte.Invoke();
}

const OperationTable& FollowMissionHandler::Operations() const {
  static const OperationTable table{
      {Bind<&FollowMissionHandler::MissionComplete>(kMissionComplete)}, &Behaviour::Operations()};
  return table;
}

}  // namespace police
