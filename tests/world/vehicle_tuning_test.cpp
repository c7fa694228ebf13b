// The behaviours that tune the player's vehicle and the vehicle controller package: the drag
// reset, the aiming of the missions' LookAtTargets, the control scheme per platform and the
// motorbike's falling volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics_system.h"
#include "engine/vehicle_system.h"
#include "gameplay/mission_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/character.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "profile/user_profile_manager.h"
#include "tests/support/case_names.h"
#include "tests/support/test_world.h"
#include "world/change_controller_setting.h"
#include "world/change_drag_car.h"
#include "world/look_at_target.h"
#include "world/reset_bike_on_falling.h"

namespace police {
namespace {

using testing::TestWorld;

// Adds one for each log line whose level and text both match exactly, so a test can tell a message
// logged once from one repeated or logged at another level.
int LinesAt(const RecordingLog& log, LogLevel level, const std::string& text) {
  int n = 0;
  for (const LogLine& line : log.Lines()) n += line.level == level && line.text == text;
  return n;
}

// Googletest builds this fixture anew for every test, so no vehicle, preference or log line of the
// test world carries over from one test to the next.
class TuningScene : public ::testing::Test {
 protected:
  TuningScene() {
    tw.world.AddSystem(physics);
    tw.world.AddSystem(package);
    tw.Object("Profile").Add<UserProfileManager>();
  }

  // The default drag of 2.0 is far from the 0.01 that a reset writes, so a car that was touched is
  // told apart from one that was not. Placed at y 0.75, the 1.5 high box has its underside at y 0.
  SceneObject& Car(const std::string& name, Vector3 at, float drag = 2.0f) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    RigidBody& body = o.Add<RigidBody>();
    body.Mass(1200);
    body.Drag(drag);
    o.Add<Collider>().Box({2, 1.5f, 4.5f});
    o.Add<Vehicle>();
    return o;
  }

  // The bike's collider sits on a child, as a model's parts do.
  SceneObject& Bike(const std::string& name, Vector3 at) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    o.Add<RigidBody>().Mass(200);
    o.Add<Motorbike>();
    tw.Object("Frame", &o).Add<Collider>().Box({0.6f, 1.2f, 2.0f});
    return o;
  }

  // `selected` is a zero-based index into `vehicles`. The preference is stored before the handler
  // exists, and the list is filled only after the handler is added, so a frame must run before the
  // current vehicle can be relied on.
  VehicleGameplayHandler& Handler(const std::vector<SceneObject*>& vehicles, int selected) {
    tw.prefs.SetInt("VehicleSelected", selected);
    VehicleGameplayHandler& h = tw.Object("VehicleGameplayHandler").Add<VehicleGameplayHandler>();
    for (SceneObject* v : vehicles) h.Vehicles.push_back(VehicleInfo{*v});
    return h;
  }

  // The object must carry a rigid body itself; the lookup is dereferenced unchecked.
  static float DragOf(const SceneObject& o) { return o.Component<RigidBody>()->Drag(); }

  // Must stay declared before the two systems: members are constructed in this order and both
  // systems take its world. They are destroyed in reverse, so the world outlives them.
  TestWorld tw;
  PhysicsSystem physics{tw.world};
  VehicleSystem package{tw.world};
};

// Index 1 makes the second car current. The first car is on the handler's list but not selected,
// and the traffic car is not on the list at all, so both ways of picking the wrong body would
// show.
TEST_F(TuningScene, ResetDrageRestoresOnlyTheCurrentVehicle) {
  SceneObject& first = Car("Car0", {0, 0.75f, 0});
  SceneObject& current = Car("Car1", {10, 0.75f, 0});
  SceneObject& traffic = Car("Traffic", {20, 0.75f, 0});
  Handler({&first, &current}, 1);
  tw.Object("ChangeDragCar").Add<ChangeDragCar>();
  tw.Frames(1);
  EXPECT_FLOAT_EQ(DragOf(current), 2.0f);  // nothing changes until asked

  // An ASSERT, as the next line dereferences the handle.
  ASSERT_TRUE(ChangeDragCar::Instance);
  // Calls the operation by its name rather than as a method, so this also proves that the name is
  // in the operation table.
  EXPECT_TRUE(ChangeDragCar::Instance->InvokeOperation(ChangeDragCar::kResetDrage));
  EXPECT_FLOAT_EQ(DragOf(current), 0.01f);
  EXPECT_FLOAT_EQ(DragOf(first), 2.0f);
  EXPECT_FLOAT_EQ(DragOf(traffic), 2.0f);
  EXPECT_EQ(LinesAt(tw.log, LogLevel::Info, "ResetDrage"), 1);
}

