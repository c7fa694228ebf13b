/*
 * Keeps one constant row per objective kind and finds a row by using the kind's numeric value as
 * its index. Compile-time checks on the table's size and order make that index right, so FamilyOf
 * needs no search, and ObjectiveName relies on the same lookup.
 */
#include "content/objective_families.h"

#include <cassert>
#include <iterator>

namespace police {

namespace {

constexpr ObjectiveFamily kFamilies[] = {
    {ObjectiveKind::Checkpoints, "checkpoints", BuildCheckpointsMission,
     ObjectivePlay::FollowArrow},
    {ObjectiveKind::Follow, "follow", BuildFollowMission, ObjectivePlay::TailCar},
    {ObjectiveKind::Pursuit, "pursuit", BuildPursuitMission, ObjectivePlay::RamCar},
    {ObjectiveKind::Collectables, "collectables", BuildCollectablesMission,
     ObjectivePlay::CollectPickUps},
    {ObjectiveKind::SpeedTrap, "speed_trap", BuildSpeedTrapMission, ObjectivePlay::PassSpeedTrap},
    {ObjectiveKind::BankRobbers, "bank_robbers", BuildBankRobbersMission,
     ObjectivePlay::FollowArrow},
    {ObjectiveKind::Animals, "animals", BuildAnimalsMission, ObjectivePlay::HerdAnimals},
    {ObjectiveKind::Boxes, "boxes", BuildBoxesMission, ObjectivePlay::SmashBoxes},
    {ObjectiveKind::Stones, "stones", BuildStonesMission, ObjectivePlay::PushStones},
};

static_assert(std::size(kFamilies) == kObjectiveKindCount, "every objective kind has one family");

// A row's position must equal its kind's value: Stones has value 8 and so stands in the ninth row,
// index 8.
constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < std::size(kFamilies); ++i)
    if (static_cast<std::size_t>(kFamilies[i].kind) != i || kFamilies[i].name.empty()) return false;
  return true;
}
static_assert(InKindOrder(), "the families stand in the order of their kinds, each named");

}  // namespace

const ObjectiveFamily& FamilyOf(ObjectiveKind kind) {
  // `kind` must be a declared enumerator; the assert tests this only in builds without NDEBUG.
  assert(static_cast<std::size_t>(kind) < kObjectiveKindCount);
  return kFamilies[static_cast<std::size_t>(kind)];
}

std::string_view ObjectiveName(ObjectiveKind kind) { return FamilyOf(kind).name; }

}  // namespace police
