#pragma once
// A mission zone: a trigger volume that, when the player's vehicle drives in, freezes the
// vehicle, fades the screen and 0.4 s of real time later opens its mission's briefing. It
// fires once until it is enabled again, which happens whenever the zones come back.
#include <string_view>

#include "platform/behaviour.h"

namespace police {

class Collider;

class MissionSelectionHandler : public Behaviour {
 public:
  static constexpr std::string_view kEnableMission = "EnableMission";
  static constexpr const char* kPlayerTag = "Player";
  // Real seconds between the entry and the briefing.
  static constexpr float kBriefingDelay = 0.4f;

  // Index of the zone's mission in the mission manager's catalogue.
  int LevelNumber = 0;
  // True once the zone has fired; cleared each time it is enabled.
  bool IsMissionPopupEnabled = false;

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;
  void OnVolumeLeft(Collider& other) override;

  // Opens the briefing of mission LevelNumber.
  void EnableMission();

  const OperationTable& Operations() const override;
};

}  // namespace police