// No handler is created here, so there is no current vehicle: the call must get past the missing
// vehicle and still write its log line.
TEST_F(TuningScene, ResetDrageWithoutAVehicleOnlyLogs) {
  ChangeDragCar& older = tw.Object("Old").Add<ChangeDragCar>();
  ChangeDragCar& newer = tw.Object("New").Add<ChangeDragCar>();
  EXPECT_EQ(ChangeDragCar::Instance.Get(), &newer);  // the last one created wins
  (void)older;
  tw.Frames(1);
  newer.ResetDrage();
  // The count also covers the frame before the call, so it shows that neither object resets the
  // drag by itself on its first frame.
  EXPECT_EQ(LinesAt(tw.log, LogLevel::Info, "ResetDrage"), 1);
}

TEST_F(TuningScene, AimsTheActiveLookAtTargetsUnderTheMissionsOnce) {
  SceneObject& container = tw.Object("MissionsContainer");
  SceneObject& shown = tw.Object("Mission1", &container);
  LookAtTarget& marker = tw.Object("Marker", &shown).Add<LookAtTarget>();
  SceneObject& hidden = tw.Object("Mission2", &container);
  SceneObject& hiddenMarkerObject = tw.Object("Marker", &hidden);
  LookAtTarget& hiddenMarker = hiddenMarkerObject.Add<LookAtTarget>();
  // Switched off before any frame runs, because the search for targets happens on the aiming
  // object's first frame.
  hidden.Deactivate();
  LookAtTarget& outside = tw.Object("Outside").Add<LookAtTarget>();
  MissionManager& missions = tw.Object("MissionManager").Add<MissionManager>();
  // Has to be set before the first frame, or the search would have no container to start from.
  missions.MissionsContainer = container;
  SceneObject& aim = tw.Object("ChangeDragCar");
  aim.Position({10, 0, 0});
  aim.Add<ChangeDragCar>();

  tw.Frames(1);
  EXPECT_EQ(marker.target.Get(), &aim);
  EXPECT_FALSE(hiddenMarker.target);
  EXPECT_FALSE(outside.target);
  // The marker was given no position of its own, so the way to an aim at (10, 0, 0) is +x. The
  // target is set and followed within the same single frame.
  const Vector3 facing = marker.Object().Forward();
  EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
  EXPECT_NEAR(facing.z, 0.0f, 1e-4f);

  // It follows its target every frame.
  aim.Position({0, 0, -10});
  tw.Frames(1);
  EXPECT_NEAR(marker.Object().Forward().z, -1.0f, 1e-4f);

  // One switched on later keeps what it had.
  const Quaternion before = hiddenMarkerObject.Rotation();
  hidden.Activate();
  // Two frames, so that a search repeated on later frames would have found the marker by now.
  tw.Frames(2);
  EXPECT_FALSE(hiddenMarker.target);
  // Compared exactly, without a tolerance: a marker with no target must not be turned at all.
  EXPECT_EQ(hiddenMarkerObject.Rotation().EulerAngles().y, before.EulerAngles().y);
  // Set by hand, the target works at once, so the marker was idle only for want of one. The aim
  // still stands at (0, 0, -10), hence -z.
  hiddenMarker.SetTarget(&aim);
  tw.Frames(1);
  EXPECT_NEAR(hiddenMarkerObject.Forward().z, -1.0f, 1e-4f);
}

