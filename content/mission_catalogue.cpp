#include "content/mission_catalogue.h"

namespace police {

std::span<const MissionEntry> MissionCatalogue() {
  static constexpr MissionEntry kMissions[] = {
      {ObjectiveKind::Checkpoints, "Patrol Route", "Drive through every checkpoint",
       "Headquarters wants the east side patrolled. Drive through every checkpoint before the "
       "clock runs out.",
       500, true, 150.0f},
      {ObjectiveKind::Follow, "Tail the Suspect", "Follow the suspect, stay close",
       "A suspect is leaving the market. Follow the car to its destination without falling too "
       "far behind.",
       800, false, 0.0f},
      {ObjectiveKind::Pursuit, "Stop the Getaway Car", "Ram the getaway car",
       "A getaway car is fleeing through the city. Ram it until it stops, and do not lose it.",
       1000, false, 0.0f},
      {ObjectiveKind::Collectables, "Evidence Sweep", "Pick up every evidence bag",
       "Evidence from last night's robbery is scattered around the block. Collect all of it.", 600,
       true, 180.0f},
      {ObjectiveKind::SpeedTrap, "Speed Camera Check", "Pass the camera above 100 km/h",
       "Test the new speed camera round the corner: take a run-up and pass it faster than "
       "100 km/h.",
       400, false, 0.0f},
      {ObjectiveKind::BankRobbers, "Bank Robbery", "Get to the bank",
       "The city bank is being robbed. Get there fast and arrest the robbers.", 1500, true, 120.0f},
      {ObjectiveKind::Animals, "Loose Cattle", "Herd the animals into the pen",
       "Cattle escaped from a farm truck. Drive them back into their pen.", 900, false, 0.0f},
      {ObjectiveKind::Boxes, "Smash the Contraband", "Smash every crate",
       "Smugglers left their crates by the docks. Smash every one of them.", 700, true, 120.0f},
      {ObjectiveKind::Stones, "Clear the Road", "Push the rocks into the clearing zone",
       "A rock fall blocks the road. Push the rocks into the marked clearing zone.", 700, false,
       0.0f},
  };
  return kMissions;
}

}  // namespace police
