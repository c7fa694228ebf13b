// Rigid bodies: their motion, their contacts, bad input, and the queries of the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/physics_fixture.h"

namespace police {
namespace {

using physics_test::Journal;
using physics_test::PhysicsTest;
using physics_test::Recorder;
using physics_test::SwitchOff;
using physics_test::Walker;

// ---- Bodies ----

TEST_F(PhysicsTest, KinematicBodyStopsDeadAndMovesAgain) {
  RigidBody& car = Body("Car", {0, 0, 0});
  car.Velocity({10, 0, 0});
  Steps(5);
  // Five steps of 0.02 s at 10 m/s make 1 m.
  const float moving = car.Object().Position().x;
  EXPECT_NEAR(moving, 1.0f, 1e-3f);

  car.Kinematic(true);
  // Turning kinematic drops the velocity at once, before a step is run.
  EXPECT_EQ(car.Velocity(), Vector3::Zero());
  car.Velocity({10, 0, 0});  // the controller keeps pushing: it stays put
  Steps(5);
  EXPECT_EQ(car.Object().Position().x, moving);
  EXPECT_EQ(car.Velocity(), Vector3::Zero());

  car.Kinematic(false);
  // The velocity has to be set again after the switch: what was set while kinematic was discarded.
  car.Velocity({10, 0, 0});
  Steps(5);
  EXPECT_NEAR(car.Object().Position().x, moving + 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, DragSlowsByItsRatePerSecond) {
  struct Case {
    float drag;
    float speed_after_one_second;
  };
  // The values follow from dividing the speed by 1 + drag * 0.02 in each of 50 steps. For drag 5
  // that is 10 / 1.1^50 = 0.0852, whereas continuous decay would give 10 * e^-5 = 0.0674, well
  // outside the 1% allowed.
  const Case cases[] = {{0.0f, 10.0f}, {0.01f, 9.9005f}, {5.0f, 0.08519f}};
  for (const Case& c : cases) {
    RigidBody& body = Body("Car", {0, 0, 0});
    body.UsesGravity(false);
    body.Drag(c.drag);
    body.Velocity({10, 0, 0});
    Steps(50);
    EXPECT_NEAR(body.Velocity().x, c.speed_after_one_second, c.speed_after_one_second * 0.01f)
        << "drag " << c.drag;
    // The next case starts at the same point, so this body has to go first.
    body.Object().Destroy();
  }
}

TEST_F(PhysicsTest, GravityBringsABodyToRestOnTheGround) {
  physics.GroundHeight(2.0f);
  RigidBody& stone = Body("Stone", {0, 10, 0});
  Steps(150);
  const Collider& c = *stone.Object().Component<Collider>();
  // The height of the box's underside. Body lifts the box by half its height, so here the two
  // halves cancel and the object's own y has to be 2.
  EXPECT_NEAR(stone.Object().Position().y + c.Centre().y - c.Size().y / 2, 2.0f, 1e-4f);
  EXPECT_EQ(stone.Velocity().y, 0.0f);
}

// ---- Contacts ----

TEST_F(PhysicsTest, CarPushesAStoneAndBothHearOfTheImpact) {
  // The car's collider sits on a child object: it is part of the car's body.
  SceneObject& car = tw.Object("Car");
  SceneObject& shell = tw.Object("Shell", &car);
  shell.Add<Collider>().Box({2, 1.5f, 4}, {0, 0.75f, 0});
  RigidBody& car_body = car.Add<RigidBody>();
  car_body.Mass(1000);
  car.Add<Recorder>(journal);
  std::vector<Collision> hooked;
  car_body.CollisionHook([&hooked](const Collision& c) { hooked.push_back(c); });
  RigidBody& stone = Body("Stone", {0, 0, 4});
  stone.Mass(50);

  // The car's front is at z = 2 and the stone's near side at 3.5, so they meet after about 0.15 s
  // and the rest of the second shows what follows.
  car_body.Velocity({0, 0, 10});
  Steps(50);

  // The stone went ahead of the car, the car kept most of its speed, they do not overlap.
  EXPECT_GT(stone.Object().Position().z, 8.0f);
  // If the two moved on as one, the speed would be 10000 / 1050 = 9.5 m/s.
  EXPECT_GT(car_body.Velocity().z, 8.5f);
  EXPECT_GE(stone.Velocity().z, car_body.Velocity().z - 1e-3f);
  // Half the stone's depth is 0.5 and half the car's length 2; 2 cm of overlap is allowed.
  EXPECT_GE(stone.Object().Position().z - 0.5f, car.Position().z + 2.0f - 0.02f);
  const float momentum = 1000 * car_body.Velocity().z + 50 * stone.Velocity().z;
  EXPECT_NEAR(momentum, 10000.0f, 100.0f);

  // One impact, heard by the car's object, the stone and the car's hook.
  EXPECT_EQ(journal.Count("Car hit Stone"), 1);
  // The names differ by side: the recorder on Car speaks for the whole body, while the stone is
  // told of the collider it touched, which sits on Shell.
  EXPECT_EQ(journal.Count("Stone hit Shell"), 1);
  ASSERT_EQ(hooked.size(), 1u);
  const Collision& hit = hooked[0];
  EXPECT_EQ(hit.collider, shell.Component<Collider>());
  EXPECT_EQ(hit.other, stone.Object().Component<Collider>());
  // Each side gets the impact from its own view: relative velocity is its own minus the other's,
  // and the normal points from the other towards it. The car sees +10 and -1, the stone -10 and
  // +1.
  EXPECT_NEAR(hit.relative_velocity.z, 10.0f, 0.5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  for (const Collision& c : journal.collisions)
    if (c.collider == stone.Object().Component<Collider>()) {
      EXPECT_NEAR(c.relative_velocity.z, -10.0f, 0.5f);
      EXPECT_NEAR(c.normal.z, 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, CarsBumpAndAWallStopsACar) {
  struct Case {
    const char* name;
    float other_mass;  // 0: a wall without a body
    float car_after, other_after;
  };
  // Equal masses share the momentum without a bounce: 1000 * 10 / 2000 = 5 m/s each. The gap of 2
  // m closes in about 10 of the 40 steps.
  const Case cases[] = {{"equal cars", 1000, 5, 5}, {"wall", 0, 0, 0}};
  for (const Case& c : cases) {
    RigidBody& car = Body("Car", {0, 0, 0}, {2, 1.5f, 4});
    car.Mass(1000);
    RigidBody* other = nullptr;
    SceneObject* wall = nullptr;
    if (c.other_mass > 0) {
      other = &Body("Other", {0, 0, 6}, {2, 1.5f, 4});
      other->Mass(c.other_mass);
    } else {
      wall = &tw.Object("Wall");
      wall->Position({0, 0, 6});
      wall->Add<Collider>().Box({10, 3, 4});
    }
    car.Velocity({0, 0, 10});
    Steps(40);
    EXPECT_NEAR(car.Velocity().z, c.car_after, 0.1f) << c.name;
    if (other) {
      EXPECT_NEAR(other->Velocity().z, c.other_after, 0.1f) << c.name;
      EXPECT_GE(other->Object().Position().z - car.Object().Position().z, 4.0f - 0.02f);
    } else {
      // The wall's near face is at z = 6 - 2 = 4 and the car reaches 2 m ahead of its middle, so
      // it stops at 2.
      EXPECT_LE(car.Object().Position().z, 2.0f + 0.02f) << c.name;
    }
    car.Object().Destroy();
    if (other) other->Object().Destroy();
    if (wall) wall->Destroy();
    Steps(1);
  }
}

TEST_F(PhysicsTest, ChildColliderCountsForItsParentsBody) {
  // The volume spans x = 4.5 to 5.5. At 20 m/s the wheel moves 0.4 m a step, so it cannot jump
  // over it, and 30 steps carry it 12 m, well out the other side.
  Volume("Checkpoint", {5, 0, 0}, {1, 4, 6});
  SceneObject& car = tw.Object("Car");
  RigidBody& body = car.Add<RigidBody>();
  car.Add<Recorder>(journal);
  SceneObject& wheel = tw.Object("Wheel", &car);
  wheel.LocalPosition({0, 0.3f, 0});
  wheel.Add<Collider>().Sphere(0.3f);
  EXPECT_EQ(wheel.Component<Collider>()->Body(), &body);

  body.Velocity({20, 0, 0});
  Steps(30);
  // Comparing the whole journal checks the order too, the volume before the car, and that nothing
  // is heard twice. The volume names Wheel, which holds the collider, while the car hears the
  // event through its body.
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"Checkpoint entered Wheel", "Car entered Checkpoint",
                                      "Checkpoint left Wheel", "Car left Checkpoint"}));
}

TEST_F(PhysicsTest, BodyHangingFromAnotherIsPlacedWhereItsCarrierTookIt) {
  // The trailer joins first, so it would be placed before the truck moved it.
  SceneObject& trailer = tw.Object("Trailer");
  Collider& hitch = trailer.Add<Collider>();
  hitch.Box({0.1f, 0.1f, 0.1f}, {0, 0.05f, 0});
  trailer.Add<RigidBody>();
  SceneObject& truck = tw.Object("Truck");
  RigidBody& truck_body = truck.Add<RigidBody>();
  trailer.SetParent(&truck);
  truck_body.Velocity({10, 0, 0});
  for (int step = 0; step < 3; ++step) {
    Steps(1);
    // The middle of the hitch's box. The truck moves 0.2 m a step and the box reaches only 0.05 m
    // from its middle, so a collider left one step behind would be missed.
    const Vector3 at = trailer.Position() + Vector3{0, 0.05f, 0};
    EXPECT_EQ(physics.OverlapSphere(at, 0.01f), std::vector<Collider*>{&hitch}) << step;
  }
  // Three steps make 0.6 m; without this check a trailer that never moved would pass the loop.
  EXPECT_GT(trailer.Position().x, 0.5f);
}

// ---- Bad input ----

TEST_F(PhysicsTest, NonFiniteInputIsRejectedAndLeavesTheBodyAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RigidBody& body = Body("Car", {1, 0, 2});
  body.Velocity({3, 0, 0});
  body.Drag(0.5f);
  struct Case {
    const char* name;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"NaN velocity",
       [&] {
         body.Velocity({nan, 0, 0});
       }},
      {"infinite velocity",
       [&] {
         body.Velocity({0, inf, 0});
       }},
      {"infinite impulse",
       [&] {
         body.AddImpulse({0, 0, -inf});
       }},
      {"NaN teleport",
       [&] {
         body.Teleport({0, nan, 0});
       }},
      {"NaN drag", [&] { body.Drag(nan); }},
      {"zero mass", [&] { body.Mass(0); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that an error logged by an earlier one cannot count for this one.
    tw.log.Clear();
    c.apply();
    EXPECT_TRUE(HasError()) << c.name;
    // No step runs between the cases, so drag and gravity have changed nothing and exact
    // comparison holds.
    EXPECT_EQ(body.Velocity(), (Vector3{3, 0, 0})) << c.name;
    EXPECT_EQ(body.Object().Position(), (Vector3{1, 0, 2})) << c.name;
    EXPECT_EQ(body.Drag(), 0.5f) << c.name;
    EXPECT_EQ(body.Mass(), 1.0f) << c.name;
  }
  // A bad value kept inside the body, such as a pending impulse, would reach the position in this
  // step.
  Steps(1);
  EXPECT_TRUE(body.Object().Position().IsFinite());
}

// ---- Queries ----

TEST_F(PhysicsTest, CastDownFindsTheNearestSolidAndOverlapFindsVolumes) {
  SceneObject& roof = tw.Object("Roof");
  roof.Position({0, 3, 0});
  roof.Add<Collider>().Box({4, 1, 4});
  Volume("Zone", {10, 0, 0}, {4, 4, 4});
  Steps(1);

  auto on_roof = physics.CastDown({1, 10, 1}, 20);
  ASSERT_TRUE(on_roof);
  // The roof is 1 m thick around y = 3, so its top is at 3.5.
  EXPECT_NEAR(on_roof->point.y, 3.5f, 1e-4f);
  EXPECT_EQ(on_roof->collider, roof.Component<Collider>());
  auto on_ground = physics.CastDown({6, 10, 0}, 20);
  ASSERT_TRUE(on_ground);
  // A hit without a collider is the ground: x = 6 lies beyond the roof's edge at 2 and short of
  // the zone's at 8.
  EXPECT_EQ(on_ground->collider, nullptr);
  // From height 10 a cast of 5 m ends in the air.
  EXPECT_FALSE(physics.CastDown({6, 10, 0}, 5));

  EXPECT_EQ(physics.OverlapSphere({11, 0, 0}, 0.5f),
            (std::vector<Collider*>{tw.world.FindObject("Zone")->Component<Collider>()}));
  EXPECT_TRUE(physics.OverlapSphere({5, 0, 0}, 0.5f).empty());
}

}  // namespace
}  // namespace police
