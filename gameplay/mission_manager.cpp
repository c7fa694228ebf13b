/*
 * Runs one mission at a time by switching lists of scene objects. Choosing a mission stores its
 * index and sets up the briefing; accepting schedules the start, which opens the run, while
 * declining undoes the briefing and brings the mission zones back later. Most steps look the
 * mission up again through the stored index and do nothing when it is out of range. IsInMission
 * gates both the countdown and the result: the first report closes the run, and a countdown that
 * reaches zero reports a loss itself. Clean-up and payment are separate calls that still rely on
 * the index left behind.
 */
#include "gameplay/mission_manager.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "common/ui_helpers.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"

namespace police {

namespace {

// Empty handles are skipped. Calls take effect in order, so an object that appears in two lists
// keeps the state set by the later call.
void SwitchAll(const std::vector<Handle<SceneObject>>& objects, bool on) {
  for (const Handle<SceneObject>& object : objects)
    if (SceneObject* o = object.Get()) o->ActiveState(on);
}

void EnableTimeline(const MissionInfo& mission, bool on) {
  if (TimelinePlayer* timeline = mission.missionTimeline.Get()) timeline->Enabled(on);
}

}  // namespace

void MissionManager::OnCreation() { Instance = this; }

void MissionManager::OnFirstFrame() {
  // Until this hook has run gameManager is empty, so the methods that use it check it first.
  gameManager = GameplayManager::Instance;
  Show(MissionsContainer, true);
}

// The pointer leads into Missions itself, so it must not be kept across a change to that vector.
MissionInfo* MissionManager::Selected() {
  if (MissionSelected < 0 || MissionSelected >= static_cast<int>(Missions.size())) return nullptr;
  return &Missions[static_cast<std::size_t>(MissionSelected)];
}

// Gives the player's car back to the physics simulation, which does not move a kinematic body.
// Accepting and declining both need this, because the player drives on after either one.
void MissionManager::UnfreezeCurrentVehicle() {
  const VehicleGameplayHandler* handler = VehicleGameplayHandler::Instance.Get();
  const SceneObject* car = handler ? handler->CurrentPlayer.Get() : nullptr;
  if (!car) return;
  if (RigidBody* body = car->Component<RigidBody>()) body->Kinematic(false);
}

void MissionManager::PlayerEnterInMissionSelection(int missionIndex) {
  Show(MissionsContainer, false);
  // Must be set before EnableMission, which finds its record through this index.
  MissionSelected = missionIndex;
  Schedule(kPlaySoundEffectCameraMove, kCameraMoveSoundDelay);
  EnableMission();
}

void MissionManager::EnableMission() {
  MissionInfo* mission = Selected();
  if (!mission) return;
  EnableTimeline(*mission, true);
  // Objects are moved before the lists below are switched on, so one that is activated there is
  // already on its start spot.
  for (const ResetObject& reset : mission->ObjectsToReset) {
    SceneObject* object = reset.Object.Get();
    const SceneObject* spot = reset.ResetTransform.Get();
    if (object && spot) object->Position(spot->Position());
  }
  SwitchAll(mission->EnableMissionObjects, true);
  SwitchAll(mission->EnableMissionObjectsBeforeMissionStart, true);
  // Runs last, so an object that is also in one of the two lists above ends up off for the
  // briefing.
  SwitchAll(mission->DisableObjectsInMissions, false);
  // Loaded at the briefing but not counted down until StartNow sets IsInMission, so reading the
  // briefing costs no time.
  if (mission->IsTimeLimited) MissionTimeLeft = mission->MissionTime;
  SetText(MissionTitleText, mission->MissionTitle);
  SetText(MissionDescriptionText, mission->MissionDescription);
  SetText(WinAmountText, std::to_string(mission->WinAmount));
}

void MissionManager::AcceptMission() {
  UnfreezeCurrentVehicle();
  // The timeline shows the briefing panel, so it is switched off before the panel is hidden.
  if (MissionInfo* mission = Selected()) EnableTimeline(*mission, false);
  if (GameplayManager* game = gameManager.Get()) {
    Show(game->MissionInfoPanel, false);
    Show(game->FadeInScreen, true);
  }
  PlayEffect(&SoundManager::PlayStartSoundEffect);
  // The run is not open during this half second: the countdown stands still and EndRun refuses
  // results.
  Schedule(kStartNow, kStartDelay);
}

void MissionManager::StartNow() {
  Show(MissionsContainer, false);
  MissionInfo* mission = Selected();
  if (!mission) return;
  SwitchAll(mission->EnableMissionObjectsBeforeMissionStart, false);
  SwitchAll(mission->DisableMissionObjectsBeforeMissionStart, true);
  SwitchAll(mission->EnableObjectsOnMissionStart, true);
  SetText(MissionShortDiscription, mission->MissionShortDiscription);
  if (mission->FollowTarget)
    if (Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get())
      arrow->target = mission->FollowTarget;
  // Opens the run, so from here the countdown moves and EndRun accepts one result.
  IsInMission = true;
}

void MissionManager::DeclineMission() {
  UnfreezeCurrentVehicle();
  if (MissionInfo* mission = Selected()) EnableTimeline(*mission, false);
  if (GameplayManager* game = gameManager.Get()) Show(game->MissionInfoPanel, false);
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  // Undoes what EnableMission switched; the zones stay hidden until the scheduled EnableMissions,
  // 8 seconds later by default.
  DisableMission();
  Schedule(kEnableMissions, EnableMissionAfterTime);
}

void MissionManager::DisableMission() {
  MissionInfo* mission = Selected();
  if (!mission) return;
  SwitchAll(mission->EnableMissionObjects, false);
  SwitchAll(mission->EnableMissionObjectsBeforeMissionStart, false);
  SwitchAll(mission->DisableMissionObjectsBeforeMissionStart, true);
  SwitchAll(mission->DisableObjectsInMissions, true);
  SwitchAll(mission->EnableObjectsOnMissionStart, false);
}

void MissionManager::EnableMissions() { Show(MissionsContainer, true); }

// MissionSelected is left as it is, so GiveCash still finds the mission's reward afterwards.
void MissionManager::MissionOver() {
  DisableMission();
  Show(MissionsContainer, true);
  IsInMission = false;
}

// Tests and clears the flag in one call. If a win is reported and then a loss, the win gets true
// and the loss false, and the countdown stops as well.
bool MissionManager::EndRun() {
  if (!IsInMission) return false;
  IsInMission = false;
  return true;
}

// Pays on each call without looking at IsInMission; paying once per run depends on the caller
// asking EndRun first.
void MissionManager::GiveCash() {
  const MissionInfo* mission = Selected();
  if (!mission) return;
  if (UserProfileManager* profile = UserProfileManager::Instance.Get())
    profile->AddCash(mission->WinAmount);
  SetText(CashWonText, "+" + std::to_string(mission->WinAmount));
}

void MissionManager::PlaySoundEffectCameraMove() {
  PlayEffect(&SoundManager::PlayCameraMoveSoundEffect);
}

// The negated test also turns a NaN into zero. For 125.4 seconds, the minutes are floor(2.09) = 2
// and the remainder 5.4 rounds to 5, giving "02:05".
std::string MissionManager::FormatTimeLeft(float seconds) {
  // The last counting frame goes just below zero; the player sees 00:00, not a negative time.
  if (!(seconds > 0.0f)) seconds = 0.0f;
  const long minutes = std::lround(std::floor(seconds / 60.0f));
  const long rest = std::lround(std::fmod(seconds, 60.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", minutes, rest);
  return text;
}

void MissionManager::OnEveryFrame() {
  // The time check keeps an expired countdown from reporting a second loss.
  if (!IsInMission || MissionTimeLeft <= 0.0f) return;
  const MissionInfo* mission = Selected();
  if (!mission || !mission->IsTimeLimited) return;
  GameplayManager* game = gameManager.Get();
  if (game) {
    // The countdown holds while the pause panel is visible, whatever the time scale is.
    const SceneObject* paused = game->GamePausedPanel.Get();
    if (paused && paused->IsActiveInHierarchy()) return;
  }
  MissionTimeLeft -= static_cast<float>(GetWorld().Time().FrameTime());
  SetText(TimmerText, FormatTimeLeft(MissionTimeLeft));
  if (MissionTimeLeft <= 0.0f) {
    MissionTimeLeft = 0.0f;
    // The report ends the run; without a controller the run ends here all the same.
    if (game) game->GameFailedDelay(kFailReportDelay);
    // Cleared after the report, because EndRun returns true only while this flag is still set.
    IsInMission = false;
  }
}

const OperationTable& MissionManager::Operations() const {
  // Built once, on first use, and linked to the base class's table. The operations this class
  // schedules by name are listed here too, so a new scheduled one needs its own entry.
  static const OperationTable table{
      {Bind<&MissionManager::PlayerEnterInMissionSelection>(kPlayerEnterInMissionSelection),
       Bind<&MissionManager::AcceptMission>(kAcceptMission),
       Bind<&MissionManager::DeclineMission>(kDeclineMission),
       Bind<&MissionManager::GiveCash>(kGiveCash), Bind<&MissionManager::MissionOver>(kMissionOver),
       Bind<&MissionManager::EnableMission>(kEnableMission),
       Bind<&MissionManager::DisableMission>(kDisableMission),
       Bind<&MissionManager::StartNow>(kStartNow),
       Bind<&MissionManager::EnableMissions>(kEnableMissions),
       Bind<&MissionManager::PlaySoundEffectCameraMove>(kPlaySoundEffectCameraMove)},
      &Behaviour::Operations()};
  return table;
}

void MissionManager::ReportWiring(Wiring& wiring) const {
  wiring.Required("MissionsContainer", MissionsContainer);
  wiring.Required("MissionTitleText", MissionTitleText);
  wiring.Required("MissionDescriptionText", MissionDescriptionText);
  wiring.Required("WinAmountText", WinAmountText);
  wiring.Required("MissionShortDiscription", MissionShortDiscription);
  wiring.Required("TimmerText", TimmerText);
  wiring.Required("CashWonText", CashWonText);
  if (Missions.empty()) wiring.Fault("Missions is empty");
  for (std::size_t i = 0; i < Missions.size(); ++i) {
    const MissionInfo& m = Missions[i];
    const std::string at = "Missions[" + std::to_string(i) + "].";
    wiring.Required(at + "missionTimeline", m.missionTimeline);
    // A limited mission with a time of 0 would never fail by time, since OnEveryFrame returns
    // early when nothing is left.
    if (m.IsTimeLimited) wiring.Above(at + "MissionTime", m.MissionTime, 0);
    // Any of these lists may be empty; an entry left empty is a fault.
    for (const auto& [list, name] :
         {std::pair{&m.EnableMissionObjects, "EnableMissionObjects"},
          {&m.EnableObjectsOnMissionStart, "EnableObjectsOnMissionStart"},
          {&m.EnableMissionObjectsBeforeMissionStart, "EnableMissionObjectsBeforeMissionStart"},
          {&m.DisableMissionObjectsBeforeMissionStart, "DisableMissionObjectsBeforeMissionStart"},
          {&m.DisableObjectsInMissions, "DisableObjectsInMissions"}})
      wiring.Required(at + name, *list, 0);
    for (std::size_t r = 0; r < m.ObjectsToReset.size(); ++r) {
      // Builds a full path for the report, such as "Missions[2].ObjectsToReset[0].Object".
      const std::string reset = at + "ObjectsToReset[" + std::to_string(r) + "].";
      wiring.Required(reset + "Object", m.ObjectsToReset[r].Object);
      wiring.Required(reset + "ResetTransform", m.ObjectsToReset[r].ResetTransform);
    }
  }
}

}  // namespace police
