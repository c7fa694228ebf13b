#include "app/player_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "app/autopilot.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "platform/ui_push_button.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

struct InTheCar : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
    Autopilot pilot(tw.world, tw.runner, systems.input, [](const std::string&) {});
    ASSERT_TRUE(pilot.Board());
    car = controls.Current();
    ASSERT_NE(car, nullptr);
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  PlayerControls controls{tw.world, tw.runner, systems.input};
  Vehicle* car = nullptr;
};

// Held down at a standstill the brake pedal reverses, so stopping a car that rolls backwards
// takes the throttle.
TEST_F(InTheCar, StopsACarThatIsBackingUp) {
  car->Brake(1);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return car->ForwardSpeed() < -4.0f; }, 5));
  EXPECT_TRUE(controls.Stop());
  EXPECT_LT(car->Speed(), 0.5f);
  // Let go of the pedals: it stays where it stopped.
  tw.Seconds(1.0);
  EXPECT_LT(car->Speed(), 0.5f);
  EXPECT_EQ(car->Throttle(), 0.0f);
  EXPECT_EQ(car->Brake(), 0.0f);
}

TEST_F(InTheCar, StopsACarGoingForwards) {
  car->Throttle(1);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return car->ForwardSpeed() > 8.0f; }, 5));
  EXPECT_TRUE(controls.Stop());
  tw.Seconds(1.0);
  EXPECT_LT(car->Speed(), 0.5f);
}

// The corner speed falls as the point ahead lies further off the heading, and a point dead
// ahead sets no limit.
TEST_F(InTheCar, SlowsForSharperCorners) {
  const Vector3 at = car->Object().Position();
  const Vector3 forward = PlayerControls::Flat(car->Object().Forward()).Normalized();
  const Vector3 right = Cross(Vector3::Up(), forward);
  const float ahead = PlayerControls::CornerKmh(*car, at + forward * 30.0f);
  const float gentle = PlayerControls::CornerKmh(*car, at + forward * 30.0f + right * 5.0f);
  const float sharp = PlayerControls::CornerKmh(*car, at + forward * 15.0f + right * 15.0f);
  EXPECT_GT(ahead, 300.0f);
  EXPECT_GT(gentle, sharp);
  // A square corner 15 m ahead: an arc of 15 m radius at 5 m/s^2 sideways.
  EXPECT_NEAR(sharp, std::sqrt(5.0f * 15.0f) * 3.6f, 1.0f);
  EXPECT_NEAR(PlayerControls::CornerKmh(*car, at - right * 15.0f + forward * 15.0f), sharp, 0.01f);
}

// What a player presses or reads is found by name, hidden or shown; the city's own objects are
// never searched, however many there are.
TEST_F(InTheCar, FindsWhatIsOnScreenByNameAndLeavesTheCityOut) {
  SceneObject* label = controls.FindByName("CashLabel", false);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label, tw.world.FindObject("CashLabel"));
  SceneObject* panel = controls.FindByName("MissionInfoPanel", false);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsActiveInHierarchy());
  EXPECT_EQ(controls.FindByName("MissionInfoPanel", true), nullptr);

  SceneObject* street = tw.world.FindObject("RoadNetwork");
  ASSERT_NE(street, nullptr);
  EXPECT_EQ(controls.FindByName("RoadNetwork", false), nullptr);
  SceneObject& inTheCity = tw.world.CreateObject("SirenButton", &street->Root());
  inTheCity.Add<PushButton>();
  tw.Frames(1);
  ASSERT_EQ(tw.world.FindObject("SirenButton"), &inTheCity);
  EXPECT_EQ(controls.FindByName("SirenButton", true), nullptr);
  EXPECT_FALSE(controls.Press("SirenButton"));
  EXPECT_TRUE(controls.Press("PauseButton"));
  EXPECT_NE(tw.world.FindObject("GamePausedPanel"), nullptr);
}

}  // namespace
}  // namespace police
