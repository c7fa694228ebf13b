// The family table: the words reports and the command line use, and how each family is played.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/objective_families.h"

namespace police {
namespace {

struct FamilyCase {
  ObjectiveKind kind;
  const char* name;
  ObjectivePlay play;
};

// Reports and `--missions` read these words; a saved report must keep meaning the same family.
constexpr FamilyCase kFamilyCases[] = {
    {ObjectiveKind::Checkpoints, "checkpoints", ObjectivePlay::FollowArrow},
    {ObjectiveKind::Follow, "follow", ObjectivePlay::TailCar},
    {ObjectiveKind::Pursuit, "pursuit", ObjectivePlay::RamCar},
    {ObjectiveKind::Collectables, "collectables", ObjectivePlay::CollectPickUps},
    {ObjectiveKind::SpeedTrap, "speed_trap", ObjectivePlay::PassSpeedTrap},
    {ObjectiveKind::BankRobbers, "bank_robbers", ObjectivePlay::FollowArrow},
    {ObjectiveKind::Animals, "animals", ObjectivePlay::HerdAnimals},
    {ObjectiveKind::Boxes, "boxes", ObjectivePlay::SmashBoxes},
    {ObjectiveKind::Stones, "stones", ObjectivePlay::PushStones},
};
static_assert(std::size(kFamilyCases) == kObjectiveKindCount);

TEST(ObjectiveFamilies, EachKindHasItsWordAndItsWayOfPlay) {
  std::set<std::string> names;
  for (const FamilyCase& c : kFamilyCases) {
    const ObjectiveFamily& family = FamilyOf(c.kind);
    EXPECT_EQ(family.kind, c.kind) << c.name;
    EXPECT_EQ(ObjectiveName(c.kind), c.name);
    EXPECT_EQ(family.play, c.play) << c.name;
    EXPECT_NE(family.build, nullptr) << c.name;
    EXPECT_TRUE(names.insert(std::string(family.name)).second) << c.name << " named twice";
  }
}

}  // namespace
}  // namespace police
