#pragma once
// The gameplay scene's mission catalogue and the life of one mission at a time: briefing,
// accept or decline, start, the optional countdown, payment and clean-up. A mission is data:
// texts, a reward, a time limit and lists of scene objects switched at each step; the
// objectives are among those objects and reset themselves each time they are enabled.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/timeline.h"
#include "platform/ui_text_label.h"

namespace police {

class GameplayManager;

// An object put back on its start spot at the briefing (position only).
struct ResetObject {
  Handle<SceneObject> Object;
  Handle<SceneObject> ResetTransform;
};

// One mission of the catalogue.
struct MissionInfo {
  int MissionNumber = 0;
  std::string MissionTitle;
  std::string MissionShortDiscription;
  std::string MissionDescription;
  int WinAmount = 0;
  bool IsTimeLimited = false;
  float MissionTime = 0.0f;
  // On for the briefing; off when the mission ends or is declined.
  std::vector<Handle<SceneObject>> EnableMissionObjects;
  // On at the start; off when the mission ends or is declined.
  std::vector<Handle<SceneObject>> EnableObjectsOnMissionStart;
  // On for the briefing only.
  std::vector<Handle<SceneObject>> EnableMissionObjectsBeforeMissionStart;
  // On at the start and when the mission ends or is declined.
  std::vector<Handle<SceneObject>> DisableMissionObjectsBeforeMissionStart;
  // Off for the briefing; on again when the mission ends or is declined.
  std::vector<Handle<SceneObject>> DisableObjectsInMissions;
  std::vector<ResetObject> ObjectsToReset;
  // What the guidance arrow points at when the mission starts; may be empty.
  Handle<SceneObject> FollowTarget;
  // Enabled for the briefing; it shows the briefing panel.
  Handle<TimelinePlayer> missionTimeline;
};

class MissionManager : public Behaviour {
 public:
  static inline Handle<MissionManager> Instance;

  static constexpr std::string_view kPlayerEnterInMissionSelection =
      "PlayerEnterInMissionSelection";
  static constexpr std::string_view kAcceptMission = "AcceptMission";
  static constexpr std::string_view kDeclineMission = "DeclineMission";
  static constexpr std::string_view kGiveCash = "GiveCash";
  static constexpr std::string_view kMissionOver = "MissionOver";
  static constexpr std::string_view kEnableMission = "EnableMission";
  static constexpr std::string_view kDisableMission = "DisableMission";
  static constexpr std::string_view kStartNow = "StartNow";
  static constexpr std::string_view kEnableMissions = "EnableMissions";
  static constexpr std::string_view kPlaySoundEffectCameraMove = "PlaySoundEffectCameraMove";

  static constexpr double kCameraMoveSoundDelay = 1.2;
  static constexpr double kStartDelay = 0.5;
  static constexpr float kFailReportDelay = 2.0f;

  std::vector<MissionInfo> Missions;
  // Parent of all mission zones; active while a mission can be chosen.
  Handle<SceneObject> MissionsContainer;
  Handle<TextLabel> MissionTitleText;
  Handle<TextLabel> MissionDescriptionText;
  Handle<TextLabel> WinAmountText;
  // The short objective line shown while the mission runs.
  Handle<TextLabel> MissionShortDiscription;
  // The countdown.
  Handle<TextLabel> TimmerText;
  // The reward line of the completion panel.
  Handle<TextLabel> CashWonText;
  // Seconds before the zones come back after a decline.
  float EnableMissionAfterTime = 8.0f;

  Handle<GameplayManager> gameManager;
  int MissionSelected = 0;
  // True from the start of a mission until its first result is reported: the run is open.
  bool IsInMission = false;
  float MissionTimeLeft = 0.0f;

  void ReportWiring(Wiring& wiring) const override;

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  void PlayerEnterInMissionSelection(int missionIndex);
  void EnableMission();
  void AcceptMission();
  void StartNow();
  void DeclineMission();
  void DisableMission();
  void EnableMissions();
  void MissionOver();
  void GiveCash();
  void PlaySoundEffectCameraMove();

  // The first result of a run stands: true for the first win or loss reported since the
  // mission started, which ends the run; false for every later report until a mission starts
  // again, and while no mission runs.
  bool EndRun();

  // "mm:ss" as the countdown shows it: whole minutes and the remainder's seconds, each to the
  // nearest whole number and at least two digits.
  static std::string FormatTimeLeft(float seconds);

  const OperationTable& Operations() const override;

 private:
  // The selected record; nullptr when MissionSelected is not an index of Missions.
  MissionInfo* Selected();
  void UnfreezeCurrentVehicle();
};

}  // namespace police
