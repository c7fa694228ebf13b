/*
 * Inspects a built scene without changing it and gathers what is wrong as lines of text.
 * CheckGameplayScene first tests the missions and vehicles here, then appends the findings of the
 * more specialised checks. A fault does not end the run, so one pass can report many; a missing
 * manager merely skips the tests that depend on it.
 */
#include "content/gameplay_scene_check.h"

#include <utility>

#include "content/ads_manager_object.h"
#include "content/checkpoints_mission.h"
#include "content/content_checker.h"
#include "content/gameplay_scene_reach.h"
#include "content/open_ground_missions.h"
#include "content/street_missions.h"
#include "content/vehicle_catalogue.h"
#include "content/wiring_check.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/mission_selection_handler.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/world.h"
#include "world/disable_if_far_away.h"

namespace police {

namespace {

using Checker = ContentChecker;

// The whole subtree is searched, inactive objects included, because mission objects are normally
// switched off when the check runs.
bool CarriesDistanceActivation(const SceneObject& object) {
  return !object.ComponentsInDescendants<DisableIfFarAway>(true).empty();
}

void CheckMissions(const World& world, Checker& check) {
  auto* missions = world.FindSingle<MissionManager>();
  // Everything below reads the manager, so its absence is reported once and the rest is skipped.
  if (missions == nullptr) return check.Fault("the scene has no MissionManager");
  for (std::size_t i = 0; i < missions->Missions.size(); ++i) {
    const MissionInfo& m = missions->Missions[i];
    const std::string where = "mission " + std::to_string(i) + " (" + m.MissionTitle + ")";
    // Pairs each list with its field name, so that one loop can test all five and still say which
    // list a fault is in.
    const std::pair<const std::vector<Handle<SceneObject>>*, const char*> lists[] = {
        {&m.EnableMissionObjects, "EnableMissionObjects"},
        {&m.EnableObjectsOnMissionStart, "EnableObjectsOnMissionStart"},
        {&m.EnableMissionObjectsBeforeMissionStart, "EnableMissionObjectsBeforeMissionStart"},
        {&m.DisableMissionObjectsBeforeMissionStart, "DisableMissionObjectsBeforeMissionStart"},
        {&m.DisableObjectsInMissions, "DisableObjectsInMissions"},
    };
    for (const auto& [list, name] : lists) {
      // Objects in the three enabling lists must start inactive, or switching them on would have
      // no effect. Those in the two disabling lists may well start active, so they are exempt.
      const bool switchedOn =
          list != &m.DisableMissionObjectsBeforeMissionStart && list != &m.DisableObjectsInMissions;
      for (const Handle<SceneObject>& entry : *list) {
        // An empty entry has no object to test and is passed over.
        if (!entry) continue;
        if (switchedOn && entry->IsActive())
          check.Fault(where + " " + name + ": \"" + entry->Name() + "\" starts active");
        // Tested for all five lists: an object that also switches itself by distance would work
        // against the mission's own switching.
        if (CarriesDistanceActivation(*entry))
          check.Fault(where + " " + name + ": \"" + entry->Name() +
                      "\" carries distance-based activation");
      }
    }
  }

  for (MissionSelectionHandler* zone : world.FindAll<MissionSelectionHandler>()) {
    // With 10 missions the valid numbers are 0 to 9. The size is cast to int so that the
    // comparison stays signed.
    if (zone->LevelNumber < 0 || zone->LevelNumber >= static_cast<int>(missions->Missions.size()))
      check.Fault("zone \"" + zone->Object().Name() + "\" has LevelNumber " +
                  std::to_string(zone->LevelNumber) + ", not a mission");
    // Tested only when a container is set, since the comparison needs one.
    if (missions->MissionsContainer && !zone->Object().IsDescendantOf(*missions->MissionsContainer))
      check.Fault("zone \"" + zone->Object().Name() + "\" is not under MissionsContainer");
  }
}

void CheckVehicles(const World& world, Checker& check) {
  auto* handler = world.FindSingle<VehicleGameplayHandler>();
  if (handler == nullptr) return check.Fault("the scene has no VehicleGameplayHandler");
  // A wrong count is reported, but the loop still examines the vehicles that are there.
  if (static_cast<int>(handler->Vehicles.size()) != kGarageVehicleCount)
    check.Fault("VehicleGameplayHandler has " + std::to_string(handler->Vehicles.size()) +
                " vehicles, not " + std::to_string(kGarageVehicleCount));
  for (std::size_t i = 0; i < handler->Vehicles.size(); ++i) {
    const std::string where = "vehicle " + std::to_string(i);
    const Handle<SceneObject>& model = handler->Vehicles[i].VehicleModel;
    if (!model) continue;
    // The handler is meant to switch on the chosen vehicle alone; one that starts active would run
    // beside it.
    if (model->IsActive()) check.Fault(where + " starts active");
    if (const auto* siren = model->Component<CarComponentReferencesHelper>()) {
      if (siren->sirenAudioSource && siren->sirenAudioSource->Enabled())
        check.Fault(where + " siren sound starts enabled: it would sound before the player drives");
    } else {
      check.Fault(where + " has no CarComponentReferencesHelper");
    }
    // Searched through the descendants because the set-up sits on the door volume, not on the
    // vehicle's root. None and two are both faults.
    const auto setups = model->ComponentsInDescendants<PlayerWithCar>(true);
    if (setups.size() != 1)
      check.Fault(where + " has " + std::to_string(setups.size()) + " walking/driving set-ups");
  }
}

}  // namespace

std::vector<std::string> CheckGameplayScene(const World& world) {
  std::vector<std::string> faults;
  // The checker writes into this same list, so its faults and those appended below come out in the
  // order of the checks.
  Checker check(faults);
  if (world.FindSingle<GameplayManager>() == nullptr)
    check.Fault("the scene has no GameplayManager");
  CheckMissions(world, check);
  CheckVehicles(world, check);
  // The functions share one signature, so a new check joins by being added to this list. Each
  // returns its own vector, whose strings are moved across.
  for (auto* family : {&CheckWiring, &CheckChaseMissions, &CheckStreetMissions,
                       &CheckOpenGroundMissions, &CheckMissionReach, &CheckAdsManager})
    for (std::string& fault : family(world)) faults.push_back(std::move(fault));
  return faults;
}

}  // namespace police
