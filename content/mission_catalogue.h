#pragma once
// The gameplay scene's missions: texts, rewards and time limits, apart from the scene code.
// The scene builds each mission's objects from its objective kind.
#include <cstddef>
#include <span>
#include <string_view>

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
};

std::span<const MissionEntry> MissionCatalogue();

}  // namespace police
