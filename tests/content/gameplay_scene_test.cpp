/*
 * Plays the built gameplay scene in a test world with a scripted driver, after checking that the
 * scene is consistent. The checks on the scene's data run straight after opening, before any
 * frame; the other tests let frames run and then look at what the player would see, hear or be
 * paid. Choices such as the selected vehicle go into the preference store before the scene opens,
 * because the scene takes them up as it starts.
 */
#include <gtest/gtest.h>

#include "content/binding_check.h"
#include "content/gameplay_scene.h"
#include "content/gameplay_scene_check.h"
#include "content/mission_catalogue.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/content/mission_driving.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

// The members depend on each other in order: systems needs the world, and driver needs the world,
// the runner and the input.
struct GameplaySceneFixture : ::testing::Test {
  void SetUp() override {
    // These instances are static and outlive a single test, so both are reset before a scene is
    // opened.
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
  }
  // Stays void because ASSERT_TRUE returns without a value. The two frames let the scene start up
  // before a test looks at it.
  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
  }
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
};

TEST_F(GameplaySceneFixture, TheBuiltSceneIsConsistent) {
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  const auto bindings = CheckBindings(tw.world);
  EXPECT_TRUE(bindings.empty()) << bindings.front();
  const auto faults = CheckGameplayScene(tw.world);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(GameplaySceneFixture, TheCheckFindsASirenThatWouldSoundAtTheStart) {
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  // The handler's instance is already set once the scene is open, without a frame having run.
  SceneObject& vehicle = *VehicleGameplayHandler::Instance->Vehicles[2].VehicleModel;
  vehicle.Component<CarComponentReferencesHelper>()->sirenAudioSource->Enabled(true);
  const auto faults = CheckGameplayScene(tw.world);
  // Exactly one fault: the check must report the siren and nothing else.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults.front(),
            "vehicle 2 siren sound starts enabled: it would sound before the player drives");
}

// No siren is heard before the player drives, from the scene's very first frame on and again
// after a restart; getting in switches the siren's sound on (its lights wait for their button).
TEST_F(GameplaySceneFixture, NoSirenIsHeardBeforeThePlayerDrives) {
  // Two vehicles with two loads each make four passes, all in the same world.
  for (int vehicle : {0, 3}) {
    SCOPED_TRACE(vehicle);
    tw.prefs.SetInt("VehicleSelected", vehicle);
    // The count of heard clips adds up over time, so it is cleared before the scene's first frame
    // can add to it.
    systems.audio.ClearHeard();
    for (int load = 0; load < 2; ++load) {
      SCOPED_TRACE(load);
      if (load == 0) {
        ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
      } else {
        GameplayManager::Instance->RestartGame();
      }
      tw.Frames(1);
      ASSERT_TRUE(VehicleGameplayHandler::Instance);
      EXPECT_EQ(systems.audio.CountOf("siren"), 0u) << "heard on the first frame";
      // The first frame alone would miss a siren that starts a little later.
      tw.Seconds(3);
      EXPECT_EQ(systems.audio.CountOf("siren"), 0u);

      ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver));
      // Looked up again on each pass, after the load, rather than kept from the one before.
      SceneObject& car = *VehicleGameplayHandler::Instance->CurrentPlayer;
      const auto* siren = car.Component<CarComponentReferencesHelper>();
      EXPECT_TRUE(siren->sirenAudioSource->Enabled());
      EXPECT_FALSE(siren->Siren->IsActive());
      EXPECT_EQ(systems.audio.CountOf("siren"), 1u);
      // Getting in has just counted one siren; left there, it would break the next load's
      // expectation of zero.
      systems.audio.ClearHeard();
    }
  }
}

TEST_F(GameplaySceneFixture, StartsOnFootBesideTheSelectedVehicle) {
  // Stored before Open, so that the vehicle picked at the start is number 3.
  tw.prefs.SetInt("VehicleSelected", 3);
  tw.prefs.SetInt("Vehicle3", 1);  // bought in the garage
  Open();
  SceneObject* officer = tw.world.FindObject(gameplay_scene::kOfficer);
  ASSERT_NE(officer, nullptr);
  EXPECT_TRUE(officer->IsActiveInHierarchy());
  SceneObject* current = VehicleGameplayHandler::Instance->CurrentPlayer.Get();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Name(), std::string(gameplay_scene::kVehicle) + "3");
  EXPECT_EQ(PlayerWithCar::Instance->carParentObj.Get(), current);
  // Exactly zero: the officer stands on the marker itself and must not have moved during the two
  // opening frames.
  EXPECT_EQ(Distance(officer->Position(), GameplayManager::Instance->pos4->Position()), 0.0f);
  // Adds up the active flags, so a second vehicle left switched on gives 2 and fails.
  int active = 0;
  for (const VehicleInfo& v : VehicleGameplayHandler::Instance->Vehicles)
    active += v.VehicleModel->IsActive();
  EXPECT_EQ(active, 1);
}

// Walk up, get in, drive into the first mission's zone, accept, win, continue: cash is stored.
TEST_F(GameplaySceneFixture, APlayerWinsAMissionAndIsPaid) {
  Open();
  SceneObject& officer = *tw.world.FindObject(gameplay_scene::kOfficer);
  SceneObject& car = *VehicleGameplayHandler::Instance->CurrentPlayer;
  SceneObject& door = *car.FindChild("DoorZone");
  ASSERT_TRUE(driver.WalkTo(officer, door.Position()));
  ASSERT_TRUE(
      tw.runner.RunUntil([&] { return GameplayManager::Instance->OpenDoor->IsActive(); }, 2));
  ASSERT_TRUE(driver.Press("OpenDoor"));
  // Getting in takes time; the driver figure becoming active marks its end, and the officer on
  // foot must be hidden by then.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return PlayerWithCar::Instance->Driver->IsActive(); }, 5));
  EXPECT_FALSE(officer.IsActiveInHierarchy());

  const RoadNetwork& roads = *tw.world.FindSingle<RoadNetwork>();
  SceneObject& zone = *tw.world.FindObject(std::string(gameplay_scene::kZone) + "0");
  SceneObject& briefing = *GameplayManager::Instance->MissionInfoPanel;
  // The drive ends when the briefing opens, which may be before the car reaches the zone's centre.
  ASSERT_TRUE(driver.DriveTo(zone.Position(), roads, [&] { return briefing.IsActive(); }));
  EXPECT_EQ(MissionManager::Instance->MissionSelected, 0);
  ASSERT_TRUE(driver.Press("AcceptButton"));
  ASSERT_TRUE(tw.runner.RunUntil([&] { return MissionManager::Instance->IsInMission; }, 2));

  const int reward = MissionCatalogue()[0].win_amount;
  // The win is reported directly instead of playing the objective. The panel gets 3 seconds to
  // appear, one more than the 2 passed here.
  GameplayManager::Instance->GameCompletedDelay(2);
  SceneObject& complete = *GameplayManager::Instance->MissionCompletePanel;
  ASSERT_TRUE(tw.runner.RunUntil([&] { return complete.IsActive(); }, 3));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), reward);
  ASSERT_TRUE(driver.Press("ContinueButton"));
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] { return MissionManager::Instance->MissionsContainer->IsActive(); }, 2));
  EXPECT_FALSE(complete.IsActive());
  // Checked again after Continue, so that a second payment would show: a reward of 500 would then
  // read 1000.
  EXPECT_EQ(tw.prefs.GetInt("Cash"), reward);
}

}  // namespace
}  // namespace police
