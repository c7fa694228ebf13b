#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/box_handler_parent.h"
#include "objectives/destroy_box_script.h"
#include "tests/objectives/open_ground_fixture.h"
#include "tests/support/case_names.h"

namespace police {
namespace {

using testing::OpenGroundFixture;

struct Box {
  SceneObject* object;
  DestroyBoxScript* script;
  SceneObject* crate;
  SceneObject* pieces;
  SceneObject* smoke;
};

// A group of crates 10 m apart along +z, each a trigger volume with its intact model, broken
// pieces and smoke.
struct BoxesTest : OpenGroundFixture {
  static constexpr int kFramesOfSmoke = 150;  // 2.5 s at 60 frames per second

  void Build(int count) {
    SceneObject& g = tw.Object("BoxGroup");
    group = &g.Add<BoxHandlerParent>();
    for (int i = 0; i < count; ++i) {
      SceneObject& o = tw.Object("Box_" + std::to_string(i), &g);
      o.Position({0, 0, 10.0f * static_cast<float>(i)});
      auto& volume = o.Add<Collider>();
      volume.Box({1.5f, 1.5f, 1.5f}, {0, 0.75f, 0});
      volume.Trigger(true);
      auto& script = o.Add<DestroyBoxScript>();
      SceneObject& crate = tw.Object("Crate", &o);
      SceneObject& pieces = tw.Object("BrokenPieces", &o);
      pieces.Deactivate();
      SceneObject& smoke = tw.Object("Smoke", &o);
      smoke.Deactivate();
      script.CollectableObj = crate;
      script.DestroyableObj = pieces;
      script.SmokeParticles = smoke;
      boxes.push_back({&o, &script, &crate, &pieces, &smoke});
    }
  }

  // Drives `body` into box i and steps until the smash (or a few frames without one).
  bool Hit(SceneObject& body, int i) {
    Place(body, boxes[static_cast<std::size_t>(i)].object->Position());
    for (int f = 0; f < 3; ++f) {
      tw.Frames(1);
      if (boxes[static_cast<std::size_t>(i)].script->IsBoxDestroyed) return true;
    }
    return false;
  }
  void Away(SceneObject& body) {
    Place(body, {30, 0, -30});
    tw.Frames(2);
  }

  static bool Intact(const Box& b) {
    return !b.script->IsBoxDestroyed && b.crate->IsActive() && !b.pieces->IsActive() &&
           !b.smoke->IsActive();
  }

