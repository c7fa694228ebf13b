#pragma once
// The gameplay scene "04_GameplaySceneCar", laid out as its author set it up: the city, the
// seven garage vehicles with their walking and driving set-ups, the officer, the HUD, every
// panel with its controls bound, the mission zones and the mission catalogue.
#include <cstdint>
#include <map>
#include <string>

namespace police {

class World;

struct GameplaySceneSettings {
  // Web host of the store pages the rate button opens.
  std::string store_host = "https://store.example";
  // Non-zero: the zones, checkpoints and pick-ups are moved along their streets by offsets drawn
  // from this seed, to show that nothing depends on where exactly they stand.
  std::uint64_t placement_seed = 0;
  // Mission index -> seconds: gives that mission this time limit in place of the catalogue's
  // (a mission without one can then be lost by time).
  std::map<int, float> time_limits;
  // Blocks per side of the city (the authored 5 up to 100): a larger city repeats the authored
  // kinds of blocks and spreads the missions over it.
  int city_blocks = 5;
};

void BuildGameplayScene(World& world, const GameplaySceneSettings& settings = {});
// The managers that live for the whole run of the app; every scene holds them, so each scene
// can also be started on its own (a later copy removes itself).
void BuildAppManagers(World& world);

// Names of objects that the program and tests look up in the built scene.
namespace gameplay_scene {
inline constexpr const char* kMissionRoot = "Mission_";  // + index: a mission's objects
inline constexpr const char* kZone = "MissionZone_";     // + index
inline constexpr const char* kOfficer = "PoliceMan";
inline constexpr const char* kVehicle = "PoliceVehicle_";  // + garage index
}  // namespace gameplay_scene

}  // namespace police