struct SchemeCase {
  RunningPlatform platform;
  ControllerType stored;
  ControllerType expected;
  bool explicitRecord;  // the field names the package's record; otherwise it is left empty
};

// Googletest finds this overload by argument-dependent lookup and describes a case with it instead
// of dumping its bytes.
void PrintTo(const SchemeCase& c, std::ostream* os) {
  *os << "platform " << static_cast<int>(c.platform) << ", stored " << static_cast<int>(c.stored)
      << (c.explicitRecord ? ", record set" : ", record empty");
}

// Takes the parameter through WithParamInterface because TuningScene already derives from Test;
// TestWithParam would bring in a second Test base.
class ControllerScheme : public TuningScene, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ControllerScheme, IsChosenForThePlatformOnTheFirstFrame) {
  const SchemeCase c = GetParam();
  tw.app.Platform(c.platform);
  package.Settings().controllerType = c.stored;
  Vehicle& vehicle = *Car("Car", {0, 0.75f, 0}).Component<Vehicle>();
  ChangeControllerSetting& setting = tw.Object("Settings").Add<ChangeControllerSetting>();
  if (c.explicitRecord) setting.controllerSettings = &package.Settings();
  // Before the first frame the vehicle still reports the stored scheme, so a later difference
  // comes from the frame and not from adding the behaviour.
  EXPECT_EQ(vehicle.Controls(), c.stored);

  tw.Frames(1);
  EXPECT_EQ(vehicle.Controls(), c.expected);
  EXPECT_EQ(LinesAt(tw.log, LogLevel::Error, "Pagla gaye ho"), 1);
  tw.Frames(1);
  // Still one line after a second frame: the choice is not made again.
  EXPECT_EQ(LinesAt(tw.log, LogLevel::Error, "Pagla gaye ho"), 1);
}

// Android, iPhone and the editor each have a case starting from the scheme they must leave, so
// doing nothing would fail. Other is tried from both schemes, as it must keep whichever is stored.
INSTANTIATE_TEST_SUITE_P(
    Platforms, ControllerScheme,
    ::testing::Values(SchemeCase{RunningPlatform::Android, ControllerType::Keyboard,
                                 ControllerType::MobileTouch, true},
                      SchemeCase{RunningPlatform::Android, ControllerType::MobileTouch,
                                 ControllerType::MobileTouch, false},
                      SchemeCase{RunningPlatform::IPhone, ControllerType::MobileTouch,
                                 ControllerType::Keyboard, true},
                      SchemeCase{RunningPlatform::WindowsEditor, ControllerType::MobileTouch,
                                 ControllerType::Keyboard, false},
                      SchemeCase{RunningPlatform::Other, ControllerType::Keyboard,
                                 ControllerType::Keyboard, true},
                      SchemeCase{RunningPlatform::Other, ControllerType::MobileTouch,
                                 ControllerType::MobileTouch, false}),
    testing::PrintedCaseName());

// The order must match kNames below, which is indexed by value. Walker is meaningful only as a
// faller: as `current` it would be taken for the car.
enum class Who { Bike, Car, Walker };

// `lifted` is the expected outcome for `current`, which need not be the object that fell.
struct FallCase {
  Who current;  // the player's vehicle
  Who faller;   // what moves into the volume
  bool lifted;
};

void PrintTo(const FallCase& c, std::ostream* os) {
  static const char* const kNames[] = {"bike", "car", "walker"};
  *os << "current " << kNames[static_cast<int>(c.current)] << ", faller "
      << kNames[static_cast<int>(c.faller)];
}

class FallingVolume : public TuningScene, public ::testing::WithParamInterface<FallCase> {};

