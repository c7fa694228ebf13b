#include "desktop/keyboard_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/mission_catalogue.h"
#include "content/road_network.h"
#include "platform/character.h"
#include "platform/ui_text_label.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "tests/desktop/scene_test.h"

namespace police {
namespace {

class KeyboardPlay : public testing::SceneTest {
 protected:
  void SetUp() override { Open(kGameplayScene); }
  bool Shown(const char* name) const { return tw.world.FindObject(name) != nullptr; }
  // Holds keys chosen each frame until `done` holds or the time is up.
  bool Hold(const std::function<HeldKeys()>& keys, const std::function<bool()>& done,
            double seconds) {
    return tw.runner.RunUntil(
        [&] {
          player.Hold(keys());
          return done();
        },
        seconds);
  }
  Vehicle* Car() const { return tw.world.FindSystem<VehicleController>()->PlayerVehicle(); }

  KeyboardPlayer player{tw.world, systems.input};
};

// The keys a person presses looking at the window: towards the next corner of the way, up to
// speed up, down to slow for a turn, left or right while the corner is off to one side.
HeldKeys KeysTowards(const Vehicle& car, Vector3 point) {
  const Vector3 at = car.Object().Position();
  Vector3 to{point.x - at.x, 0, point.z - at.z};
  Vector3 forward = car.Object().Forward();
  forward.y = 0;
  const float angle = std::atan2(Cross(forward.Normalized(), to.Normalized()).y,
                                 Dot(forward.Normalized(), to.Normalized()));
  const float wanted = std::abs(angle) > 0.4f ? 20.0f : 45.0f;
  HeldKeys keys;
  keys.up = car.Speed() < wanted;
  keys.down = car.Speed() > wanted + 10;
  keys.right = angle > 0.08f;
  keys.left = angle < -0.08f;
  return keys;
}

// Up walks the officer north to the car's door, E gets in, and the arrow keys drive the
// streets into a mission zone, which opens that mission's briefing.
TEST_F(KeyboardPlay, WalkToTheCarGetInAndDriveIntoAMissionZone) {
  SceneObject* officer = tw.world.FindObjectWithTag("PoliceMan");
  ASSERT_NE(officer, nullptr);
  const Vector3 start = officer->Position();
  EXPECT_FALSE(player.GetInOrOut());  // no get-in button away from the door
  ASSERT_TRUE(Hold([] { return HeldKeys{.up = true}; }, [&] { return Shown("OpenDoor"); }, 5));
  EXPECT_GT(officer->Position().z, start.z + 1);
  EXPECT_NEAR(officer->Position().x, start.x, 0.1);
  player.Hold({});
  tw.Frames(2);
  EXPECT_EQ(officer->Component<Character>()->MoveZ(), 0);

  ASSERT_TRUE(player.GetInOrOut());
  ASSERT_TRUE(tw.runner.RunUntil([&] { return Shown("CloseDoor"); }, 6));
  EXPECT_FALSE(Shown("PoliceMan"));
  Vehicle* car = Car();
  ASSERT_NE(car, nullptr);

  // The zone of the third mission lies a street north of the parked car, round two corners.
  const int index = 2;
  const SceneObject* zone = tw.world.FindObject("MissionZone_" + std::to_string(index));
  const RoadNetwork* roads = tw.world.FindSingle<RoadNetwork>();
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(roads, nullptr);
  std::vector<Vector3> route = roads->Route(car->Object().Position(), zone->Position());
  route.push_back(zone->Position());
  std::size_t next = 0;
  const bool briefed = Hold(
      [&] {
        const Vector3 at = car->Object().Position();
        while (next + 1 < route.size() && Distance(Vector3{at.x, 0, at.z}, route[next]) < 10)
          ++next;
        return KeysTowards(*car, route[next]);
      },
      [&] { return Shown("MissionInfoPanel"); }, 90);
  ASSERT_TRUE(briefed) << "the car stopped at " << car->Object().Position().x << ", "
                       << car->Object().Position().z;
  const SceneObject* title = tw.world.FindObject("TitleLabel");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Component<TextLabel>()->Text(), MissionCatalogue()[index].title);

  // While the briefing is up, held keys do not carry the car off.
  const Vector3 there = car->Object().Position();
  Hold([] { return HeldKeys{.up = true}; }, [] { return false; }, 2);
  EXPECT_LT(Distance(car->Object().Position(), there), 3.0f);
}

// The back key and the other keys reach the game through the input system, for one frame.
TEST_F(KeyboardPlay, KeysReachTheGameForOneFrame) {
  player.Press(Key::Back);
  player.Press(Key::Return);
  EXPECT_FALSE(systems.input.KeyWentDown(Key::Back));
  tw.Frames(1);
  EXPECT_TRUE(systems.input.KeyWentDown(Key::Back));
  EXPECT_TRUE(systems.input.KeyWentDown(Key::Return));
  tw.Frames(1);
  EXPECT_FALSE(systems.input.KeyWentDown(Key::Back));
}

}  // namespace
}  // namespace police
