#include "content/mission_catalogue.h"

#include "content/catalogue.h"

namespace police {

std::string_view ObjectiveName(ObjectiveKind kind) {
  switch (kind) {
    case ObjectiveKind::Checkpoints:
      return "checkpoints";
    case ObjectiveKind::Follow:
      return "follow";
    case ObjectiveKind::Pursuit:
      return "pursuit";
    case ObjectiveKind::Collectables:
      return "collectables";
    case ObjectiveKind::SpeedTrap:
      return "speed_trap";
    case ObjectiveKind::BankRobbers:
      return "bank_robbers";
    case ObjectiveKind::Animals:
      return "animals";
    case ObjectiveKind::Boxes:
      return "boxes";
    case ObjectiveKind::Stones:
      return "stones";
  }
  return "unknown";
}

std::span<const MissionEntry> MissionCatalogue() { return CatalogueInUse().missions; }

}  // namespace police