  BoxHandlerParent* group = nullptr;
  std::vector<Box> boxes;
};

TEST_F(BoxesTest, TheGroupCountsItsBoxesOnItsFirstFrame) {
  Build(3);
  tw.Frames(1);
  EXPECT_EQ(group->no_of_Boxes, 3);
  EXPECT_TRUE(tw.log.Contains("Total Boxes : 3"));
}

TEST_F(BoxesTest, ASmashShowsThePiecesAndTheSmokeForTwoAndAHalfSeconds) {
  Build(3);
  SceneObject& car = Car("Car", {30, 0, -30});
  tw.Frames(2);
  ASSERT_TRUE(Hit(car, 0));
  const Box& b = boxes[0];
  EXPECT_FALSE(b.crate->IsActive());
  EXPECT_TRUE(b.pieces->IsActive());
  EXPECT_TRUE(b.smoke->IsActive());
  EXPECT_EQ(group->no_of_Boxes, 2);
  EXPECT_EQ(systems.audio.CountOf("wooden_crash"), 1u);

  tw.Frames(kFramesOfSmoke - 1);
  EXPECT_TRUE(b.smoke->IsActive());
  tw.Frames(1);
  EXPECT_FALSE(b.smoke->IsActive());
  EXPECT_TRUE(b.pieces->IsActive());
  EXPECT_FALSE(b.crate->IsActive());
}

TEST_F(BoxesTest, EachBoxSmokesOnItsOwnClock) {
  Build(3);
  SceneObject& car = Car("Car", {30, 0, -30});
  tw.Frames(2);
  ASSERT_TRUE(Hit(car, 0));
  Away(car);
  tw.Frames(58);  // the second smash comes about a second after the first
  ASSERT_TRUE(Hit(car, 1));
  tw.Frames(kFramesOfSmoke - 60);
  EXPECT_FALSE(boxes[0].smoke->IsActive());
  EXPECT_TRUE(boxes[1].smoke->IsActive());
  tw.Frames(60);
  EXPECT_FALSE(boxes[1].smoke->IsActive());
}

struct Driver {
  const char* name;
  bool smashes;
};

class WhoSmashes : public BoxesTest, public ::testing::WithParamInterface<Driver> {};

// A vehicle's collider smashes, on the vehicle's own object or on a child of it; a body without
// a vehicle above its collider changes nothing.
TEST_P(WhoSmashes, OnlyAVehicleSmashesABox) {
  Build(2);
  const std::string who = GetParam().name;
  SceneObject& body =
      who == "cart" ? Cart("Cart", {30, 0, -30}) : Car("Car", {30, 0, -30}, who == "car body part");
  tw.Frames(2);
  EXPECT_EQ(Hit(body, 0), GetParam().smashes);
  EXPECT_EQ(group->no_of_Boxes, GetParam().smashes ? 1 : 2);
  EXPECT_EQ(systems.audio.CountOf("wooden_crash"), GetParam().smashes ? 1u : 0u);
  EXPECT_EQ(Intact(boxes[0]), !GetParam().smashes);
}

INSTANTIATE_TEST_SUITE_P(Bodies, WhoSmashes,
                         ::testing::Values(Driver{"car", true}, Driver{"car body part", true},
                                           Driver{"cart", false}),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

// A car with two colliders reaches a box with both in one step, then a second car and the
// first again: the box is smashed, and counted, once.
TEST_F(BoxesTest, ABoxIsCountedOnceHoweverOftenItIsHit) {
  Build(3);
  SceneObject& twoColliders = Car("TwoColliders", {30, 0, -30}, true);
  twoColliders.Add<Collider>().Box({1.0f, 1.0f, 1.0f});
  SceneObject& other = Car("OtherCar", {-30, 0, -30});
  tw.Frames(2);
  ASSERT_TRUE(Hit(twoColliders, 0));
  EXPECT_EQ(group->no_of_Boxes, 2);
  Away(twoColliders);
  Place(other, boxes[0].object->Position());
  tw.Frames(2);
  Place(twoColliders, boxes[0].object->Position());
  tw.Frames(2);
  EXPECT_EQ(group->no_of_Boxes, 2);
  EXPECT_EQ(systems.audio.CountOf("wooden_crash"), 1u);
  EXPECT_EQ(Reports(), 0u);
}

TEST_F(BoxesTest, TheSmashThatLeavesNoBoxWinsOnce) {
  Build(3);
  SceneObject& car = Car("Car", {30, 0, -30});
  tw.Frames(2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Hit(car, i));
    Away(car);
  }
  EXPECT_EQ(group->no_of_Boxes, 1);
  EXPECT_EQ(Reports(), 0u);
  ASSERT_TRUE(Hit(car, 2));
  EXPECT_EQ(group->no_of_Boxes, 0);
  EXPECT_EQ(Reports(), 1u);
  tw.Seconds(2.1);
  EXPECT_EQ(Reports(), 1u);
  EXPECT_EQ(Cash(), kWinAmount);
}

// A mission that ends while a box still smokes ends the box's task with it; shown again, every
// box is intact, smoke included, and the group can be won again.
TEST_F(BoxesTest, EnablingAgainShowsEveryBoxIntactAndTheGroupCanBeWonAgain) {
  Build(3);
  SceneObject& car = Car("Car", {30, 0, -30});
  tw.Frames(2);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Hit(car, i));
    Away(car);
  }
  ASSERT_EQ(Reports(), 1u);
  ASSERT_TRUE(boxes[2].smoke->IsActive());
  group->Object().Deactivate();
  tw.Frames(1);
  StartMissionRun();
  group->Object().Activate();
  for (const Box& b : boxes) EXPECT_TRUE(Intact(b)) << b.object->Name();
  EXPECT_EQ(group->no_of_Boxes, 3);
  tw.Frames(kFramesOfSmoke);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Hit(car, i));
    Away(car);
  }
  EXPECT_EQ(Reports(), 2u);
}

}  // namespace
}  // namespace police
