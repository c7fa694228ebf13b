#pragma once
// Each objective family lays out its mission's objects in the gameplay scene: a builder per
// family fills the object lists of the mission's record.
#include <vector>

#include "content/road_network.h"
#include "gameplay/mission_manager.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace police {

class World;
class SceneObject;

// Where a mission is played and what it may use.
struct MissionSite {
  int index = 0;        // the mission's index in the catalogue
  Vector3 zone;         // the zone that opens its briefing, on a street
  Vector3 open_ground;  // the middle of a block kept free of props, 40 m around
  const RoadNetwork* roads = nullptr;
  SceneObject* root = nullptr;  // the mission's own root object, inactive, under "Missions"
  // A fraction of a street's length that the points laid along streets (checkpoints,
  // pick-ups) are moved by; 0 keeps the authored layout.
  float shift = 0;
};

// Moves a fraction along a street by the site's shift, staying clear of the junctions.
inline float Shifted(const MissionSite& site, float t) {
  const float s = t + site.shift;
  return s < 0.15f ? 0.15f : (s > 0.85f ? 0.85f : s);
}

// Fills the lists, `FollowTarget` and `ObjectsToReset` of `info` (texts, reward and time limit
// are already set). Every object a list switches on must start inactive.
void BuildCheckpointsMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildFollowMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildPursuitMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildCollectablesMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildSpeedTrapMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildBankRobbersMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildAnimalsMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildBoxesMission(World& world, const MissionSite& site, MissionInfo& info);
void BuildStonesMission(World& world, const MissionSite& site, MissionInfo& info);

}  // namespace police
