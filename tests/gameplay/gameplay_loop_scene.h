/*
 * Builds a playable gameplay scene in code and keeps pointers to the parts a test pokes or reads.
 * The constructor first hooks the engine systems into the world, then creates the objects and
 * links the managers' fields to them by hand, as a scene asset would. What the managers switch on
 * at start-up is left off here, so a test can see the change. Nothing runs during construction: a
 * test sets its stored preferences, then advances frames through the TestWorld, and reads the
 * results through the pointers or through Heard.
 */
#pragma once
// A small gameplay scene for the tests of the gameplay loop: the profile and sound manager, the
// controller with its panels, the mission manager with one zone, the player's car with its
// driver, the on-foot officer, the guidance arrow and the navigation overlay. The systems are
// members, so declare the scene after the TestWorld: they go before the world does.
#include <memory>
#include <string>

#include "common/game_names.h"
#include "engine/animation_system.h"
#include "engine/audio_system.h"
#include "engine/physics_system.h"
#include "engine/runner.h"
#include "engine/vehicle_system.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/mission_selection_handler.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/navigation_overlay.h"
#include "platform/physics.h"
#include "platform/ui_image.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"
#include "world/change_drag_car.h"

namespace police::testing {

// Each scene is a single root object, which is enough for a test that leaves gameplay to check the
// name of the scene it lands in. The gameplay entry uses the shared name constant, so a restart
// finds it.
inline SceneList PlaceholderScenes() {
  SceneList scenes;
  scenes.Add("02_MainMenu", [](World& w) { w.CreateObject("MenuRoot"); });
  scenes.Add(kGameplayScene, [](World& w) { w.CreateObject("GameplayRoot"); });
  return scenes;
}

struct GameplayLoopScene {
  explicit GameplayLoopScene(TestWorld& t)
      : tw(t), physics(t.world), audio(t.world), vehicles(t.world), animation(t.world) {
    World& w = tw.world;
    w.AddSystem(physics);
    w.AddSystem(vehicles);
    w.AddSystem(animation);
    w.AddSystem(audio);
    // No ground is built in this scene, so gravity would pull the car down and spoil every check
    // of its position.
    physics.Gravity({0, 0, 0});
    // These handles are static and outlive a scene. Tests build several scenes in one run, so a
    // handle left from an earlier one has to go before the new managers are added.
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();

    SceneObject& app = tw.Object("App");
    profile = &app.Add<UserProfileManager>();
    sound = &app.Add<SoundManager>();
    sound->SFXAudioSource = app.Add<SoundSource>();
    sound->ClickSoundEffect = Clip("click");
    sound->PurchasedSuccessfulSoundEffect = Clip("purchased");
    sound->cameraMoveSoundEffect = Clip("camera");
    sound->MissionCompleteSoundEffect = Clip("complete");
    sound->MissionFailedSoundEffect = Clip("failed");
    sound->StartSoundEffect = Clip("start");

    SceneObject& canvas = tw.Object("Canvas");
    // Panels start hidden under an active canvas, so whether one is shown in the hierarchy depends
    // on its own flag alone.
    auto panel = [&](const char* name) {
      SceneObject& o = tw.Object(name, &canvas);
      o.Deactivate();
      return Handle<SceneObject>(o);
    };
    SceneObject& gm = tw.Object("Gameplay");
    game = &gm.Add<GameplayManager>();
    game->FadeInScreen = panel("Fade");
    game->LoadingScreen = panel("Loading");
    game->MissionInfoPanel = panel("Briefing");
    game->MissionCompletePopup = panel("CompletePopup");
    game->MissionFailedPopup = panel("FailedPopup");
    game->MissionCompletePanel = panel("CompletePanel");
    game->MissionFailedPanel = panel("FailedPanel");
    game->GamePausedPanel = panel("Paused");
    game->FuelPanel = panel("FuelPanel");
    game->OpenDoor = panel("OpenDoor");
    game->CloseDoor = panel("CloseDoor");
    game->Rewarded2xBtn = tw.Object("Rewarded2x", &canvas);
    // The on button starts visible and the off button hidden, in step with the siren lights, which
    // also start off.
    game->EnableSirenBtn = tw.Object("SirenOn", &canvas);
    game->DisableSirenBtn = panel("SirenOff");
    fuel = &tw.Object("FuelGauge", &canvas).Add<FillImage>();
    fuel2x = &tw.Object("Fuel2xGauge", &canvas).Add<FillImage>();
    // Double fuel starts empty, because it exists only once a reward has been paid.
    fuel2x->FillAmount(0.0f);
    game->FuelImageFillBar = fuel;
    game->Fuel2xImageFillBar = fuel2x;
    // Two labels, so a test notices when only the first one is updated with the cash balance.
    for (const char* name : {"CashA", "CashB"})
      game->CashText.push_back(tw.Object(name, &canvas).Add<TextLabel>());
    city = &tw.Object("City");
    city->Deactivate();
    game->Envirnment = city;

    SceneObject& overlayObject = tw.Object("Overlay");
    overlay = &overlayObject.Add<NavigationOverlay>();
    overlayCanvas = &tw.Object("OverlayCanvas", &overlayObject);
    overlayCanvas->Deactivate();
    overlay->Canvas(overlayCanvas);

    // The player's car, driven: the driver sits in it and the officer is put away.
    car = &tw.Object("Car");
    car->Tag("Player");
    body = &car->Add<RigidBody>();
    vehicle = &car->Add<Vehicle>();
    car->Add<Collider>().Box({2, 1.5f, 4});
    siren = &car->Add<CarComponentReferencesHelper>();
    sirenLights = &tw.Object("SirenLights", car);
    sirenLights->Deactivate();
    siren->Siren = sirenLights;
    SceneObject& setup = tw.Object("CarSetup", car);
    player = &setup.Add<PlayerWithCar>();
    // The component sits on a child of the car, so it is told which object is the car itself.
    player->carParentObj = car;
    driver = &tw.Object("Driver", car);
    player->Driver = driver;
    officer = &tw.Object("Officer");
    officer->Tag("PoliceMan");
    // A place that matches none of the spots below, so an officer who was never moved can be told
    // from one who was.
    officer->Position({-50, 0, -50});
    officer->Deactivate();
    player->BodyGuard = officer;
    game->BodyGuard = officer;
    // The manager hands out pointers to its own spot handles, and writing through them fills its
    // fields. Spot i lies at x = 10 * (i + 1): index 0 is at 10, index 3 at 40 and index 6 at 70.
    const auto spots = game->OfficerSpots();
    for (std::size_t i = 0; i < spots.size(); ++i) {
      SceneObject& spot = tw.Object("Spot" + std::to_string(i + 1));
      spot.Position({10.0f * static_cast<float>(i + 1), 0, 5});
      *spots[i] = spot;
    }
    SceneObject& handlerObject = tw.Object("VehicleHandler");
    handler = &handlerObject.Add<VehicleGameplayHandler>();
    handler->Vehicles.push_back({Handle<SceneObject>(car)});
    vehicles.PlayerVehicle(vehicle);
    drag = &tw.Object("DragReset").Add<ChangeDragCar>();

    // The missions, with one zone well away from the car.
    SceneObject& mm = tw.Object("Missions");
    missions = &mm.Add<MissionManager>();
    // The zone hangs under this container, so hiding the container hides the zone with it.
    container = &tw.Object("MissionsContainer", &mm);
    missions->MissionsContainer = container;
    // One label is made per name, and exactly one of the tests below matches it. A new name also
    // needs its own line there, or its label is linked to nothing.
    for (const char* name : {"Title", "Description", "Reward", "Short", "Timer", "CashWon"}) {
      TextLabel& label = tw.Object(name, &canvas).Add<TextLabel>();
      std::string n = name;
      if (n == "Title") missions->MissionTitleText = label;
      if (n == "Description") missions->MissionDescriptionText = label;
      if (n == "Reward") missions->WinAmountText = label;
      if (n == "Short") missions->MissionShortDiscription = label;
      if (n == "Timer") missions->TimmerText = label;
      if (n == "CashWon") missions->CashWonText = label;
    }
    zoneObject = &tw.Object("Zone", container);
    zoneObject->Position({100, 0, 0});  // off the car's straight path along z
    zoneObject->Add<Collider>().Box({10, 4, 10});
    zoneObject->Component<Collider>()->Trigger(true);
    zone = &zoneObject->Add<MissionSelectionHandler>();

    // The guidance arrow: a graphic and a read-out under the arrow's own object.
    SceneObject& arrowObject = tw.Object("ArrowRoot", &canvas);
    arrowImage = &arrowObject.Add<Image>();
    arrow = &arrowObject.Add<Mission2DArrowDirection>();
    arrowGraphic = &tw.Object("ArrowGraphic", &arrowObject);
    arrow->Arrow = arrowGraphic;
    arrow->distance = tw.Object("ArrowDistance", &arrowObject).Add<TextLabel>();
    rig = &tw.Object("CameraRig");
    SceneObject& a = tw.Object("RigA", rig);
    SceneObject& b = tw.Object("RigB", &a);
    // The point is the first child at the end of a chain of first children. Its sibling is there
    // so that picking the wrong child gives a different object.
    cameraPoint = &tw.Object("RigPoint", &b);
    tw.Object("RigPointSibling", &b);
    arrow->cameraplayer = rig;
  }

