/*
 * Drives cars and a motorbike through a simulated world and checks their speed, steering, braking,
 * impacts, inputs and shared settings. A test places a vehicle with the fixture's helpers, sets
 * inputs that stay held until changed, steps the world by frames or seconds, then reads back pose
 * and speed. The physics system and the vehicle system both work on the same test world, so a
 * result reflects the two together. Speeds passed as top speed or read from Speed() are in km/h,
 * while body velocities are in m/s, hence the factor 3.6 throughout.
 */
#include "platform/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics_system.h"
#include "engine/vehicle_system.h"
#include "platform/physics.h"
#include "platform/vehicle_controller.h"
#include "tests/support/test_world.h"
#include "tests/support/volume_counter.h"

namespace police {
namespace {

using testing::TestWorld;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A box of 2 x 1.5 x 4.5 m centred on the object: resting on the ground at this height.
constexpr float kRestHeight = 0.75f;

// Degrees away from 0, whichever way round (EulerAngles reports [0, 360)).
float Tilt(float degrees) { return std::min(degrees, 360.0f - degrees); }

using testing::VolumeCounter;

// One call of the impact hook, stored by address so a test can compare identities. The pointers
// hold good as long as the car and the wall stay in the world.
struct Impact {
  Vehicle* vehicle;
  Collider* other;
  Vector3 impact;
};

// The members are built in the order declared: the world first, then the two systems that take a
// reference to it. Destruction runs the other way, so the systems go before the world. Keep tw
// first.
class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    tw.world.AddSystem(physics);
    tw.world.AddSystem(package);
  }

  // Yaw is in degrees and 0 heads along +z. The box is 1.5 m high and centred on the object, so
  // half of it gives kRestHeight, 0.75; a change to one needs the other. Callers that build
  // several cars in one test destroy each before making the next.
  Vehicle& Car(std::string name, Vector3 position, float yaw = 0, float topSpeed = 140) {
    SceneObject& o = tw.Object(std::move(name));
    o.Position(position);
    o.EulerAngles({0, yaw, 0});
    RigidBody& body = o.Add<RigidBody>();
    body.Mass(1200);
    body.Drag(0.01f);
    o.Add<Collider>().Box({2, 1.5f, 4.5f});
    Vehicle& car = o.Add<Vehicle>();
    car.TopSpeed(topSpeed);
    return car;
  }

  Collider& Wall(Vector3 position, Vector3 size) {
    SceneObject& o = tw.Object("wall");
    o.Position(position);
    Collider& c = o.Add<Collider>();
    c.Box(size);
    return c;
  }

  // Full throttle until the speed stops rising.
  void ReachTopSpeed(Vehicle& car) {
    // The wait is top speed in m/s divided by acceleration, plus 2 s of slack for drag. At 140
    // km/h that is 38.9 m/s, so an acceleration of 5 m/s² would give 7.8 + 2 = 9.8 s. The throttle
    // is still at 1 on return.
    car.Throttle(1);
    tw.Seconds(car.TopSpeed() / 3.6f / car.Acceleration() + 2);
  }

  // Dereferences the component without a check, so the car must have a RigidBody, as those made by
  // Car() do.
  RigidBody& BodyOf(Vehicle& car) { return *car.Object().Component<RigidBody>(); }

  TestWorld tw;
  PhysicsSystem physics{tw.world};
  VehicleSystem package{tw.world};
};

class VehicleTopSpeed : public VehicleTest, public ::testing::WithParamInterface<float> {};

// Samples the speed after each of 1500 frames, 25 s at 60 a second, so a brief overshoot is caught
// even if the final speed is right. The lower bound is looser because drag may hold the car
// slightly under its limit: 133 km/h is enough for a 140 km/h car.
TEST_P(VehicleTopSpeed, FullThrottleReachesTopSpeedAndNeverPassesIt) {
  const float top = GetParam();
  Vehicle& car = Car("car", {0, kRestHeight, 0}, 0, top);
  car.Throttle(1);
  float highest = 0;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    tw.Frames(1);
    highest = std::max(highest, car.Speed());
  }
  EXPECT_LE(highest, top * 1.0001f);
  EXPECT_GE(car.Speed(), top * 0.95f);
  EXPECT_NEAR(car.Object().Position().x, 0, 1e-3);
  EXPECT_NEAR(car.Object().Position().y, kRestHeight, 1e-3);
}

