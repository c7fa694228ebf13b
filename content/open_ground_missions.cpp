#include "content/mission_builders.h"

#include "platform/world.h"

namespace police {

// Until its objective is laid out, the mission's root is what the start switches on.
void BuildAnimalsMission(World& /*world*/, const MissionSite& site, MissionInfo& info) {
  info.EnableObjectsOnMissionStart.push_back(site.root);
}

// Until its objective is laid out, the mission's root is what the start switches on.
void BuildBoxesMission(World& /*world*/, const MissionSite& site, MissionInfo& info) {
  info.EnableObjectsOnMissionStart.push_back(site.root);
}

// Until its objective is laid out, the mission's root is what the start switches on.
void BuildStonesMission(World& /*world*/, const MissionSite& site, MissionInfo& info) {
  info.EnableObjectsOnMissionStart.push_back(site.root);
}

}  // namespace police
