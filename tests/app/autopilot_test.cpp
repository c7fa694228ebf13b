#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/autopilot.h"
#include "content/city_builder.h"
#include "content/gameplay_scene.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "content/vehicle_catalogue.h"
#include "engine/engine_systems.h"
#include "objectives/health_manager.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// Plays the whole catalogue with the stored vehicle choice on a layout moved by the seed (0:
// as the scene author set it), in a city of that many blocks a side, and checks every mission
// is won and paid.
void WinsEveryMission(int vehicle, std::uint64_t layoutSeed, int blocks = kAuthoredCityBlocks) {
  UserProfileManager::Instance.Reset();
  SoundManager::Instance.Reset();
  GameplaySceneSettings settings;
  settings.placement_seed = layoutSeed;
  settings.city_blocks = blocks;
  std::vector<std::string> said;
  TestWorld tw{BuildSceneList(settings)};
  tw.prefs.SetInt("VehicleSelected", vehicle);
  tw.prefs.SetInt("Vehicle" + std::to_string(vehicle), 1);  // bought in the garage
  EngineSystems systems{tw.world};
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  tw.Frames(2);
  Autopilot pilot(tw.world, tw.runner, systems.input,
                  [&said](const std::string& line) { said.push_back(line); });
  ASSERT_TRUE(pilot.Board());
  const Vehicle* driven = systems.vehicles.PlayerVehicle();
  ASSERT_NE(driven, nullptr);
  EXPECT_EQ(driven->Object().Name(),
            std::string(gameplay_scene::kVehicle) + std::to_string(vehicle));
  int cash = 0;
  const auto catalogue = MissionCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const MissionOutcome outcome = pilot.Play(static_cast<int>(i));
    EXPECT_TRUE(outcome.won) << catalogue[i].title;
    cash += catalogue[i].win_amount;
    EXPECT_EQ(outcome.cash_after, cash) << catalogue[i].title;
  }
  EXPECT_EQ(tw.prefs.GetInt("Cash"), cash);
}

// A getaway car that stands (pinned against a wall, say) is rammed again and again, with a
// run-up each time, until it is stopped for good.
TEST(Autopilot, RamsAGetawayCarThatStandsUntilItIsStopped) {
  UserProfileManager::Instance.Reset();
  SoundManager::Instance.Reset();
  TestWorld tw{BuildSceneList(GameplaySceneSettings{})};
  EngineSystems systems{tw.world};
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  tw.Frames(2);
  Autopilot pilot(tw.world, tw.runner, systems.input, [](const std::string&) {});
  int rams = 0;
  float health = 0;
  pilot.OnFrame([&] {
    SceneObject* car = tw.world.FindObject("GetawayCar");
    if (car == nullptr) return;
    // Held where it stands, as a wall would hold it.
    car->Component<Vehicle>()->StopEngine();
    car->Component<RigidBody>()->Velocity(Vector3::Zero());
    const float now = car->Component<HealthManager>()->currentHealth;
    if (now < health) ++rams;
    health = now;
  });
  ASSERT_TRUE(pilot.Board());
  const auto catalogue = MissionCatalogue();
  const auto pursuit = std::find_if(catalogue.begin(), catalogue.end(), [](const auto& m) {
    return m.objective == ObjectiveKind::Pursuit;
  });
  ASSERT_NE(pursuit, catalogue.end());
  EXPECT_TRUE(pilot.Play(static_cast<int>(pursuit - catalogue.begin())).won);
  EXPECT_GE(rams, 2);
}

// The autopilot finds its way from what is on screen, so moving the zones, checkpoints and
// pick-ups along their streets changes nothing about the result.
class MovedLayout : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MovedLayout, EveryMissionIsStillWon) { WinsEveryMission(0, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, MovedLayout, ::testing::Values(4u, 6u, 11u, 29u),
                         [](const auto& info) { return "layout" + std::to_string(info.param); });

// Whatever vehicle a player bought, every mission of the catalogue can be won with it, on the
// authored layout and on moved ones: those where a narrow motorbike once stopped short of a
// pick-up and lost the getaway car at a corner, and one where a fast car can get held back
// behind the getaway car.
class EveryVehicle : public ::testing::TestWithParam<std::tuple<int, std::uint64_t, int>> {};

TEST_P(EveryVehicle, WinsEveryMission) {
  const auto [vehicle, layoutSeed, blocks] = GetParam();
  WinsEveryMission(vehicle, layoutSeed, blocks);
}

std::string CaseName(const ::testing::TestParamInfo<EveryVehicle::ParamType>& info) {
  const auto [vehicle, layoutSeed, blocks] = info.param;
  return std::string(VehicleCatalogue()[static_cast<std::size_t>(vehicle)].name) + "_layout" +
         std::to_string(layoutSeed) +
         (blocks == kAuthoredCityBlocks ? "" : "_" + std::to_string(blocks) + "blocks");
}

INSTANTIATE_TEST_SUITE_P(
    GarageVehicles, EveryVehicle,
    ::testing::Combine(::testing::Range(0, static_cast<int>(VehicleCatalogue().size())),
                       ::testing::Values(0u, 16u, 53u, 1000000000028u),
                       ::testing::Values(kAuthoredCityBlocks)),
    CaseName);

EveryVehicle::ParamType Case(int vehicle, std::uint64_t layoutSeed,
                             int blocks = kAuthoredCityBlocks) {
  return {vehicle, layoutSeed, blocks};
}

// Layouts, vehicles and city sizes from a wide sweep, where plays were once lost: a way to the
// zone through more zones than the autopilot would decline, a long interstitial that backed the
// braked car off the street into a block, a long vehicle's U-turn on a narrow street that ran
// it into the block beside, a getaway car that ran wide out of a corner and stuck against a
// building, a zone that opened its briefing again while the car stood in it for a refill, and
// a fast car that pushed the getaway car off the street at a corner instead of ramming it; and
// the whole catalogue in the largest city of the sweep.
INSTANTIATE_TEST_SUITE_P(SweptLayouts, EveryVehicle,
                         ::testing::Values(Case(5, 278), Case(5, 551), Case(5, 1006), Case(6, 69),
                                           Case(6, 734), Case(3, 1774), Case(5, 96), Case(3, 9, 12),
                                           Case(6, 16, 16), Case(5, 150, 16), Case(0, 0, 50)),
                         CaseName);

}  // namespace
}  // namespace police
