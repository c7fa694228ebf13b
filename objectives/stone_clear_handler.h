#pragma once
// The clearing zone of the stone mission. Its children are the stones; it counts the stones
// inside its volume, uncounting any that leave, and the run is won when an entry brings the
// count to the number of stones. Each enabling puts every stone back on its start spot.
#include <string_view>

#include "platform/behaviour.h"

namespace police {

class Collider;

class StoneClearHandler : public Behaviour {
 public:
  static constexpr std::string_view kStoneTag = "Stone";
  static constexpr float kCompletionDelay = 2.0f;

  // Children of the zone's object, taken on its first frame and each time it is enabled.
  int no_of_TotalStones = 0;
  // Stones counted as inside the zone; 0 after enabling.
  int stoneClear = 0;

  void OnEnabling() override;
  void OnFirstFrame() override;
  void OnVolumeEntered(Collider& other) override;
  void OnVolumeLeft(Collider& other) override;

 private:
  void ResetStonesPosition();
  void CheckIfCompleted();
};

}  // namespace police
