#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/stone_clear.h"
#include "objectives/stone_clear_handler.h"
#include "tests/objectives/open_ground_fixture.h"

namespace police {
namespace {

using testing::OpenGroundFixture;

// A clearing zone 10 m square at the origin with its stones as children, 15 m out along -z,
// each a solid body with a marker child shown while it is outside.
struct StonesTest : OpenGroundFixture {
  void Build(int count) {
    SceneObject& z = tw.Object("ClearingZone");
    auto& volume = z.Add<Collider>();
    volume.Box({10, 4, 10}, {0, 2, 0});
    volume.Trigger(true);
    zone = &z.Add<StoneClearHandler>();
    for (int i = 0; i < count; ++i)
      stones.push_back(
          &Stone("Stone_" + std::to_string(i), z, {4.0f * static_cast<float>(i), 0, -15}));
  }
  SceneObject& Stone(const std::string& name, SceneObject& parent, Vector3 at) {
    SceneObject& s = tw.Object(name, &parent);
    s.Tag("Stone");
    s.Position(at);
    auto& body = s.Add<RigidBody>();
    body.Mass(300);
    body.Drag(2);
    s.Add<Collider>().Box({1.4f, 1.4f, 1.4f}, {0, 0.7f, 0});
    tw.Object("Marker", &s).LocalPosition({0, 2.5f, 0});
    s.Add<StoneClear>().initialPosition = s.LocalPosition();
    return s;
  }
  static StoneClear& Of(SceneObject& stone) { return *stone.Component<StoneClear>(); }
  static bool MarkerShown(const SceneObject& stone) { return stone.ChildAt(0).IsActive(); }

  void In(SceneObject& stone, float x = 0) {
    Place(stone, {x, 0, 0});
    tw.Frames(2);
  }
  void Out(SceneObject& stone) {
    Place(stone, {stone.Position().x, 0, -15});
    tw.Frames(2);
  }

  StoneClearHandler* zone = nullptr;
  std::vector<SceneObject*> stones;
};

TEST_F(StonesTest, AStoneIsCountedUncountedAndCountedAgain) {
  Build(2);
  tw.Frames(2);
  SceneObject& s = *stones[0];
  EXPECT_EQ(zone->no_of_TotalStones, 2);
  ASSERT_TRUE(MarkerShown(s));

  const struct {
    bool inside;
    int count;
  } steps[] = {{true, 1}, {false, 0}, {true, 1}};
  for (const auto& step : steps) {
    step.inside ? In(s) : Out(s);
    EXPECT_EQ(zone->stoneClear, step.count);
    EXPECT_EQ(Of(s).IsStoneCleared, step.inside);
    EXPECT_EQ(MarkerShown(s), !step.inside);
  }
  EXPECT_EQ(Reports(), 0u);
}

// The win is reported when the last stone comes in; a stone pushed out and back in after
// that does not pay the mission again.
TEST_F(StonesTest, TheWinIsReportedOnceWhenTheLastStoneComesIn) {
  Build(2);
  tw.Frames(2);
  In(*stones[0], -2);
  EXPECT_EQ(Reports(), 0u);
  In(*stones[1], 2);
  EXPECT_EQ(zone->stoneClear, 2);
  EXPECT_EQ(Reports(), 1u);
  Out(*stones[1]);
  EXPECT_EQ(zone->stoneClear, 1);
  In(*stones[1], 2);
  EXPECT_EQ(zone->stoneClear, 2);
  EXPECT_EQ(Reports(), 1u);
  tw.Seconds(2.5);
  EXPECT_EQ(Cash(), kWinAmount);
}

TEST_F(StonesTest, OnlyStoneTaggedCollidersCount) {
  Build(2);
  SceneObject& car = Car("Car", {-20, 0, 0});
  SceneObject& cart = Cart("Cart", {20, 0, 0});
  tw.Frames(2);
  Place(car, {0, 0, 0});
  Place(cart, {0, 0, 3});
  tw.Frames(2);
  EXPECT_EQ(zone->stoneClear, 0);
  In(*stones[0], -3);
  Place(car, {-20, 0, 0});
  Place(cart, {20, 0, 0});
  tw.Frames(2);
  EXPECT_EQ(zone->stoneClear, 1);
}

// A stone-tagged collider leaving lowers a count above 0 by one, whatever its own flag says, and
// changes nothing at 0. Here a loose rock, tagged but not one of the zone's stones, goes in (not
// counted: it has no StoneClear) and out again.
class LooseRock : public StonesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LooseRock, LeavingLowersACountAboveZeroAndNothingElse) {
  const bool stoneCounted = GetParam();
  Build(2);
  SceneObject& loose = tw.Object("LooseRock");
  loose.Tag("Stone");
  loose.Position({10, 0, -15});
  loose.Add<RigidBody>().Mass(100);
  loose.Add<Collider>().Box({1, 1, 1}, {0, 0.5f, 0});
  SceneObject& hint = tw.Object("Hint", &loose);
  tw.Frames(2);
  if (stoneCounted) In(*stones[0], -3);
  In(loose, 3);
  EXPECT_EQ(zone->stoneClear, stoneCounted ? 1 : 0);
  hint.Deactivate();
  Out(loose);
  EXPECT_EQ(zone->stoneClear, 0);
  EXPECT_EQ(hint.IsActive(), stoneCounted);
}

INSTANTIATE_TEST_SUITE_P(CountBefore, LooseRock, ::testing::Bool(),
                         ::testing::PrintToStringParamName());

TEST_F(StonesTest, EnablingTheZoneAgainPutsEveryStoneBackAtRest) {
  Build(2);
  tw.Frames(2);
  In(*stones[0], -2);
  In(*stones[1], 2);
  stones[1]->Component<RigidBody>()->Velocity({0, 0, 6});
  tw.Frames(1);
  zone->Object().Deactivate();
  StartMissionRun();
  zone->Object().Activate();
  EXPECT_EQ(zone->stoneClear, 0);
  for (SceneObject* s : stones) {
    EXPECT_EQ(s->LocalPosition(), Of(*s).initialPosition) << s->Name();
    EXPECT_FALSE(Of(*s).IsStoneCleared);
    EXPECT_TRUE(MarkerShown(*s));
    EXPECT_EQ(s->Component<RigidBody>()->Velocity(), Vector3::Zero());
  }
  tw.Frames(30);
  EXPECT_EQ(zone->stoneClear, 0);
  EXPECT_LT(Distance(stones[1]->LocalPosition(), Of(*stones[1]).initialPosition), 1e-3f);
  In(*stones[0], -2);
  In(*stones[1], 2);
  EXPECT_EQ(Reports(), 2u);
}

// Real pushing: a car driving into a stone moves it into the zone.
TEST_F(StonesTest, ACarPushesAStoneIntoTheZone) {
  Build(1);
  SceneObject& car = Car("Car", {0, 0, -25});
  tw.Frames(2);
  Vehicle& v = *car.Component<Vehicle>();
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        v.Throttle(v.Speed() < 15 ? 1.0f : 0.0f);
        return Of(*stones[0]).IsStoneCleared;
      },
      10));
  EXPECT_EQ(zone->stoneClear, 1);
  EXPECT_EQ(Reports(), 1u);
}

}  // namespace
}  // namespace police
