#pragma once
// The entry point the scene's events call to win a follow mission (a pursued car's death, say):
// reports the win, then runs the calls configured on OnMissionCompelte.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/operations.h"

namespace police {

class FollowMissionHandler : public Behaviour {
 public:
  static constexpr std::string_view kMissionComplete = "MissionComplete";
  static constexpr float kCompletionDelay = 2.0f;

  // Invoked after the win has been reported.
  EventList OnMissionCompelte;

  void MissionComplete();

  const OperationTable& Operations() const override;
};

}  // namespace police