// The volume spans y -6 to -4 below a bottomless world; what is not falling stands still.
TEST_P(FallingVolume, LiftsTheCurrentVehicleOnlyForAMotorbike) {
  const FallCase c = GetParam();
  // Far below the volume, so a falling vehicle passes right through and reaches the loop's limit
  // of y -8 instead of landing.
  physics.GroundHeight(-100);
  SceneObject& volume = tw.Object("FallVolume");
  volume.Position({0, -5, 0});
  Collider& trigger = volume.Add<Collider>();
  trigger.Box({40, 2, 40});
  trigger.Trigger(true);
  volume.Add<ResetBikeOnFalling>();

  // Both vehicles start above the volume and within its x and z range of -20 to 20. Their x and z
  // are distinct and not zero, so a lift that moved them sideways would be noticed.
  SceneObject& bike = Bike("Bike", {3, 2, 7});
  SceneObject& car = Car("Car", {-6, 2, -4});
  SceneObject& walker = tw.Object("Walker");
  // Level with the volume but 10 units outside its edge at x -20, so the walker enters by walking
  // in.
  walker.Position({-30, -5, 0});
  Character& walking = walker.Add<Character>();
  walker.Add<Collider>().Box({0.6f, 1.8f, 0.6f});
  walker.Tag("PoliceMan");

  SceneObject& current = c.current == Who::Bike ? bike : car;
  SceneObject& faller = c.faller == Who::Bike ? bike : c.faller == Who::Car ? car : walker;
  // A kinematic body is not moved by gravity, so the faller alone enters the volume. For the
  // walker both vehicles are held.
  for (SceneObject* v : {&bike, &car})
    if (v != &faller) v->Component<RigidBody>()->Kinematic(true);
  if (c.faller == Who::Walker) walking.Move(1, 0, true);
  Handler({&bike, &car}, c.current == Who::Bike ? 0 : 1);
  tw.Frames(1);
  ASSERT_EQ(VehicleGameplayHandler::Instance->CurrentPlayer.Get(), &current);

  const Vector3 start = current.Position();
  const float startYaw = current.Yaw();
  bool lifted = false;
  float lastY = start.y;
  // Ends at the lift, once the faller has left the volume (below y -8, or beyond x 25 where the
  // edge is 20), or after 240 frames. The lift is read before that exit, so one in the same frame
  // still counts.
  for (int frame = 0; frame < 240 && !lifted; ++frame) {
    // Taken before the frame runs, so after the loop it holds the height from just before the
    // lift.
    lastY = current.Position().y;
    tw.Frames(1);
    lifted = current.Position().y > 15.0f;
    const bool past = faller.Position().y < -8.0f || faller.Position().x > 25.0f;
    if (past) break;
  }
  EXPECT_EQ(lifted, c.lifted);
  if (!c.lifted) return;

  // Just before, the current vehicle was still where the fall (or its parking) had it.
  EXPECT_LT(lastY, 15.0f);
  const Vector3 at = current.Position();
  EXPECT_FLOAT_EQ(at.x, start.x);
  EXPECT_FLOAT_EQ(at.z, start.z);
  EXPECT_FLOAT_EQ(current.Yaw(), startYaw);
  RigidBody& body = *current.Component<RigidBody>();
  // A parked vehicle does not fall on after the lift, so its height must match exactly.
  if (body.IsKinematic()) {
    EXPECT_FLOAT_EQ(at.y, ResetBikeOnFalling::kRespawnHeight);
  } else {
    // Lifted within this frame's steps; the fall speed was kept, not cleared.
    EXPECT_NEAR(at.y, ResetBikeOnFalling::kRespawnHeight, 0.3f);
    // The bike's box meets the top of the volume after a drop of 5.4, from y 2 to -3.4; at 9.81
    // per second squared that gives a speed of about 10, well beyond this bound.
    EXPECT_LT(body.Velocity().y, -5.0f);
  }
}

// The second case separates the two roles: the bike falls, yet the parked car is lifted because it
// is current. The last two show that a current motorbike is not lifted when something else enters.
INSTANTIATE_TEST_SUITE_P(Fallers, FallingVolume,
                         ::testing::Values(FallCase{Who::Bike, Who::Bike, true},
                                           FallCase{Who::Car, Who::Bike, true},
                                           FallCase{Who::Car, Who::Car, false},
                                           FallCase{Who::Bike, Who::Car, false},
                                           FallCase{Who::Bike, Who::Walker, false}),
                         testing::PrintedCaseName());

}  // namespace
}  // namespace police
