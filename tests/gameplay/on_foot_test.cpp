// Walking and driving: the vehicle choice, the get-in button, and the get-in and get-out
// sequences with their animation events, in a small gameplay scene of three vehicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_system.h"
#include "engine/input_system.h"
#include "engine/physics_system.h"
#include "engine/vehicle_system.h"
#include "gameplay/animation_events_car.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/navigation_overlay.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/ui_push_button.h"
#include "platform/vehicle.h"
#include "profile/user_profile_manager.h"
#include "tests/support/case_names.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// BuildVehicle places the vehicles 30 m apart, at x = 0, 30 and 60. The choice cases depend on
// this count: stored 2 is the last valid index and 3 the first one past the end.
constexpr int kVehicles = 3;
// Length of the get-in and get-out clips, and the frames they last at the default frame time.
constexpr double kClip = 0.5;
// Must change together with kClip: the tests check that a clip is still running after kClipFrames
// - 1 frames and has handed over one frame later.
constexpr int kClipFrames = 30;
// The door volume lies on the vehicle's left, x from -3 to -1 around the vehicle's own x.
constexpr float kOfficerStartX = -6.0f;
// Relative to the vehicle. The officer's box is 0.6 wide, so standing here its leading edge is at
// -4.7, clear of the volume that begins at -3.
constexpr float kSpawnX = -5.0f;
// Half of the officer's 1.8 high box, so the box stands on y = 0.
constexpr float kOfficerY = 0.9f;
// Half of the vehicle's 1.5 high box, by the same reckoning.
constexpr float kRestHeight = 0.75f;

AnimationState Clip(std::string name, double length) {
  AnimationState state;
  state.name = std::move(name);
  state.length = length;
  return state;
}

// Builds an officer's clip that drives the door and the switch through two named calls on
// `events`: one as the clip starts, one as it ends.
AnimationState OfficerClip(std::string name, AnimationEventsCar& events, std::string_view atStart,
                           std::string_view atEnd) {
  AnimationState state = Clip(std::move(name), kClip);
  state.events.resize(2);
  state.events[0].time = 0.0;
  state.events[0].calls.Add(events, std::string(atStart));
  // No time is set for this event. Its default stands for the end of the clip, which is what makes
  // the hand-over fall on frame kClipFrames.
  state.events[1].calls.Add(events, std::string(atEnd));
  return state;
}

// One vehicle with its own walking and driving set-up, as the gameplay scene lays it out.
struct VehicleSetUp {
  SceneObject* root = nullptr;
  Vehicle* vehicle = nullptr;
  RigidBody* body = nullptr;
  CarComponentReferencesHelper* helper = nullptr;
  SoundSource* siren = nullptr;
  SceneObject* sirenLights = nullptr;
  // Sits on the door volume, not on the root, next to the trigger that the officer walks into.
  PlayerWithCar* player = nullptr;
  AnimationEventsCar* events = nullptr;
  // The seated figure, shown from the end of the get-in clip until getting out starts.
  SceneObject* driver = nullptr;
  SceneObject* getIn = nullptr;
  SceneObject* getOut = nullptr;
  AnimationStateMachine* door = nullptr;
  SceneObject* spawn = nullptr;
};