// Checks pose and finiteness on each frame with ASSERT, which ends the test at the first bad frame
// instead of repeating the failure up to 1200 times.
TEST_P(VehicleTopSpeed, FullLockAtTopSpeedStaysUprightOnTheGroundAndTurns) {
  Vehicle& car = Car("car", {0, kRestHeight, 0}, 0, GetParam());
  ReachTopSpeed(car);
  car.Steer(1);
  float turned = 0;
  float lastYaw = car.Object().Yaw();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    tw.Frames(1);
    const SceneObject& o = car.Object();
    ASSERT_TRUE(o.Position().IsFinite());
    ASSERT_TRUE(o.Rotation().IsFinite());
    ASSERT_TRUE(std::isfinite(car.Speed()));
    const Vector3 angles = o.EulerAngles();
    ASSERT_LT(Tilt(angles.x), 1e-3f) << "pitch at frame " << frame;
    ASSERT_LT(Tilt(angles.z), 1e-3f) << "roll at frame " << frame;
    ASSERT_NEAR(o.Position().y, kRestHeight, 1e-3) << "frame " << frame;
    // The remainder brings each step into -180 to 180 degrees, so passing north adds up correctly:
    // from 359 to 1 counts as +2, not -358. This lets turned grow beyond a full circle.
    turned += std::remainder(angles.y - lastYaw, 360.0f);
    lastYaw = angles.y;
  }
  // Right lock turns clockwise seen from above (the yaw grows), at a pace the tyres can hold.
  EXPECT_GT(turned, 90.0f);
  const float v = car.Speed() / 3.6f;
  // Average yaw rate in radians per second over the 20 s of the loop. Multiplied by speed it gives
  // the sideways acceleration of a circular path: 20 m/s at 0.4 rad/s is 8 m/s². That must stay
  // within the grip, with 5% of slack because the final speed is paired with an average rate.
  const float yawRate = turned * kDegToRad / 20.0f;
  EXPECT_LE(v * yawRate, car.LateralGrip() * 1.05f);
}

// The parameter is cast to int because gtest accepts just letters, digits and underscores in a
// test name, and a float would print as 90.000000. The names become kmh90, kmh140 and kmh200.
INSTANTIATE_TEST_SUITE_P(Vehicle, VehicleTopSpeed, ::testing::Values(90.0f, 140.0f, 200.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "kmh" + std::to_string(static_cast<int>(info.param));
                         });

// Each case first holds the steering for a second without throttle, to show that a standing car
// keeps its heading, then drives off with the same steering still held.
TEST_F(VehicleTest, SteeringTurnsTowardsItsSideAndNotWhenStanding) {
  struct Case {
    float steer;
    float side;  // sign of the sideways drift, world x, for a car heading +z
  };
  const Case cases[] = {{1, 1}, {-1, -1}, {0, 0}};
  float x = 0;
  for (const Case& c : cases) {
    Vehicle& car = Car("car", {x, kRestHeight, 0});
    car.Steer(c.steer);
    tw.Seconds(1);
    EXPECT_NEAR(car.Object().Yaw(), 0, 1e-3) << "a standing car turned, steer " << c.steer;
    car.Throttle(1);
    tw.Seconds(3);
    const float drift = car.Object().Position().x - x;
    if (c.side == 0) {
      EXPECT_NEAR(drift, 0, 1e-3);
    } else {
      // Multiplying by the side folds left and right into one check: a drift of -3 with side -1
      // gives 3, which passes.
      EXPECT_GT(drift * c.side, 2.0f) << "steer " << c.steer;
    }
    car.Object().Destroy();
    x += 100;
  }
}

// Measures the turning circle from the car's extent along x. It starts at x 0 heading +z, so a
// right turn sweeps from 0 out to the full diameter and back.
TEST_F(VehicleTest, TownSpeedFullLockTurnsInATightCircle) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  car.Throttle(1);
  while (car.Speed() < 25) tw.Frames(1);
  car.Steer(1);
  float minX = 0, maxX = 0;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    // Switches the throttle on below 25 km/h and off above it to hold the speed. Ten seconds at
    // that pace is about 69 m, longer than the 63 m round a 20 m circle, so a circle within the
    // limit is closed before the measurement.
    car.Throttle(car.Speed() < 25 ? 1.0f : 0.0f);
    tw.Frames(1);
    minX = std::min(minX, car.Object().Position().x);
    maxX = std::max(maxX, car.Object().Position().x);
  }
  const float diameter = maxX - minX;
  EXPECT_GT(diameter, 6.0f);
  EXPECT_LT(diameter, 20.0f);
}