  // The name given here is what Heard counts by, so each sound needs its own.
  static std::shared_ptr<const SoundClip> Clip(const char* name) {
    return std::make_shared<SoundClip>(name, 0.1);
  }

  // Adds a mission and returns its index.
  int AddMission(MissionInfo info) {
    missions->Missions.push_back(std::move(info));
    // The index of the entry just added, in the form MissionSelected expects. It holds as long as
    // nothing is removed or inserted before it.
    return static_cast<int>(missions->Missions.size()) - 1;
  }

  int Heard(const char* clip) const { return static_cast<int>(audio.CountOf(clip)); }

  TestWorld& tw;
  PhysicsSystem physics;
  AudioSystem audio;
  VehicleSystem vehicles;
  AnimationSystem animation;

  // None of these pointers own their object. Those to objects of this scene must not be followed
  // once another scene has loaded.
  UserProfileManager* profile = nullptr;
  SoundManager* sound = nullptr;
  GameplayManager* game = nullptr;
  FillImage* fuel = nullptr;
  FillImage* fuel2x = nullptr;
  SceneObject* city = nullptr;
  NavigationOverlay* overlay = nullptr;
  SceneObject* overlayCanvas = nullptr;
  SceneObject* car = nullptr;
  RigidBody* body = nullptr;
  Vehicle* vehicle = nullptr;
  CarComponentReferencesHelper* siren = nullptr;
  SceneObject* sirenLights = nullptr;
  PlayerWithCar* player = nullptr;
  SceneObject* driver = nullptr;
  SceneObject* officer = nullptr;
  VehicleGameplayHandler* handler = nullptr;
  ChangeDragCar* drag = nullptr;
  MissionManager* missions = nullptr;
  SceneObject* container = nullptr;
  SceneObject* zoneObject = nullptr;
  MissionSelectionHandler* zone = nullptr;
  Image* arrowImage = nullptr;
  Mission2DArrowDirection* arrow = nullptr;
  SceneObject* arrowGraphic = nullptr;
  SceneObject* rig = nullptr;
  SceneObject* cameraPoint = nullptr;
};

}  // namespace police::testing