// Fixture that builds the whole gameplay scene by hand: the HUD, the two cameras, the officer on
// foot and three parked vehicles with their door sequences. The constructor only lays the scene
// out; the vehicle choice is made in the first frame, so a test stores its choice before stepping
// one, normally through Start. From there the helpers walk the officer to a door, press the shared
// buttons and step the clips frame by frame.
class OnFootScene : public ::testing::Test {
 protected:
  OnFootScene() {
    tw.world.AddSystem(physics);
    tw.world.AddSystem(package);
    tw.world.AddSystem(animation);
    tw.world.AddSystem(input);

    tw.Object("Profile").Add<UserProfileManager>();
    overlay = &tw.Object("Overlay").Add<NavigationOverlay>();

    SceneObject& hud = tw.Object("Hud");
    openDoor = &Button("OpenDoor", hud);
    closeDoor = &Button("CloseDoor", hud);
    drivingCanvas = &tw.Object("DrivingCanvas", &hud);
    // The scene begins on foot, so all that belongs to driving starts switched off and the
    // officer's camera and controls stay on.
    drivingCanvas->Deactivate();
    policeManControl = &tw.Object("PoliceManControl", &hud);

    drivingCam = &tw.Object("DrivingCam");
    // The camera point lies three levels below the driving camera, and the get-in test expects the
    // arrow to be given exactly that object.
    SceneObject& pivot = tw.Object("Pivot", drivingCam);
    SceneObject& arm = tw.Object("Arm", &pivot);
    cameraPoint = &tw.Object("CameraPoint", &arm);
    drivingCam->Deactivate();
    bodyGuardCam = &tw.Object("BodyGuardCam");

    officer = &tw.Object("Officer");
    officer->Tag(PlayerWithCar::kOfficerTag);
    officer->Position({kOfficerStartX, kOfficerY, 0});
    walker = &officer->Add<Character>();
    officer->Add<Collider>().Box({0.6f, 1.8f, 0.6f});

    SceneObject& controller = tw.Object("GameplayManager");
    gameplay = &controller.Add<GameplayManager>();
    gameplay->OpenDoor = openDoor->Object();
    gameplay->CloseDoor = closeDoor->Object();
    arrow = &tw.Object("Arrow").Add<Mission2DArrowDirection>();
    arrow->cameraplayer = drivingCam;

    SceneObject& handlerObject = tw.Object("VehicleGameplayHandler");
    handler = &handlerObject.Add<VehicleGameplayHandler>();
    for (int i = 0; i < kVehicles; ++i) {
      // The vector may move its elements as it grows. That does no harm, because the button calls
      // and clip events refer to scene components and not to the VehicleSetUp records.
      setUps.push_back(BuildVehicle(i));
      // Pushed in step with setUps, so that a stored VehicleSelected of 2 means both
      // handler->Vehicles[2] and setUps[2].
      handler->Vehicles.push_back(VehicleInfo{*setUps.back().root});
    }
    // The door buttons are shared: bound to every set-up, answered by the running one.
    for (VehicleSetUp& s : setUps) {
      openDoor->Clicked().Add(*s.player, std::string(PlayerWithCar::kCarIn));
      closeDoor->Clicked().Add(*s.player, std::string(PlayerWithCar::kCarOut));
    }
  }

  // Returns a button that is hidden from the start. The tests read its object's active state as
  // whether the player sees it.
  PushButton& Button(const char* name, SceneObject& parent) {
    SceneObject& o = tw.Object(name, &parent);
    PushButton& button = o.Add<PushButton>();
    o.Deactivate();
    return button;
  }