// No frame runs here, so Speed() must follow the body's velocity at once. Vertical motion counts
// too: (0, -12, 5) has length 13, which gives 46.8 km/h.
TEST_F(VehicleTest, SpeedReadsVelocityMagnitudeTimesThreePointSix) {
  struct Case {
    Vector3 velocity;
    float kmh;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0}, {{3, 0, 4}, 18}, {{0, -12, 5}, 46.8f}, {{5 / 3.6f, 0, 0}, 5}};
  Vehicle& car = Car("car", {0, 50, 0});
  for (const Case& c : cases) {
    BodyOf(car).Velocity(c.velocity);
    EXPECT_FLOAT_EQ(car.Speed(), c.velocity.Length() * 3.6f);
    EXPECT_NEAR(car.Speed(), c.kmh, 1e-4);
  }
}

TEST_F(VehicleTest, ResetOverKeepsHeadingClearsTiltAndLiftsThreeMetres) {
  const Vector3 tilts[] = {{30, 75, -20}, {0, 200, 170}, {-80, 350, 10}, {0, 0, 0}};
  for (const Vector3& tilt : tilts) {
    Vehicle& car = Car("car", {10, 4, 5});
    car.Object().EulerAngles(tilt);
    // The heading is read back from the object, not taken from the table, because a strong pitch
    // or roll can make the same rotation read as different angles.
    const float heading = car.Object().Yaw();
    const Vector3 before = car.Object().Position();
    car.ResetOver();
    const Vector3 angles = car.Object().EulerAngles();
    EXPECT_NEAR(std::remainder(angles.y - heading, 360.0f), 0, 1e-3) << tilt.y;
    EXPECT_LT(Tilt(angles.x), 1e-3f);
    EXPECT_LT(Tilt(angles.z), 1e-3f);
    EXPECT_NEAR(car.Object().Position().x, before.x, 1e-5);
    EXPECT_NEAR(car.Object().Position().y, before.y + 3, 1e-5);
    EXPECT_NEAR(car.Object().Position().z, before.z, 1e-5);
    car.Object().Destroy();
  }
}

// Runs the physics after ResetOver(), so the 3 m lift turns into a real drop. The 2 s must cover
// both the fall and the settling before the height is compared.
TEST_F(VehicleTest, RightedCarFallsBackOntoItsWheelsAndDrivesOn) {
  Vehicle& car = Car("car", {0, kRestHeight, 0}, 90);
  car.Object().EulerAngles({0, 90, 180});  // on its roof
  car.ResetOver();
  tw.Seconds(2);
  EXPECT_NEAR(car.Object().Position().y, kRestHeight, 1e-3);
  car.Throttle(1);
  tw.Seconds(2);
  EXPECT_GT(car.Object().Position().x, 5.0f);  // heading 90 drives along +x
}

TEST_F(VehicleTest, WithoutEngineOrControlThrottleAndSteerDoNothing) {
  struct Case {
    const char* name;
    bool engine;
    bool control;
  };
  const Case cases[] = {{"engine off", false, true}, {"no control", true, false}};
  for (const Case& c : cases) {
    Vehicle& car = Car(c.name, {0, kRestHeight, 0});
    if (!c.engine) car.StopEngine();
    car.CanControl(c.control);
    car.Throttle(1);
    car.Steer(1);
    tw.Seconds(2);
    // Exact zero is meant: held inputs must not add even a trace of motion while the engine or the
    // control is off.
    EXPECT_EQ(car.Speed(), 0) << c.name;
    EXPECT_NEAR(car.Object().Yaw(), 0, 1e-3) << c.name;
    // Allowed again, the same held inputs drive it.
    car.StartEngine();
    car.CanControl(true);
    tw.Seconds(1);
    EXPECT_GT(car.Speed(), 10) << c.name;
    car.Object().Destroy();
  }
}

// The throttle stays at 1 the whole time, so the stopped engine alone has to cut the drive. Speed
// may stay equal from one second to the next, as it does once the car stands, and must end at
// exactly 0, which drag proportional to speed would just approach.
TEST_F(VehicleTest, StoppedEngineCoastsDownWithoutTurning) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  car.Throttle(1);
  tw.Seconds(5);
  car.StopEngine();
  car.Steer(1);
  const float yaw = car.Object().Yaw();
  float last = car.Speed();
  for (int second = 0; second < 60; ++second) {
    tw.Seconds(1);
    ASSERT_LE(car.Speed(), last) << "second " << second;
    last = car.Speed();
  }
  EXPECT_EQ(car.Speed(), 0);
  EXPECT_NEAR(car.Object().Yaw(), yaw, 1e-3);
}

