#pragma once
// The gameplay scene's missions: texts, rewards, time limits and zones, read from the catalogue
// in use (content/catalogue.h). The scene builds each mission's objects from its objective kind.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/math.h"

namespace police {

// Each kind has its family (content/objective_families.cpp): a new kind goes last.
enum class ObjectiveKind {
  Checkpoints,
  Follow,
  Pursuit,
  Collectables,
  SpeedTrap,
  BankRobbers,
  Animals,
  Boxes,
  Stones
};
inline constexpr std::size_t kObjectiveKindCount =
    static_cast<std::size_t>(ObjectiveKind::Stones) + 1;

// The word a report uses for the kind ("checkpoints", "speed_trap", ...), from its family.
std::string_view ObjectiveName(ObjectiveKind kind);

struct MissionEntry {
  ObjectiveKind objective;
  std::string_view title;
  std::string_view short_description;
  std::string_view description;
  int win_amount;
  bool time_limited;
  float time_seconds;
  // On an east-west street of the authored city (y unused); a larger city puts it on the street
  // at the same place relative to the city.
  Vector3 zone{};
  // A speed trap's camera: the speed to pass it above.
  int required_speed_kmh = 0;
};

std::span<const MissionEntry> MissionCatalogue();

}  // namespace police
