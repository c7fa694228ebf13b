#include "content/gameplay_scene_check.h"

#include <initializer_list>
#include <utility>

#include "content/ads_manager_object.h"
#include "content/checkpoints_mission.h"
#include "content/content_checker.h"
#include "content/gameplay_scene_reach.h"
#include "content/open_ground_missions.h"
#include "content/street_missions.h"
#include "content/vehicle_catalogue.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/mission_selection_handler.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/world.h"
#include "profile/user_profile_manager.h"
#include "world/disable_if_far_away.h"

namespace police {

namespace {

using Checker = ContentChecker;

void CheckController(const World& world, Checker& check) {
  auto* game = world.FindSingle<GameplayManager>();
  if (game == nullptr) return check.Fault("the scene has no GameplayManager");
  const std::pair<const Handle<SceneObject>*, const char*> objects[] = {
      {&game->Envirnment, "Envirnment"},
      {&game->EnableSirenBtn, "EnableSirenBtn"},
      {&game->DisableSirenBtn, "DisableSirenBtn"},
      {&game->FadeInScreen, "FadeInScreen"},
      {&game->LoadingScreen, "LoadingScreen"},
      {&game->MissionInfoPanel, "MissionInfoPanel"},
      {&game->MissionCompletePopup, "MissionCompletePopup"},
      {&game->MissionFailedPopup, "MissionFailedPopup"},
      {&game->MissionCompletePanel, "MissionCompletePanel"},
      {&game->MissionFailedPanel, "MissionFailedPanel"},
      {&game->GamePausedPanel, "GamePausedPanel"},
      {&game->FuelPanel, "FuelPanel"},
      {&game->OpenDoor, "OpenDoor"},
      {&game->CloseDoor, "CloseDoor"},
      {&game->Rewarded2xBtn, "Rewarded2xBtn"},
      {&game->BodyGuard, "BodyGuard"},
      {&game->pos1, "pos1"},
      {&game->pos2, "pos2"},
      {&game->pos3, "pos3"},
      {&game->pos4, "pos4"},
      {&game->pos5, "pos5"},
      {&game->pos6, "pos6"},
      {&game->pos7, "pos7"},
  };
  for (const auto& [handle, name] : objects)
    check.Set(*handle, std::string("GameplayManager.") + name);
  check.Set(game->FuelImageFillBar, "GameplayManager.FuelImageFillBar");
  check.Set(game->Fuel2xImageFillBar, "GameplayManager.Fuel2xImageFillBar");
  if (game->CashText.empty()) check.Fault("GameplayManager.CashText is empty");
  for (const auto& label : game->CashText) check.Set(label, "GameplayManager.CashText entry");
}

bool CarriesDistanceActivation(const SceneObject& object) {
  return !object.ComponentsInDescendants<DisableIfFarAway>(true).empty();
}

void CheckMissions(const World& world, Checker& check) {
  auto* missions = world.FindSingle<MissionManager>();
  if (missions == nullptr) return check.Fault("the scene has no MissionManager");
  check.Set(missions->MissionsContainer, "MissionManager.MissionsContainer");
  check.Set(missions->MissionTitleText, "MissionManager.MissionTitleText");
  check.Set(missions->MissionDescriptionText, "MissionManager.MissionDescriptionText");
  check.Set(missions->WinAmountText, "MissionManager.WinAmountText");
  check.Set(missions->MissionShortDiscription, "MissionManager.MissionShortDiscription");
  check.Set(missions->TimmerText, "MissionManager.TimmerText");
  check.Set(missions->CashWonText, "MissionManager.CashWonText");
  if (missions->Missions.empty()) check.Fault("MissionManager.Missions is empty");

  for (std::size_t i = 0; i < missions->Missions.size(); ++i) {
    const MissionInfo& m = missions->Missions[i];
    const std::string where = "mission " + std::to_string(i) + " (" + m.MissionTitle + ")";
    check.Set(m.missionTimeline, where + " missionTimeline");
    if (m.IsTimeLimited && !(m.MissionTime > 0)) check.Fault(where + " has no time limit value");
    const std::pair<const std::vector<Handle<SceneObject>>*, const char*> lists[] = {
        {&m.EnableMissionObjects, "EnableMissionObjects"},
        {&m.EnableObjectsOnMissionStart, "EnableObjectsOnMissionStart"},
        {&m.EnableMissionObjectsBeforeMissionStart, "EnableMissionObjectsBeforeMissionStart"},
        {&m.DisableMissionObjectsBeforeMissionStart, "DisableMissionObjectsBeforeMissionStart"},
        {&m.DisableObjectsInMissions, "DisableObjectsInMissions"},
    };
    for (const auto& [list, name] : lists) {
      const bool switchedOn =
          list != &m.DisableMissionObjectsBeforeMissionStart && list != &m.DisableObjectsInMissions;
      for (const Handle<SceneObject>& entry : *list) {
        if (!entry) {
          check.Fault(where + " " + name + " has an empty entry");
          continue;
        }
        if (switchedOn && entry->IsActive())
          check.Fault(where + " " + name + ": \"" + entry->Name() + "\" starts active");
        if (CarriesDistanceActivation(*entry))
          check.Fault(where + " " + name + ": \"" + entry->Name() +
                      "\" carries distance-based activation");
      }
    }
    for (const ResetObject& r : m.ObjectsToReset) {
      check.Set(r.Object, where + " ObjectsToReset.Object");
      check.Set(r.ResetTransform, where + " ObjectsToReset.ResetTransform");
    }
  }

  for (MissionSelectionHandler* zone : world.FindAll<MissionSelectionHandler>()) {
    if (zone->LevelNumber < 0 || zone->LevelNumber >= static_cast<int>(missions->Missions.size()))
      check.Fault("zone \"" + zone->Object().Name() + "\" has LevelNumber " +
                  std::to_string(zone->LevelNumber) + ", not a mission");
    if (missions->MissionsContainer && !zone->Object().IsDescendantOf(*missions->MissionsContainer))
      check.Fault("zone \"" + zone->Object().Name() + "\" is not under MissionsContainer");
  }
}

void CheckVehicles(const World& world, Checker& check) {
  auto* handler = world.FindSingle<VehicleGameplayHandler>();
  if (handler == nullptr) return check.Fault("the scene has no VehicleGameplayHandler");
  if (static_cast<int>(handler->Vehicles.size()) != kGarageVehicleCount)
    check.Fault("VehicleGameplayHandler has " + std::to_string(handler->Vehicles.size()) +
                " vehicles, not " + std::to_string(kGarageVehicleCount));
  for (std::size_t i = 0; i < handler->Vehicles.size(); ++i) {
    const std::string where = "vehicle " + std::to_string(i);
    const Handle<SceneObject>& model = handler->Vehicles[i].VehicleModel;
    check.Set(model, where);
    if (!model) continue;
    if (model->IsActive()) check.Fault(where + " starts active");
    if (const auto* siren = model->Component<CarComponentReferencesHelper>()) {
      check.Set(siren->sirenAudioSource, where + " CarComponentReferencesHelper.sirenAudioSource");
      if (siren->sirenAudioSource && siren->sirenAudioSource->Enabled())
        check.Fault(where + " siren sound starts enabled: it would sound before the player drives");
    } else {
      check.Fault(where + " has no CarComponentReferencesHelper");
    }
    const auto setups = model->ComponentsInDescendants<PlayerWithCar>(true);
    if (setups.size() != 1) {
      check.Fault(where + " has " + std::to_string(setups.size()) + " walking/driving set-ups");
      continue;
    }
    const PlayerWithCar& s = *setups.front();
    for (const auto& [handle, name] :
         std::initializer_list<std::pair<const Handle<SceneObject>*, const char*>>{
             {&s.BodyGuard, "BodyGuard"},
             {&s.BodyGuardCam, "BodyGuardCam"},
             {&s.AnimatedBodyGuard, "AnimatedBodyGuard"},
             {&s.AnimatedBodyGuard2, "AnimatedBodyGuard2"},
             {&s.DrivingCam, "DrivingCam"},
             {&s.DrivingCanvas, "DrivingCanvas"},
             {&s.Driver, "Driver"},
             {&s.PoliceManControl, "PoliceManControl"},
             {&s.SpwanPosition, "SpwanPosition"},
             {&s.carParentObj, "carParentObj"}})
      check.Set(*handle, where + " PlayerWithCar." + name);
  }
}

}  // namespace

std::vector<std::string> CheckGameplayScene(const World& world) {
  std::vector<std::string> faults;
  Checker check(faults);
  CheckController(world, check);
  CheckMissions(world, check);
  CheckVehicles(world, check);
  for (auto* family : {&CheckChaseMissions, &CheckStreetMissions, &CheckOpenGroundMissions,
                       &CheckMissionReach, &CheckAdsManager})
    for (std::string& fault : family(world)) faults.push_back(std::move(fault));
  auto* profile = world.FindSingle<UserProfileManager>();
  if (profile && profile->UpgradeLevelAfterMissionsComplete < 1)
    check.Fault("UserProfileManager.UpgradeLevelAfterMissionsComplete is below 1");
  return faults;
}

}  // namespace police