TEST_F(VehicleTest, BrakeStopsThenReversesSlowly) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  ReachTopSpeed(car);
  car.Throttle(0);
  car.Brake(1);
  // Time to stop is speed over deceleration; at 10 m/s² a car at 38.9 m/s needs 3.9 s. Half of it
  // must leave the car rolling forward, and the full time plus 0.2 s must have stopped it. The
  // brake then stays held, which drives the car backwards.
  const float stopping = car.TopSpeed() / 3.6f / car.BrakingDeceleration();
  tw.Seconds(stopping * 0.5f);
  EXPECT_GT(car.ForwardSpeed(), 0);
  tw.Seconds(stopping * 0.5f + 0.2f);
  EXPECT_LE(car.ForwardSpeed(), 0.5f);
  tw.Seconds(10);
  EXPECT_LT(car.ForwardSpeed(), -1.0f);
  EXPECT_LE(car.Speed(), 20.001f);
}

TEST_F(VehicleTest, KinematicBodyHoldsStillAndDrivesAgainWhenReleased) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  car.Throttle(1);
  tw.Seconds(3);
  BodyOf(car).Kinematic(true);
  // One frame lets the kinematic switch take hold before the position is recorded. From then on
  // the position must match exactly, although the throttle is still held.
  tw.Frames(1);
  const Vector3 frozen = car.Object().Position();
  tw.Seconds(2);
  EXPECT_EQ(car.Object().Position(), frozen);
  EXPECT_EQ(car.Speed(), 0);
  BodyOf(car).Kinematic(false);
  tw.Seconds(2);
  EXPECT_GT(car.Speed(), 30);
  EXPECT_GT(car.Object().Position().z, frozen.z + 10);
}

TEST_F(VehicleTest, BadInputsAndSettingsAreRejectedWithALogLine) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  car.Throttle(0.5f);
  car.Brake(0.25f);
  car.Steer(-0.75f);
  for (float bad : {kNaN, kInf, -kInf}) {
    // The count is taken anew for each bad value, so the four setters below must add exactly four
    // error lines per round, and the values set before the loop must survive all three rounds.
    const std::size_t lines = tw.log.Count();
    car.Throttle(bad);
    car.Brake(bad);
    car.Steer(bad);
    car.TopSpeed(bad);
    EXPECT_EQ(car.Throttle(), 0.5f);
    EXPECT_EQ(car.Brake(), 0.25f);
    EXPECT_EQ(car.Steer(), -0.75f);
    EXPECT_EQ(car.TopSpeed(), 140);
    const auto all = tw.log.Lines();
    ASSERT_EQ(all.size(), lines + 4);
    for (std::size_t i = lines; i < all.size(); ++i) EXPECT_EQ(all[i].level, LogLevel::Error);
  }
  car.TopSpeed(-10);
  EXPECT_EQ(car.TopSpeed(), 140);
  // In range inputs are clamped, not rejected.
  car.Throttle(3);
  car.Steer(-9);
  EXPECT_EQ(car.Throttle(), 1);
  EXPECT_EQ(car.Steer(), -1);
}

TEST_F(VehicleTest, NamedOperationsReachTheEngineAndTheInputs) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kStopEngine));
  EXPECT_FALSE(car.EngineRunning());
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kStartEngine));
  EXPECT_TRUE(car.EngineRunning());
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kThrottle, 0.75f));
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kSteer, -0.5f));
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kBrake, 0.25f));
  EXPECT_EQ(car.Throttle(), 0.75f);
  EXPECT_EQ(car.Steer(), -0.5f);
  EXPECT_EQ(car.Brake(), 0.25f);
  EXPECT_TRUE(car.InvokeOperation(Vehicle::kResetOver));
  EXPECT_NEAR(car.Object().Position().y, kRestHeight + 3, 1e-5);
}

TEST_F(VehicleTest, StrongImpactCallsTheHookWithTheImpactInTheVehiclesFrame) {
  std::vector<Impact> impacts;
  package.SetImpactHook([&impacts](Vehicle& v, Collider& other, Vector3 impact) {
    impacts.push_back({&v, &other, impact});
  });
  // Heading +x into a wall: in the car's own frame the hit comes from straight ahead.
  Vehicle& car = Car("car", {0, kRestHeight, 0}, 90);
  car.DamageMultiplier(2);
  // The wall's near face is at x 7.5 and the car's nose at 2.25, so at 15 m/s the 5.25 m gap
  // closes in about 0.35 s, well within the 120 frames allowed.
  Collider& wall = Wall({8, 2, 0}, {1, 4, 20});
  car.StopEngine();
  BodyOf(car).Velocity({15, 0, 0});
  float atImpact = 0;
  for (int frame = 0; frame < 120 && impacts.empty(); ++frame) {
    // Read before the frame runs, because the frame that reports the impact also changes the
    // velocity. After the loop this holds the speed the car arrived with, slightly under 15
    // because of drag.
    atImpact = BodyOf(car).Velocity().x;
    tw.Frames(1);
  }
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].vehicle, &car);
  EXPECT_EQ(impacts[0].other, &wall);
  const Vector3 i = impacts[0].impact;
  EXPECT_NEAR(i.x, 0, 0.02f);
  EXPECT_NEAR(i.y, 0, 0.02f);
  // Arrival speed times the damage multiplier over 50: 15 m/s with a multiplier of 2 gives 0.6.
  // World +x has become the car's own +z because it is turned by 90 degrees.
  EXPECT_NEAR(i.z, atImpact * 2 / 50, 0.03f);
  EXPECT_GT(car.Deformation(), 0);
  tw.Seconds(1);
  EXPECT_EQ(impacts.size(), 1u) << "resting against the wall is no new impact";
  car.Repair();
  EXPECT_EQ(car.Deformation(), 0);
}

