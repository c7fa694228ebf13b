#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/physics_broad_phase.h"
#include "engine/physics_id_table.h"
#include "engine/physics_system.h"
#include "platform/physics.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// Every trigger and collision event heard by the behaviours that share one journal, in order.
struct Journal {
  std::vector<std::string> lines;
  std::vector<Collision> collisions;
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

class Recorder : public Behaviour {
 public:
  explicit Recorder(Journal& journal) : journal_(&journal) {}
  void OnVolumeEntered(Collider& other) override {
    journal_->lines.push_back(Object().Name() + " entered " + other.Object().Name());
  }
  void OnVolumeLeft(Collider& other) override {
    journal_->lines.push_back(Object().Name() + " left " + other.Object().Name());
  }
  void OnCollision(const Collision& c) override {
    journal_->lines.push_back(Object().Name() + " hit " + c.other->Object().Name());
    journal_->collisions.push_back(c);
  }

 private:
  Journal* journal_;
};

// Moves its object by hand each step, as a path agent does.
class Walker : public KinematicMover {
 public:
  Vector3 step_move;
  void OnPhysicsStep() override { Object().Position(Object().Position() + step_move); }
};

// Switches an object off when it hears of any volume.
class SwitchOff : public Behaviour {
 public:
  explicit SwitchOff(SceneObject& target) : target_(&target) {}
  void OnVolumeEntered(Collider&) override { target_->Deactivate(); }

 private:
  SceneObject* target_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    tw.world.AddSystem(physics);
    tw.world.StepFrame(0);  // the first frame has no game time
  }

  // One frame of exactly one physics step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) tw.world.StepFrame(0.02);
  }

  SceneObject& Volume(const std::string& name, Vector3 at, Vector3 size) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    Collider& c = o.Add<Collider>();
    c.Box(size);
    c.Trigger(true);
    o.Add<Recorder>(journal);
    return o;
  }

  // A body standing on the ground with a box collider on its own object.
  RigidBody& Body(const std::string& name, Vector3 at, Vector3 size = {1, 1, 1}) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    o.Add<Collider>().Box(size, {0, size.y / 2, 0});
    RigidBody& body = o.Add<RigidBody>();
    o.Add<Recorder>(journal);
    return body;
  }

  bool HasError() const {
    for (const LogLine& line : tw.log.Lines())
      if (line.level == LogLevel::Error) return true;
    return false;
  }

  TestWorld tw;
  PhysicsSystem physics{tw.world};
  Journal journal;
};

// ---- Crossing a volume ----

struct Crossing {
  float km_per_hour;
  ColliderShape shape;
};

class PhysicsCrossingTest : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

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
  const float speed = c.km_per_hour / 3.6f;
  body.Velocity({speed, 0, 0});

  const int steps = static_cast<int>(6.0f / (speed * 0.02f)) + 2;
  Steps(steps);

  ASSERT_GT(car.Position().x, 12.0f);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Gate entered Car", "Car entered Gate",
                                                     "Gate left Car", "Car left Gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsSpeeds, PhysicsCrossingTest,
    ::testing::Values(Crossing{5, ColliderShape::Box}, Crossing{50, ColliderShape::Box},
                      Crossing{120, ColliderShape::Sphere}, Crossing{200, ColliderShape::Box},
                      Crossing{200, ColliderShape::Sphere}),
    [](const ::testing::TestParamInfo<Crossing>& info) {
      return std::to_string(static_cast<int>(info.param.km_per_hour)) +
             (info.param.shape == ColliderShape::Box ? "kmh_box" : "kmh_sphere");
    });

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
  Steps(1);
  EXPECT_EQ(journal.Count("Pen left Animal"), 1);
  EXPECT_EQ(journal.lines.size(), 4u);
}

