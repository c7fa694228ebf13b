/*
 * Drives a simulated car along waypoints in a stepped world and checks the order, the closeness
 * and the end of the drive. Each test gets its car and route from Driver, may change the start,
 * the looping or the engine, and then steps the world, often through DriveLeg. Driver also sets
 * the fixture's vehicle pointer, so it has to run before DriveLeg or a check of speed or position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics_system.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// Distance on the ground plane: the car's origin starts 0.75 m above the waypoints, which would
// otherwise count. Both arguments are copies, so the caller's vectors keep their heights.
float Flat(Vector3 a, Vector3 b) {
  a.y = 0;
  b.y = 0;
  return Distance(a, b);
}

class ComputerDriverTest : public ::testing::Test {
 protected:
  ComputerDriverTest() { tw.world.AddSystem(physics); }

  // A car at the origin heading +z, driven along waypoints at these ground positions.
  VehicleComputerDriver& Driver(const std::vector<Vector3>& points) {
    SceneObject& car = tw.Object("car");
    car.Position({0, 0.75f, 0});
    car.Add<RigidBody>().Drag(0.01f);
    // The box is 1.5 m high around an origin at 0.75 m, so its underside starts at height 0.
    car.Add<Collider>().Box({2, 1.5f, 4.5f});
    // A second call in one test points this at the new car.
    vehicle = &car.Add<Vehicle>();
    VehicleComputerDriver& driver = car.Add<VehicleComputerDriver>();
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& w = tw.Object("waypoint " + std::to_string(i));
      w.Position(points[i]);
      driver.AddWaypoint(w);
    }
    return driver;
  }

  // Steps until the driver's index changes or `seconds` pass; the closest approach to the
  // waypoint it was heading for is kept.
  struct Leg {
    int from, to;
    float closest;
  };
  Leg DriveLeg(VehicleComputerDriver& driver, double seconds) {
    const int from = driver.CurrentWaypoint();
    float closest = std::numeric_limits<float>::infinity();
    // Past the last waypoint the index equals the route's size and must not be used to read it;
    // the target is then null and closest stays infinite.
    const SceneObject* target = driver.ReachedEnd() ? nullptr : driver.Route()[from].Get();
    for (double t = 0; t < seconds && driver.CurrentWaypoint() == from;
         t += tw.runner.FrameTime()) {
      // The frame that changes the index is still measured, against the target taken before the
      // loop.
      tw.Frames(1);
      if (target)
        closest = std::min(closest, Flat(target->Position(), vehicle->Object().Position()));
    }
    return {from, driver.CurrentWaypoint(), closest};
  }

  TestWorld tw;
  // Built on tw.world, so tw has to stay declared above it.
  PhysicsSystem physics{tw.world};
  Vehicle* vehicle = nullptr;
};

const std::vector<Vector3> kCourse = {{0, 0, 60}, {50, 0, 90}, {70, 0, 20}, {10, 0, -20}};

TEST_F(ComputerDriverTest, DrivesToEveryWaypointInOrderAndStopsAtTheEnd) {
  VehicleComputerDriver& driver = Driver(kCourse);
  for (int i = 0; i < 4; ++i) {
    const Leg leg = DriveLeg(driver, 40);
    ASSERT_EQ(leg.from, i);
    ASSERT_EQ(leg.to, i + 1) << "waypoint " << i << " not reached; closest " << leg.closest;
    EXPECT_LE(leg.closest, driver.ReachRadius() + 0.5f);
  }
  EXPECT_TRUE(driver.ReachedEnd());
  // The index alone does not show that the car brakes, so it gets ten more seconds to come to rest
  // near the last point.
  tw.Seconds(10);
  EXPECT_LT(vehicle->Speed(), 0.5f);
  EXPECT_LT(Flat(vehicle->Object().Position(), kCourse.back()), driver.ReachRadius() + 2);
  EXPECT_EQ(driver.CurrentWaypoint(), 4);
}

TEST_F(ComputerDriverTest, StartsAtTheSetWaypoint) {
  VehicleComputerDriver& driver = Driver(kCourse);
  driver.CurrentWaypoint(2);
  const Leg leg = DriveLeg(driver, 40);
  EXPECT_EQ(leg.from, 2);
  EXPECT_EQ(leg.to, 3);
  EXPECT_LE(leg.closest, driver.ReachRadius() + 0.5f);
}

TEST_F(ComputerDriverTest, LoopingRouteStartsOverAfterTheLastWaypoint) {
  VehicleComputerDriver& driver = Driver(kCourse);
  driver.Loop(true);
  // Starting at the last waypoint makes the first leg the one that wraps, 3 to 0; the second leg
  // shows that the route then goes on.
  driver.CurrentWaypoint(3);
  const Leg leg = DriveLeg(driver, 40);
  EXPECT_EQ(leg.from, 3);
  EXPECT_EQ(leg.to, 0);
  EXPECT_EQ(DriveLeg(driver, 40).to, 1);
}

TEST_F(ComputerDriverTest, WaypointIndexIsClampedToTheRoute) {
  struct Case {
    int set, read;
  };
  VehicleComputerDriver& driver = Driver(kCourse);
  // 4 is a valid index for four waypoints: it means the end of the route. Below 0 gives 0, and 99
  // gives 4.
  for (const Case c : {Case{-3, 0}, Case{1, 1}, Case{4, 4}, Case{99, 4}}) {
    driver.CurrentWaypoint(c.set);
    EXPECT_EQ(driver.CurrentWaypoint(), c.read) << c.set;
  }
}

TEST_F(ComputerDriverTest, DoesNotDriveWhileTheEngineIsOffAndGoesOnceStarted) {
  VehicleComputerDriver& driver = Driver(kCourse);
  vehicle->StopEngine();
  tw.Seconds(3);
  EXPECT_EQ(vehicle->Speed(), 0);
  EXPECT_EQ(driver.CurrentWaypoint(), 0);
  vehicle->StartEngine();
  EXPECT_EQ(DriveLeg(driver, 40).to, 1);
}

TEST_F(ComputerDriverTest, SkipsAWaypointThatWasDestroyed) {
  VehicleComputerDriver& driver = Driver(kCourse);
  // The destroyed waypoint keeps its place in the route, so the later indexes do not shift and the
  // first leg ends at 2, not 1.
  driver.Route()[1]->Destroy();
  EXPECT_EQ(DriveLeg(driver, 40).to, 2);  // past waypoint 0, straight on to waypoint 2
  const Leg leg = DriveLeg(driver, 40);
  EXPECT_EQ(leg.to, 3);
  EXPECT_LE(leg.closest, driver.ReachRadius() + 0.5f);
}

// A block's loop of 120 m streets at a getaway car's pace, turning left and turning right: the
// car comes out of each corner on its street (12 m wide), never across the sidewalk.
TEST_F(ComputerDriverTest, TakesEveryCornerOfABlockWithinTheStreet) {
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "turning left" : "turning right");
    const std::vector<Vector3> loop = {
        {0, 0, 120}, {120 * side, 0, 120}, {120 * side, 0, 0}, {0, 0, 0}};
    VehicleComputerDriver& driver = Driver(loop);
    driver.Loop(true);
    driver.CruiseSpeed(45);
    float widest = 0;
    int corners = 0;
    for (double t = 0; t < 90; t += tw.runner.FrameTime()) {
      const int before = driver.CurrentWaypoint();
      tw.Frames(1);
      if (driver.CurrentWaypoint() != before) ++corners;
      const Vector3 at = vehicle->Object().Position();
      float off = std::numeric_limits<float>::infinity();
      // Distance to the nearest side of the block. For i = 0 the side runs from the last point to
      // the first; a car at (3, 60) gets along = 7200 / 14400 = 0.5, the point (0, 60) and off =
      // 3. The clamp keeps the point between the corners.
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector3 a = loop[(i + loop.size() - 1) % loop.size()];
        const Vector3 b = loop[i];
        const Vector3 ab{b.x - a.x, 0, b.z - a.z};
        const float along = std::clamp(
            Dot(Vector3{at.x - a.x, 0, at.z - a.z}, ab) / ab.SquaredLength(), 0.0f, 1.0f);
        off = std::min(off, Flat(a + ab * along, at));
      }
      widest = std::max(widest, off);
    }
    EXPECT_GE(corners, 6);  // round the block and more
    // The street reaches 6 m to each side of the line and the car is 2 m wide, so 5 m from its
    // middle is where its flank meets the edge.
    EXPECT_LT(widest, 5.0f);
    // The driver belongs to the car, yet its route is read after this call, so the waypoints have
    // to be destroyed before the next frame is stepped.
    vehicle->Object().Destroy();
    for (const auto& waypoint : driver.Route())
      if (waypoint) waypoint->Destroy();
    tw.Frames(1);
  }
}

}  // namespace
}  // namespace police