TEST_F(VehicleTest, GentleTouchDoesNotDeform) {
  int calls = 0;
  package.SetImpactHook([&calls](Vehicle&, Collider&, Vector3) { ++calls; });
  Vehicle& car = Car("car", {0, kRestHeight, 0}, 90);
  Wall({4, 2, 0}, {1, 4, 20});
  car.StopEngine();
  BodyOf(car).Velocity({car.DeformationThreshold() * 0.8f, 0, 0});
  tw.Seconds(3);
  // Contact happens at x 1.25, where the nose meets the wall face at 3.5. Without this check a car
  // that stopped short would also report no impact and pass.
  EXPECT_GT(car.Object().Position().x, 1.0f) << "the car never reached the wall";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(car.Deformation(), 0);
}

TEST_F(VehicleTest, PlayerVehicleIsSharedAndReadsEmptyOnceDestroyed) {
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  VehicleController* found = tw.world.FindSystem<VehicleController>();
  // The lookup by the controller type must yield the same object as the fixture's system, so what
  // is set through one is read through the other. It is an ASSERT because found is dereferenced
  // next.
  ASSERT_EQ(found, &package);
  EXPECT_EQ(found->PlayerVehicle(), nullptr);
  found->PlayerVehicle(&car);
  EXPECT_EQ(package.PlayerVehicle(), &car);
  EXPECT_EQ(car.Controls(), ControllerType::MobileTouch);
  found->Settings().controllerType = ControllerType::Keyboard;
  EXPECT_EQ(car.Controls(), ControllerType::Keyboard);
  car.Object().Destroy();
  EXPECT_EQ(package.PlayerVehicle(), nullptr);
}

TEST_F(VehicleTest, MotorbikeDrivesLikeACarAndIsKnownAsABike) {
  SceneObject& o = tw.Object("bike");
  o.Position({0, 0.5f, 0});
  o.Add<RigidBody>().Drag(0.01f);
  o.Add<Collider>().Box({0.6f, 1, 2});
  Motorbike& bike = o.Add<Motorbike>();
  bike.TopSpeed(120);
  // A lookup by the base type finds the motorbike, while the last check shows that a plain vehicle
  // is not found as a Motorbike.
  EXPECT_EQ(o.Component<Vehicle>(), &bike);
  bike.Throttle(1);
  tw.Seconds(15);
  EXPECT_NEAR(bike.Speed(), 120, 6);
  EXPECT_EQ(tw.Object("car").Add<Vehicle>().Object().Component<Motorbike>(), nullptr);
}

TEST_F(VehicleTest, DrivingThroughAVolumeEntersAndLeavesOnce) {
  SceneObject& gate = tw.Object("gate");
  gate.Position({0, 1, 40});
  // The gate covers z 39 to 41 and is 400 m wide, so the bends in the path cannot carry the car
  // round it. A car past z 50 has its tail at 47.75, clear of the volume, so one entry and one
  // exit must have been counted.
  gate.Add<Collider>().Box({400, 3, 2});
  gate.Component<Collider>()->Trigger(true);
  VolumeCounter& counter = gate.Add<VolumeCounter>();
  Vehicle& car = Car("car", {0, kRestHeight, 0});
  car.Throttle(1);
  car.Steer(0.2f);
  tw.Seconds(1);
  car.Steer(-0.1f);
  tw.Seconds(7);
  EXPECT_GT(car.Object().Position().z, 50.0f);
  EXPECT_EQ(counter.entered, 1);
  EXPECT_EQ(counter.left, 1);
  EXPECT_EQ(counter.last, car.Object().Component<Collider>());
}

}  // namespace
}  // namespace police