TEST_F(PhysicsTest, NoEventsWithoutAMovingSide) {
  // Two triggers, one of them on a body; and a plain collider moved by hand through a volume.
  Volume("A", {0, 0, 20}, {2, 2, 2});
  SceneObject& b = Volume("B", {0.5f, 0, 20}, {2, 2, 2});
  b.Add<RigidBody>().UsesGravity(false);
  Volume("C", {0, 0, 0}, {2, 2, 2});
  SceneObject& post = tw.Object("Post");
  post.Position({-5, 0, 0});
  post.Add<Collider>().Box({1, 1, 1});
  post.Add<Recorder>(journal);

  for (int i = 0; i < 10; ++i) {
    post.Position(post.Position() + Vector3{1, 0, 0});
    Steps(1);
  }
  EXPECT_TRUE(journal.lines.empty());
}

// ---- Switching off and on inside a volume ----

enum class SwitchWay { DeactivateBodyObject, DisableBodyCollider, DeactivateVolume };

class PhysicsSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchWay> {};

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
  Steps(3);
  EXPECT_EQ(journal.lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PhysicsWays, PhysicsSwitchTest,
                         ::testing::Values(SwitchWay::DeactivateBodyObject,
                                           SwitchWay::DisableBodyCollider,
                                           SwitchWay::DeactivateVolume),
                         [](const ::testing::TestParamInfo<SwitchWay>& info) -> std::string {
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
  for (Change change : {Change::MoveVolume, Change::GrowVolume, Change::MoveVolumesParent,
                        Change::MoveVolumesGrandparent, Change::ReparentVolume, Change::TurnVolume,
                        Change::MakeTrigger}) {
    SceneObject& grand = tw.Object("Grand");
    SceneObject& holder = tw.Object("Holder", &grand);
    SceneObject& zone = Volume("Zone", {20, 0, 0}, {2, 4, 2});
    if (change == Change::MoveVolumesParent || change == Change::MoveVolumesGrandparent)
      zone.SetParent(&holder);
    if (change == Change::ReparentVolume) holder.Position({-20, 0, 0});
    if (change == Change::TurnVolume) {
      zone.Position({0, 0, 20});
      zone.Component<Collider>()->Box({60, 4, 2});  // lies across, clear of the stone
    }
    if (change == Change::MakeTrigger) zone.Component<Collider>()->Trigger(false);
    RigidBody& stone = Body("Stone", {0, 0, 0});
    Steps(3);
    ASSERT_TRUE(journal.lines.empty()) << static_cast<int>(change);

    switch (change) {
      case Change::MoveVolume:
        zone.Position({0, 0, 0});
        break;
      case Change::GrowVolume:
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
    Steps(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Zone entered Stone", "Stone entered Zone"}))
        << static_cast<int>(change);
    grand.Destroy();
    zone.Destroy();
    stone.Object().Destroy();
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

  car.Teleport({20, 0, 0});
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A left Car", "Car left A", "B entered Car",
                                                     "Car entered B"}));
}

TEST_F(PhysicsTest, EventForAnObjectSwitchedOffEarlierInTheBatchIsDropped) {
  SceneObject& first = Volume("First", {0, 0, 0}, {4, 4, 4});
  Volume("Second", {0, 0, 0}, {4, 4, 4});
  RigidBody& car = Body("Car", {0, 0, 0});
  first.Add<SwitchOff>(car.Object());
  Steps(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"First entered Car"}));
}

// ---- Bodies ----

