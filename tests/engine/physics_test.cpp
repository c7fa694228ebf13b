// Trigger volumes: who enters and leaves, when objects switch off and on, and the order of a step's
// events.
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

// ---- Crossing a volume ----

struct Crossing {
  // Read from here by the test body and, cast to int, by the name generator, so a fractional speed
  // would lose its decimals in the test's name.
  float km_per_hour;
  ColliderShape shape;
};

class PhysicsCrossingTest : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

// Sends a car through a thin gate at each speed and wants the same four lines every time. The gate
// is 0.5 m deep while at 200 km/h a step covers about 1.11 m, so looking only at where a step ends
// would miss it: from 7.3 the car stops at about 8.41, 9.52 and 10.63, on either side of the span
// 9.75 to 10.25.
TEST_P(PhysicsCrossingTest, OneEnterAndOneLeaveOnBothSides) {
  const Crossing c = GetParam();
  Volume("Gate", {10, 0, 0}, {0.5f, 4, 6});
  SceneObject& car = tw.Object("Car");
  // Placed so that at 200 km/h no step ends inside the gate.
  car.Position({7.3f, 0, 0});
  Collider& collider = car.Add<Collider>();
  if (c.shape == ColliderShape::Sphere) {
    collider.Sphere(0.05f, {0, 0.05f, 0});  // far smaller than one step's travel at speed
  } else {
    collider.Box({0.1f, 1, 0.1f}, {0, 0.5f, 0});
  }
  RigidBody& body = car.Add<RigidBody>();
  car.Add<Recorder>(journal);
  // Kilometres per hour to metres per second: 5 gives about 1.39, 200 about 55.56.
  const float speed = c.km_per_hour / 3.6f;
  body.Velocity({speed, 0, 0});

  // Enough steps of 0.02 s to travel 6 m. The cast drops a part step and the 2 more than makes up
  // for it: at 200 km/h 6 / 1.11 gives 5, so 7 steps, which end near x = 15.1.
  const int steps = static_cast<int>(6.0f / (speed * 0.02f)) + 2;
  Steps(steps);

  // Shows that the car got well past the gate; otherwise a missing leave could simply mean that it
  // had not arrived.
  ASSERT_GT(car.Position().x, 12.0f);
  // Comparing the whole list also catches a repeated event, which a slow car that spends many
  // steps inside the gate could cause. The volume's line comes before the visitor's in each pair.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Gate entered Car", "Car entered Gate",
                                                     "Gate left Car", "Car left Gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsSpeeds, PhysicsCrossingTest,
    ::testing::Values(Crossing{5, ColliderShape::Box}, Crossing{50, ColliderShape::Box},
                      Crossing{120, ColliderShape::Sphere}, Crossing{200, ColliderShape::Box},
                      Crossing{200, ColliderShape::Sphere}),
    [](const ::testing::TestParamInfo<Crossing>& info) {
      // The shape has to be in the name because 200 km/h is run with both, and gtest requires
      // unique names made of letters, digits and underscores: 200kmh_box and 200kmh_sphere.
      return std::to_string(static_cast<int>(info.param.km_per_hour)) +
             (info.param.shape == ColliderShape::Box ? "kmh_box" : "kmh_sphere");
    });

// The animal has a collider but no RigidBody; its movement comes from the Walker's step_move. It
// stands at -3, -1, 1 and 3 after zero to three steps, so the enter must be found on the path
// between two positions.
TEST_F(PhysicsTest, KinematicMoverWithoutBodyMeetsVolumesOnItsWay) {
  Volume("Pen", {0, 0, 0}, {0.5f, 4, 4});
  SceneObject& animal = tw.Object("Animal");
  animal.Position({-3, 0.5f, 0});
  animal.Add<Collider>().Box({0.3f, 0.3f, 0.3f});
  // Two metres a step: it is never inside the pen at the end of a step.
  animal.Add<Walker>().step_move = {2, 0, 0};
  animal.Add<Recorder>(journal);

  Steps(1);
  EXPECT_TRUE(journal.lines.empty());
  Steps(1);  // -1 to +1 crosses the pen
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Pen entered Animal", "Animal entered Pen"}));
  // The leave is heard one step after the enter, although the animal already stood clear of the
  // pen at +1. Two enters and two leaves make the four lines.
  Steps(1);
  EXPECT_EQ(journal.Count("Pen left Animal"), 1);
  EXPECT_EQ(journal.lines.size(), 4u);
}