  VehicleSetUp BuildVehicle(int index) {
    VehicleSetUp s;
    const float x = 30.0f * static_cast<float>(index);
    // The scene holds every vehicle switched off until one is chosen.
    s.root = &tw.Object("Vehicle" + std::to_string(index));
    // Switched off before the first component is added, so no part of a vehicle is ever on an
    // active object before the choice. The choice tests rely on this when they expect the
    // singletons to belong to the chosen vehicle.
    s.root->Deactivate();
    s.root->Position({x, kRestHeight, 0});
    s.body = &s.root->Add<RigidBody>();
    s.body->Mass(1200);
    s.root->Add<Collider>().Box({2, 1.5f, 4.5f});
    s.vehicle = &s.root->Add<Vehicle>();
    // Parked: without engine and control, throttle must not move the vehicle until the officer has
    // got in.
    s.vehicle->StopEngine();
    s.vehicle->CanControl(false);

    s.sirenLights = &tw.Object("SirenLights", s.root);
    s.sirenLights->Deactivate();
    SceneObject& sound = tw.Object("SirenSound", s.root);
    // Nothing here disables the sound. The tests expect the game itself to keep it off until there
    // is a driver.
    s.siren = &sound.Add<SoundSource>();
    s.helper = &s.root->Add<CarComponentReferencesHelper>();
    s.helper->Siren = s.sirenLights;
    s.helper->sirenAudioSource = s.siren;

    SceneObject& doorObject = tw.Object("Carinout", s.root);
    s.door = &doorObject.Add<AnimationStateMachine>();
    // Added first because it is the entry state, the one ResetAnimator is expected to return to.
    s.door->AddState(Clip("idle", 1.0));
    s.door->AddState(Clip(AnimationEventsCar::kDoorOpenState, kClip));
    s.door->AddState(Clip(AnimationEventsCar::kDoorCloseState, kClip));
    // Has to exist before the two officer clips below, as their events are bound to this
    // component.
    s.events = &s.root->Add<AnimationEventsCar>();
    s.events->Carinout = doorObject;

    s.driver = &tw.Object("Driver", s.root);
    s.driver->Deactivate();
    // Each animated officer's clip opens or closes the door as it starts and hands over at
    // its end, so the door moves only when the switch really happens.
    s.getIn = &tw.Object("AnimatedBodyGuard", s.root);
    s.getIn->Deactivate();
    s.getIn->Add<AnimationStateMachine>().AddState(OfficerClip(
        "GetIn", *s.events, AnimationEventsCar::kOpendoor, AnimationEventsCar::kEnableCarPhysics));
    s.getOut = &tw.Object("AnimatedBodyGuard2", s.root);
    s.getOut->Deactivate();
    s.getOut->Add<AnimationStateMachine>().AddState(
        OfficerClip("GetOut", *s.events, AnimationEventsCar::kClosedoor,
                    AnimationEventsCar::kEnableThirdPerson));

    s.spawn = &tw.Object("SpwanPosition", s.root);
    // Local to the root: 0.9 - 0.75 = 0.15 above its centre, which gives a world height of 0.9,
    // the officer's own standing height. For vehicle 1 the spot is at x = 30 - 5 = 25.
    s.spawn->LocalPosition({kSpawnX, kOfficerY - kRestHeight, 0});

    SceneObject& volume = tw.Object("DoorVolume", s.root);
    // Two wide and centred on -2, the volume reaches from -3 to -1, where the side of the
    // vehicle's own 2 wide box begins.
    volume.LocalPosition({-2, 0, 0});
    Collider& trigger = volume.Add<Collider>();
    trigger.Box({2, 2, 3});
    trigger.Trigger(true);
    s.player = &volume.Add<PlayerWithCar>();
    // The officer, both cameras, the canvas and the walking controls are shared by all set-ups.
    // The animated officers, the driver, the spawn and the root are this vehicle's own.
    s.player->BodyGuard = officer;
    s.player->BodyGuardCam = bodyGuardCam;
    s.player->AnimatedBodyGuard = s.getIn;
    s.player->AnimatedBodyGuard2 = s.getOut;
    s.player->DrivingCam = drivingCam;
    s.player->DrivingCanvas = drivingCanvas;
    s.player->Driver = s.driver;
    s.player->PoliceManControl = policeManControl;
    s.player->SpwanPosition = s.spawn;
    s.player->carParentObj = s.root;

    return s;
  }

  // Starts the scene with a stored vehicle choice.
  void Start(int vehicleSelected) {
    // Must be stored before the frame below, since the handler has no current player until the
    // first frame has run.
    tw.prefs.SetInt("VehicleSelected", vehicleSelected);
    tw.Frames(1);
  }

  // Walks the officer towards +x until the get-in button shows; false if it never does.
  bool WalkToTheDoor() {
    // Walks along x only, so for vehicles 1 and 2 the caller must first place the officer beside
    // the right one. From 6 m out the leading edge has 2.7 m to go to the volume.
    walker->Move(1, 0);
    const bool shown = tw.runner.RunUntil([this] { return openDoor->Object().IsActive(); }, 5.0);
    walker->Stop();
    return shown;
  }