TEST_F(PhysicsTest, KinematicBodyStopsDeadAndMovesAgain) {
  RigidBody& car = Body("Car", {0, 0, 0});
  car.Velocity({10, 0, 0});
  Steps(5);
  const float moving = car.Object().Position().x;
  EXPECT_NEAR(moving, 1.0f, 1e-3f);

  car.Kinematic(true);
  EXPECT_EQ(car.Velocity(), Vector3::Zero());
  car.Velocity({10, 0, 0});  // the controller keeps pushing: it stays put
  Steps(5);
  EXPECT_EQ(car.Object().Position().x, moving);
  EXPECT_EQ(car.Velocity(), Vector3::Zero());

  car.Kinematic(false);
  car.Velocity({10, 0, 0});
  Steps(5);
  EXPECT_NEAR(car.Object().Position().x, moving + 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, DragSlowsByItsRatePerSecond) {
  struct Case {
    float drag;
    float speed_after_one_second;
  };
  const Case cases[] = {{0.0f, 10.0f}, {0.01f, 9.9005f}, {5.0f, 0.08519f}};
  for (const Case& c : cases) {
    RigidBody& body = Body("Car", {0, 0, 0});
    body.UsesGravity(false);
    body.Drag(c.drag);
    body.Velocity({10, 0, 0});
    Steps(50);
    EXPECT_NEAR(body.Velocity().x, c.speed_after_one_second, c.speed_after_one_second * 0.01f)
        << "drag " << c.drag;
    body.Object().Destroy();
  }
}

TEST_F(PhysicsTest, GravityBringsABodyToRestOnTheGround) {
  physics.GroundHeight(2.0f);
  RigidBody& stone = Body("Stone", {0, 10, 0});
  Steps(150);
  const Collider& c = *stone.Object().Component<Collider>();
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

  car_body.Velocity({0, 0, 10});
  Steps(50);

  // The stone went ahead of the car, the car kept most of its speed, they do not overlap.
  EXPECT_GT(stone.Object().Position().z, 8.0f);
  EXPECT_GT(car_body.Velocity().z, 8.5f);
  EXPECT_GE(stone.Velocity().z, car_body.Velocity().z - 1e-3f);
  EXPECT_GE(stone.Object().Position().z - 0.5f, car.Position().z + 2.0f - 0.02f);
  const float momentum = 1000 * car_body.Velocity().z + 50 * stone.Velocity().z;
  EXPECT_NEAR(momentum, 10000.0f, 100.0f);

  // One impact, heard by the car's object, the stone and the car's hook.
  EXPECT_EQ(journal.Count("Car hit Stone"), 1);
  EXPECT_EQ(journal.Count("Stone hit Shell"), 1);
  ASSERT_EQ(hooked.size(), 1u);
  const Collision& hit = hooked[0];
  EXPECT_EQ(hit.collider, shell.Component<Collider>());
  EXPECT_EQ(hit.other, stone.Object().Component<Collider>());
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
      EXPECT_LE(car.Object().Position().z, 2.0f + 0.02f) << c.name;
    }
    car.Object().Destroy();
    if (other) other->Object().Destroy();
    if (wall) wall->Destroy();
    Steps(1);
  }
}

TEST_F(PhysicsTest, ChildColliderCountsForItsParentsBody) {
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
    const Vector3 at = trailer.Position() + Vector3{0, 0.05f, 0};
    EXPECT_EQ(physics.OverlapSphere(at, 0.01f), std::vector<Collider*>{&hitch}) << step;
  }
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
    tw.log.Clear();
    c.apply();
    EXPECT_TRUE(HasError()) << c.name;
    EXPECT_EQ(body.Velocity(), (Vector3{3, 0, 0})) << c.name;
    EXPECT_EQ(body.Object().Position(), (Vector3{1, 0, 2})) << c.name;
    EXPECT_EQ(body.Drag(), 0.5f) << c.name;
    EXPECT_EQ(body.Mass(), 1.0f) << c.name;
  }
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
  EXPECT_NEAR(on_roof->point.y, 3.5f, 1e-4f);
  EXPECT_EQ(on_roof->collider, roof.Component<Collider>());
  auto on_ground = physics.CastDown({6, 10, 0}, 20);
  ASSERT_TRUE(on_ground);
  EXPECT_EQ(on_ground->collider, nullptr);
  EXPECT_FALSE(physics.CastDown({6, 10, 0}, 5));

  EXPECT_EQ(physics.OverlapSphere({11, 0, 0}, 0.5f),
            (std::vector<Collider*>{tw.world.FindObject("Zone")->Component<Collider>()}));
  EXPECT_TRUE(physics.OverlapSphere({5, 0, 0}, 0.5f).empty());
}

// ---- Colliders by id ----