TEST_F(PhysicsTest, NoEventsWithoutAMovingSide) {
  // Two triggers, one of them on a body; and a plain collider moved by hand through a volume.
  Volume("A", {0, 0, 20}, {2, 2, 2});
  SceneObject& b = Volume("B", {0.5f, 0, 20}, {2, 2, 2});
  // Without gravity B is not pulled out of A, so the two triggers go on overlapping through all
  // ten steps and the silence means something.
  b.Add<RigidBody>().UsesGravity(false);
  Volume("C", {0, 0, 0}, {2, 2, 2});
  SceneObject& post = tw.Object("Post");
  post.Position({-5, 0, 0});
  post.Add<Collider>().Box({1, 1, 1});
  post.Add<Recorder>(journal);

  for (int i = 0; i < 10; ++i) {
    // Goes from -5 to +5 in steps of 1 m, so it stands inside C at the end of several steps.
    // Neither side has a body, and setting the position by hand does not count as movement the way
    // a Walker's step does.
    post.Position(post.Position() + Vector3{1, 0, 0});
    Steps(1);
  }
  EXPECT_TRUE(journal.lines.empty());
}

// ---- Switching off and on inside a volume ----

enum class SwitchWay { DeactivateBodyObject, DisableBodyCollider, DeactivateVolume };

class PhysicsSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchWay> {};

