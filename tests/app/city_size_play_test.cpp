#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot.h"
#include "content/gameplay_scene.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

struct Case {
  int blocks;
  std::vector<int> missions;
};

// The autopilot drives from the start to zones spread over a larger city and wins there: a
// sample of the missions, one after the other from where the last one left the car.
class LargerCityPlay : public ::testing::TestWithParam<Case> {};

TEST_P(LargerCityPlay, TheMissionsAreWon) {
  UserProfileManager::Instance.Reset();
  SoundManager::Instance.Reset();
  GameplaySceneSettings settings;
  settings.city_blocks = GetParam().blocks;
  TestWorld tw{BuildSceneList(settings)};
  EngineSystems systems{tw.world};
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  tw.Frames(2);
  Autopilot pilot(tw.world, tw.runner, systems.input, [](const std::string&) {});
  ASSERT_TRUE(pilot.Board());
  for (int mission : GetParam().missions) {
    const MissionOutcome outcome = pilot.Play(mission);
    EXPECT_TRUE(outcome.won) << MissionCatalogue()[static_cast<std::size_t>(mission)].title;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargerCityPlay,
                         ::testing::Values(Case{16, {0, 2, 6}}, Case{50, {1, 2, 8}}),
                         [](const auto& info) {
                           return std::to_string(info.param.blocks) + "Blocks";
                         });

}  // namespace
}  // namespace police