TEST(PhysicsIdTableTest, KeepsWhatWasInsertedUntilErasedThroughGrowthAndWrapAround) {
  // Ids crowd around the ends of the table, so runs wrap and erasing has to move entries back.
  std::mt19937 rng(3);
  std::vector<Collider> colliders(4);
  std::map<std::uint32_t, Collider*> expected;
  PhysicsIdTable table;
  for (int round = 0; round < 4000; ++round) {
    const std::uint32_t id = 1 + rng() % 8 + (rng() % 2) * 60 + (rng() % 3) * 64;
    Collider* c = &colliders[rng() % colliders.size()];
    if (rng() % 3 == 0) {
      table.Erase(id);
      expected.erase(id);
    } else {
      table.Insert(id, c);
      expected[id] = c;
    }
    if (round == 2000)  // halfway a large batch, so the table grows
      for (std::uint32_t big = 1000; big < 1200; ++big) {
        table.Insert(big, c);
        expected[big] = c;
      }
    for (std::uint32_t probe : {id, id + 1, id + 64, 1u, 60u})
      ASSERT_EQ(table.Find(probe), expected.count(probe) ? expected[probe] : nullptr)
          << "round " << round << " id " << probe;
  }
  for (const auto& [id, c] : expected) EXPECT_EQ(table.Find(id), c) << id;
  EXPECT_EQ(table.Find(0), nullptr);
}

// ---- Broad phase ----

using Boxes = std::vector<PhysicsBroadPhase::Bounds>;

bool BoxesOverlap(const PhysicsBroadPhase::Bounds& a, const PhysicsBroadPhase::Bounds& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
         a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

// Random boxes, one covering the whole map and one exactly on cell lines.
Boxes RandomBoxes(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> where(-60, 60), size(0.1f, 6), height(0, 3);
  Boxes boxes;
  for (int i = 0; i < count; ++i) {
    const Vector3 lo{where(rng), height(rng), where(rng)};
    boxes.push_back({lo, lo + Vector3{size(rng), size(rng), size(rng)}});
  }
  boxes.push_back({{-100, 0, -100}, {100, 1, 100}});
  boxes.push_back({{-4, 0, -4}, {4, 1, 4}});
  return boxes;
}

TEST(PhysicsBroadPhaseTest, FindsExactlyTheOverlappingPairs) {
  const Boxes boxes = RandomBoxes(7, 600);
  PhysicsBroadPhase broad(4.0f);
  broad.Build(boxes);
  std::vector<std::uint64_t> found;
  broad.Pairs(found);
  std::sort(found.begin(), found.end());

  std::vector<std::uint64_t> expected;
  for (std::uint32_t i = 0; i < boxes.size(); ++i)
    for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
      if (BoxesOverlap(boxes[i], boxes[j])) expected.push_back((std::uint64_t{i} << 32) | j);
  EXPECT_EQ(found, expected);
}

TEST(PhysicsBroadPhaseTest, FindsExactlyTheOverlappingPairsOfTwoGrids) {
  // Same cell size (the cells are matched), another size (each item is queried), and a far
  // sparse set that makes the other grid hash its cells.
  Boxes far = RandomBoxes(9, 50);
  for (std::size_t i = 0; i < far.size(); i += 2) {
    far[i].lo.x += 5000;
    far[i].hi.x += 5000;
  }
  const struct {
    float mine_cell, their_cell;
    Boxes theirs;
  } cases[] = {{4, 4, RandomBoxes(8, 400)}, {4, 3, RandomBoxes(8, 400)}, {4, 4, far}};
  const Boxes mine = RandomBoxes(7, 300);
  for (const auto& c : cases) {
    PhysicsBroadPhase a(c.mine_cell), b(c.their_cell);
    a.Build(mine);
    b.Build(c.theirs);
    std::vector<std::uint64_t> found;
    a.PairsWith(b, found);
    std::sort(found.begin(), found.end());
    std::vector<std::uint64_t> expected;
    for (std::uint32_t i = 0; i < mine.size(); ++i)
      for (std::uint32_t j = 0; j < c.theirs.size(); ++j)
        if (BoxesOverlap(mine[i], c.theirs[j])) expected.push_back((std::uint64_t{i} << 32) | j);
    EXPECT_EQ(found, expected) << "cells " << c.mine_cell << " and " << c.their_cell;
  }
}

}  // namespace
}  // namespace police