// Switching either side off ends the meeting without a leave, and switching it back on gives one
// new pair of enters although nothing has moved. The three ways share one body, so each must
// behave alike.
TEST_P(PhysicsSwitchTest, EndsSilentlyAndMeetsAgainWhenBack) {
  SceneObject& zone = Volume("Zone", {0, 0, 0}, {6, 4, 6});
  RigidBody& stone = Body("Stone", {0, 0, 0});
  Steps(2);
  ASSERT_EQ(journal.lines, (std::vector<std::string>{"Zone entered Stone", "Stone entered Zone"}));
  journal.lines.clear();

  auto set = [&](bool on) {
    switch (GetParam()) {
      case SwitchWay::DeactivateBodyObject:
        stone.Object().ActiveState(on);
        break;
      case SwitchWay::DisableBodyCollider:
        // Only the collider goes off here; the stone's object stays active, so the silence is not
        // explained by an inactive listener.
        stone.Object().Component<Collider>()->Enabled(on);
        break;
      case SwitchWay::DeactivateVolume:
        zone.ActiveState(on);
        break;
    }
  };
  set(false);
  Steps(3);
  EXPECT_TRUE(journal.lines.empty());
  set(true);
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Zone entered Stone", "Stone entered Zone"}));
  // Further steps inside the zone must add nothing: the new meeting is remembered like the first
  // one.
  Steps(3);
  EXPECT_EQ(journal.lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PhysicsWays, PhysicsSwitchTest,
                         ::testing::Values(SwitchWay::DeactivateBodyObject,
                                           SwitchWay::DisableBodyCollider,
                                           SwitchWay::DeactivateVolume),
                         [](const ::testing::TestParamInfo<SwitchWay>& info) -> std::string {
                           // There is no default label, so a compiler that warns about unhandled
                           // enumerators can point out a new one here. The last case breaks out to
                           // the final return, which gives every path a name.
                           switch (info.param) {
                             case SwitchWay::DeactivateBodyObject:
                               return "DeactivateBodyObject";
                             case SwitchWay::DisableBodyCollider:
                               return "DisableBodyCollider";
                             case SwitchWay::DeactivateVolume:
                               break;
                           }
                           return "DeactivateVolume";
                         });

// No step runs between off and on, so the overlap looks the same at both steps. The enter can be
// heard again only if switching off itself makes the engine forget the meeting.
TEST_F(PhysicsTest, OffAndOnBetweenStepsIsAFreshEnter) {
  Volume("Zone", {0, 0, 0}, {6, 4, 6});
  RigidBody& stone = Body("Stone", {0, 0, 0});
  Steps(1);
  journal.lines.clear();
  stone.Object().Deactivate();
  stone.Object().Activate();
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Zone entered Stone", "Stone entered Zone"}));
}

TEST_F(PhysicsTest, AFixedVolumeChangedByHandMeetsABodyAtRest) {
  // A fixed volume is looked at again only when something it hangs from moves, so every way of
  // moving it is tried, through each level of its hierarchy.
  enum class Change {
    MoveVolume,
    GrowVolume,
    MoveVolumesParent,
    MoveVolumesGrandparent,
    ReparentVolume,
    TurnVolume,
    MakeTrigger
  };
  // Each round builds its own objects and starts with the zone clear of the stone, then makes one
  // change that brings it over the origin, where the stone rests.
  for (Change change : {Change::MoveVolume, Change::GrowVolume, Change::MoveVolumesParent,
                        Change::MoveVolumesGrandparent, Change::ReparentVolume, Change::TurnVolume,
                        Change::MakeTrigger}) {
    SceneObject& grand = tw.Object("Grand");
    SceneObject& holder = tw.Object("Holder", &grand);
    SceneObject& zone = Volume("Zone", {20, 0, 0}, {2, 4, 2});
    // Holder and Grand are at the origin at this point, so the zone stays at x = 20 under its new
    // parent. Moving either of them by -20 later puts it at 0.
    if (change == Change::MoveVolumesParent || change == Change::MoveVolumesGrandparent)
      zone.SetParent(&holder);
    if (change == Change::ReparentVolume) holder.Position({-20, 0, 0});
    if (change == Change::TurnVolume) {
      zone.Position({0, 0, 20});
      zone.Component<Collider>()->Box({60, 4, 2});  // lies across, clear of the stone
    }
    if (change == Change::MakeTrigger) zone.Component<Collider>()->Trigger(false);
    RigidBody& stone = Body("Stone", {0, 0, 0});
    // Gives the engine time to look at the volume and find nothing, so that the later enter can
    // come only from the change.
    Steps(3);
    ASSERT_TRUE(journal.lines.empty()) << static_cast<int>(change);

    switch (change) {
      case Change::MoveVolume:
        zone.Position({0, 0, 0});
        break;
      case Change::GrowVolume:
        // 60 m wide around x = 20 reaches from -10 to 50 and so covers the stone without the
        // volume's position changing.
        zone.Component<Collider>()->Box({60, 4, 60});
        break;
      case Change::MoveVolumesParent:
        holder.Position({-20, 0, 0});
        break;
      case Change::MoveVolumesGrandparent:
        grand.LocalPosition({-20, 0, 0});
        break;
      case Change::ReparentVolume:
        zone.SetParent(&holder, false);  // keeps its local place, so it lands on the stone
        break;
      case Change::TurnVolume:
        // The long side lay along x at z = 20. A quarter turn about y lays it along z, from -10 to
        // 50, across the origin.
        zone.LocalRotation(Quaternion::FromEuler({0, 90, 0}));
        break;
      case Change::MakeTrigger:
        zone.Position({0, 0, 0});
        Steps(2);  // a solid wall without a body: the stone is pushed, nothing is heard
        journal.lines.clear();
        stone.Object().Position({0, 0, 0});
        zone.Component<Collider>()->Trigger(true);
        break;
    }
    // One step only: the change has to be noticed in the very next step.
    Steps(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Zone entered Stone", "Stone entered Zone"}))
        << static_cast<int>(change);
    grand.Destroy();
    // Needed beside the line above because in four of the seven cases the zone was never put under
    // Holder.
    zone.Destroy();
    stone.Object().Destroy();
    // Cleared before the step, not after it, so a line caused by destroying the objects stays in
    // the journal and fails the next round's check for silence.
    journal.lines.clear();
    Steps(1);
  }
}

// ---- Order within one step ----

TEST_F(PhysicsTest, AllLeavesComeBeforeAllEnters) {
  // B joins first, so a single id order would put its enter before A's leave.
  Volume("B", {20, 0, 0}, {2, 4, 2});
  Volume("A", {0, 0, 0}, {2, 4, 2});
  RigidBody& car = Body("Car", {0, 0, 0});
  Steps(1);
  journal.lines.clear();

  // The jump puts the leave from A and the enter into B in the same step, which is what makes
  // their order visible.
  car.Teleport({20, 0, 0});
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A left Car", "Car left A", "B entered Car",
                                                     "Car entered B"}));
}

// The car meets both volumes in one step, which would give four lines. First's enter is delivered,
// its SwitchOff turns the car off, and the car's own line and both lines of the pair with Second
// are dropped.
TEST_F(PhysicsTest, EventForAnObjectSwitchedOffEarlierInTheBatchIsDropped) {
  SceneObject& first = Volume("First", {0, 0, 0}, {4, 4, 4});
  Volume("Second", {0, 0, 0}, {4, 4, 4});
  RigidBody& car = Body("Car", {0, 0, 0});
  first.Add<SwitchOff>(car.Object());
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"First entered Car"}));
}

}  // namespace
}  // namespace police