  // The press reaches the game at the next frame's input step; this steps that frame.
  bool Press(PushButton& button) {
    // Stays false unless the input system reports the click, so a press on a button that does not
    // take it fails the caller's ASSERT_TRUE.
    bool clicked = false;
    input.PressButton(button, [&clicked](bool c) { clicked = c; });
    tw.Frames(1);
    return clicked;
  }

  // Takes the officer from standing to the left of `s` to sitting at the wheel. It returns void
  // because the ASSERT macros need that.
  void GetIn(VehicleSetUp& s) {
    ASSERT_TRUE(WalkToTheDoor());
    ASSERT_TRUE(Press(*openDoor));
    // The frame stepped in Press starts the clip and is not counted here, so the whole sequence
    // takes kClipFrames + 1 frames.
    tw.Frames(kClipFrames);
    ASSERT_TRUE(s.driver->IsActive());
  }

  // Gives the vehicle the slowest velocity that the package reports as `kmh` or more.
  void MoveAt(VehicleSetUp& s, float kmh) {
    float metres = kmh / 3.6f;
    s.body->Velocity({0, 0, metres});
    // Dividing by 3.6 and converting back can round to just under the wanted figure, and a 5 km/h
    // that reads as slightly less would turn a refused case into an allowed one. Each pass raises
    // the velocity by the smallest float step. For 0 the loop does not run.
    for (int i = 0; i < 8 && s.vehicle->Speed() < kmh; ++i) {
      metres = std::nextafter(metres, 1e9f);
      s.body->Velocity({0, 0, metres});
    }
    ASSERT_GE(s.vehicle->Speed(), kmh);
    // The tolerance grows with the speed, 0.006 at 60 km/h, and is never less than 0.0001. For 4.9
    // it is about 0.0005, so the nudging cannot have carried that case up to 5.
    ASSERT_NEAR(s.vehicle->Speed(), kmh, 1e-4f * std::max(kmh, 1.0f));
  }

  // Checks both sides of the switch, what must be shown and what must be hidden. While either clip
  // plays, both this and Driving are false, so neither is the opposite of the other.
  bool Walking(const VehicleSetUp& s) const {
    return officer->IsActive() && bodyGuardCam->IsActive() && policeManControl->IsActive() &&
           !s.driver->IsActive() && !drivingCam->IsActive() && !drivingCanvas->IsActive() &&
           !s.getIn->IsActive() && !s.getOut->IsActive();
  }

  bool Driving(const VehicleSetUp& s) const {
    return s.driver->IsActive() && drivingCam->IsActive() && drivingCanvas->IsActive() &&
           !officer->IsActive() && !bodyGuardCam->IsActive() && !policeManControl->IsActive() &&
           !s.getIn->IsActive() && !s.getOut->IsActive();
  }

  // Full throttle for half a second: whether the vehicle moved off.
  bool Drives(VehicleSetUp& s) {
    // Judges by the speed at the end and not by distance, so the vehicle has to be near rest
    // beforehand. It may still be rolling afterwards, as only the throttle is released.
    s.vehicle->Throttle(1);
    tw.Frames(30);
    s.vehicle->Throttle(0);
    return s.vehicle->Speed() > 1.0f;
  }

  // Declared before the systems, which take its world in their initialisers. Members are built in
  // this order and destroyed in reverse, so the world outlives the systems.
  TestWorld tw;
  PhysicsSystem physics{tw.world};
  VehicleSystem package{tw.world};
  AnimationSystem animation{tw.world};
  InputSystem input{tw.world};

  NavigationOverlay* overlay = nullptr;
  PushButton* openDoor = nullptr;
  PushButton* closeDoor = nullptr;
  SceneObject* drivingCanvas = nullptr;
  SceneObject* policeManControl = nullptr;
  SceneObject* drivingCam = nullptr;
  SceneObject* cameraPoint = nullptr;
  SceneObject* bodyGuardCam = nullptr;
  SceneObject* officer = nullptr;
  Character* walker = nullptr;
  GameplayManager* gameplay = nullptr;
  Mission2DArrowDirection* arrow = nullptr;
  VehicleGameplayHandler* handler = nullptr;
  std::vector<VehicleSetUp> setUps;
};

// A stored choice, the index of the vehicle that must become active, and whether the fall-back to
// vehicle 0 must be logged.
struct ChoiceCase {
  int stored;
  int expected;
  bool logged;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside ChoiceCase.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class VehicleChoice : public OnFootScene, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(VehicleChoice, ActivatesTheChosenVehicleAndLeavesTheOthers) {
  const ChoiceCase c = GetParam();
  tw.prefs.SetInt("VehicleSelected", c.stored);
  // Before the first frame nothing has been chosen yet, although the vehicles are already listed.
  EXPECT_FALSE(handler->CurrentPlayer);
  tw.Frames(1);

  const VehicleSetUp& chosen = setUps[static_cast<std::size_t>(c.expected)];
  EXPECT_EQ(handler->CurrentPlayer.Get(), chosen.root);
  EXPECT_EQ(VehicleGameplayHandler::Instance.Get(), handler);
  EXPECT_EQ(overlay->Player(), chosen.root);
  for (int i = 0; i < kVehicles; ++i)
    EXPECT_EQ(setUps[static_cast<std::size_t>(i)].root->IsActive(), i == c.expected) << i;
  // Only the chosen vehicle's set-up came to life and claimed the singletons.
  EXPECT_EQ(PlayerWithCar::Instance.Get(), chosen.player);
  EXPECT_EQ(AnimationEventsCar::Instance.Get(), chosen.events);
  const std::string line = "VehicleSelected " + std::to_string(c.stored) +
                           " is not a vehicle of the scene; vehicle 0 is used";
  // Compares in both directions: a valid choice must also leave the message out of the log.
  EXPECT_EQ(tw.log.Contains(line), c.logged);
}

INSTANTIATE_TEST_SUITE_P(StoredChoices, VehicleChoice,
                         ::testing::Values(ChoiceCase{0, 0, false}, ChoiceCase{2, 2, false},
                                           ChoiceCase{3, 0, true}, ChoiceCase{9, 0, true},
                                           ChoiceCase{-1, 0, true}),
                         testing::PrintedCaseName());

TEST_F(OnFootScene, SirenSoundWaitsForTheDriverAndTheLightsForTheButtons) {
  Start(1);
  VehicleSetUp& s = setUps[1];
  EXPECT_FALSE(s.siren->Enabled());
  // The light switches work with nobody at the wheel, unlike the sound.
  s.helper->TurnSirenON();
  EXPECT_TRUE(s.sirenLights->IsActive());
  s.helper->TurnSirenOff();
  EXPECT_FALSE(s.sirenLights->IsActive());
}

TEST_F(OnFootScene, TheGetInButtonFollowsTheOfficerInAndOutOfTheVolume) {
  Start(0);
  EXPECT_FALSE(openDoor->Object().IsActive());
  ASSERT_TRUE(WalkToTheDoor());
  // The officer's leading edge has just crossed the volume's edge at x = -3.
  EXPECT_GT(officer->Position().x + 0.3f, -3.0f);
  // Half the box, 0.3, is added to get the leading edge. The 0.1 allowance covers the distance
  // walked before the overlap is noticed.
  EXPECT_LT(officer->Position().x + 0.3f, -2.9f);

  walker->Move(-1, 0);
  EXPECT_TRUE(tw.runner.RunUntil([this] { return !openDoor->Object().IsActive(); }, 5.0));
  walker->Stop();
  EXPECT_LT(officer->Position().x + 0.3f, -3.0f);
}

TEST_F(OnFootScene, OnlyTheOfficerShowsTheGetInButton) {
  Start(0);
  SceneObject& stranger = tw.Object("Stranger");
  stranger.Tag("Player");
  stranger.Position({kOfficerStartX, kOfficerY, 2});
  Character& walking = stranger.Add<Character>();
  stranger.Add<Collider>().Box({0.6f, 1.8f, 0.6f});
  walking.Move(1, 0);
  tw.Seconds(2.5);
  EXPECT_GT(stranger.Position().x, -2.5f);  // well inside the volume
  EXPECT_FALSE(openDoor->Object().IsActive());
}

TEST_F(OnFootScene, GettingInEndsWithTheOfficerHiddenAndTheVehicleControllable) {
  Start(2);
  VehicleSetUp& s = setUps[2];
  // Vehicle 2 stands at x = 60, so the officer starts at 54, with the same approach as at vehicle
  // 0.
  officer->Position({s.root->Position().x + kOfficerStartX, kOfficerY, 0});
  ASSERT_TRUE(WalkToTheDoor());
  EXPECT_FALSE(Drives(s));  // parked: no engine, no control

  ASSERT_TRUE(Press(*openDoor));
  EXPECT_FALSE(officer->IsActive());
  EXPECT_TRUE(s.getIn->IsActive());
  EXPECT_TRUE(s.door->IsInState(AnimationEventsCar::kDoorOpenState));
  EXPECT_EQ(tw.log.CountOf("OPENDOOR"), 1);  // the other set-ups kept quiet

  // Stops one frame short of the clip's end, to show that nothing is handed over early.
  tw.Frames(kClipFrames - 1);
  EXPECT_TRUE(s.getIn->IsActive());
  EXPECT_FALSE(s.driver->IsActive());
  EXPECT_FALSE(s.siren->Enabled());

  tw.Frames(1);
  EXPECT_TRUE(Driving(s));
  EXPECT_TRUE(closeDoor->Object().IsActive());
  EXPECT_FALSE(openDoor->Object().IsActive());
  EXPECT_TRUE(s.siren->Enabled());
  EXPECT_FALSE(s.sirenLights->IsActive());  // the lights wait for the siren button
  EXPECT_EQ(arrow->CameraPosition.Get(), cameraPoint);
  EXPECT_EQ(package.PlayerVehicle(), s.vehicle);
  EXPECT_TRUE(s.vehicle->EngineRunning());
  // Comes last because it sets the vehicle moving.
  EXPECT_TRUE(Drives(s));
}

TEST_F(OnFootScene, GettingOutEndsWithTheOfficerAtTheSpawnAndTheVehicleOff) {
  Start(1);
  VehicleSetUp& s = setUps[1];
  officer->Position({s.root->Position().x + kOfficerStartX, kOfficerY, 0});
  GetIn(s);
  // At 5 km/h or more the press on the get-out button would be refused, so the vehicle must have
  // stayed almost still during the get-in clip.
  ASSERT_LT(s.vehicle->Speed(), 1.0f);

  ASSERT_TRUE(Press(*closeDoor));
  EXPECT_FALSE(s.driver->IsActive());
  EXPECT_TRUE(s.getOut->IsActive());
  EXPECT_FALSE(s.siren->Enabled());
  EXPECT_TRUE(s.door->IsInState(AnimationEventsCar::kDoorCloseState));
  // The odd capitals are those of the logged text, which has to match exactly.
  EXPECT_EQ(tw.log.CountOf("ClOSEDOOR"), 1);

  tw.Frames(kClipFrames - 1);
  EXPECT_TRUE(s.getOut->IsActive());
  EXPECT_FALSE(officer->IsActive());

  tw.Frames(1);
  EXPECT_TRUE(Walking(s));
  const Vector3 at = officer->Position();
  // Read from the scene and not worked out from the constants, because the spawn hangs on the root
  // and moves with the vehicle.
  const Vector3 spot = s.spawn->Position();
  EXPECT_FLOAT_EQ(at.x, spot.x);
  EXPECT_FLOAT_EQ(at.y, spot.y);
  EXPECT_FLOAT_EQ(at.z, spot.z);
  EXPECT_FALSE(openDoor->Object().IsActive());  // the spawn lies outside the door volume
  EXPECT_FALSE(closeDoor->Object().IsActive());
  EXPECT_FALSE(s.vehicle->EngineRunning());
  EXPECT_FALSE(s.vehicle->CanControl());
  EXPECT_FALSE(Drives(s));

  // And back in again: the officer can walk up to the door once more.
  ASSERT_TRUE(WalkToTheDoor());
  ASSERT_TRUE(Press(*openDoor));
  tw.Frames(kClipFrames);
  EXPECT_TRUE(Driving(s));
}

struct SpeedCase {
  float kmh;
  bool startsGettingOut;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.kmh << " km/h"; }

class GetOutSpeed : public OnFootScene, public ::testing::WithParamInterface<SpeedCase> {};

// Traces both sides of the limit: 4.9 starts the get-out clip, while exactly 5.0 is already
// refused.
TEST_P(GetOutSpeed, IsAllowedOnlyBelowFiveKilometresAnHour) {
  const SpeedCase c = GetParam();
  Start(0);
  VehicleSetUp& s = setUps[0];
  GetIn(s);
  // Done right before the press, with no frame in between that could change the speed.
  MoveAt(s, c.kmh);

  // The press is delivered before this frame's physics step, at exactly that speed.
  ASSERT_TRUE(Press(*closeDoor));
  EXPECT_EQ(s.getOut->IsActive(), c.startsGettingOut);
  EXPECT_EQ(s.driver->IsActive(), !c.startsGettingOut);
  EXPECT_EQ(s.siren->Enabled(), !c.startsGettingOut);
  EXPECT_EQ(s.door->IsInState(AnimationEventsCar::kDoorCloseState), c.startsGettingOut);
  EXPECT_EQ(tw.log.CountOf("ClOSEDOOR"), c.startsGettingOut ? 1 : 0);
  EXPECT_TRUE(closeDoor->Object().IsActive());  // the button stays either way

  // A refused press is given the same number of frames, to show that it does not take effect later
  // either.
  tw.Frames(kClipFrames);
  if (c.startsGettingOut)
    EXPECT_TRUE(Walking(s));
  else
    EXPECT_TRUE(Driving(s));
}

INSTANTIATE_TEST_SUITE_P(Speeds, GetOutSpeed,
                         ::testing::Values(SpeedCase{0.0f, true}, SpeedCase{4.9f, true},
                                           SpeedCase{5.0f, false}, SpeedCase{60.0f, false}),
                         testing::PrintedCaseName());

TEST_F(OnFootScene, GetOutWithoutASirenHelperLogsTheVehicleRootAndLeavesTheSound) {
  Start(0);
  VehicleSetUp& s = setUps[0];
  GetIn(s);
  // Removed only now, when getting in has already switched the sound on. Getting out must then go
  // ahead without the helper and leave the sound playing.
  s.root->RemoveComponent(*s.helper);
  // Keeps the vehicle under the get-out limit, so the speed cannot be what refuses the press.
  s.body->Velocity({0, 0, 0});

  ASSERT_TRUE(Press(*closeDoor));
  EXPECT_TRUE(s.getOut->IsActive());
  EXPECT_TRUE(s.siren->Enabled());
  EXPECT_TRUE(tw.log.Contains("Vehicle0"));
}

TEST_F(OnFootScene, ResetAnimatorRestartsTheDoorFromItsEntryState) {
  Start(0);
  VehicleSetUp& s = setUps[0];
  // Moves the door out of its entry state first; otherwise the final check for "idle" would prove
  // nothing.
  s.events->opendoor();
  s.door->Enabled(false);
  s.events->ResetAnimator();
  EXPECT_TRUE(tw.log.Contains("ResetAnimator"));
  EXPECT_TRUE(s.door->Enabled());
  // No frame is stepped after the reset, so the entry state must be in place as soon as the call
  // returns.
  EXPECT_TRUE(s.door->IsInState("idle"));
}

}  // namespace
}  // namespace police
