/*
 * Builds the playable scene inside a World by creating objects, adding components and linking them
 * through handles and named button operations. The helpers make single pieces such as panels,
 * sounds and vehicles, and BuildGameplayScene puts them together. Its order matters: the managers
 * come first because buttons bind to them, the interface and cameras come before the vehicles that
 * point at them, and the mission places are worked out before the city so that their ground stays
 * clear. Vehicles and missions come last, since both are placed by the finished road network. Much
 * of what is built starts switched off and waits for a manager, handler or timeline to turn it on.
 */
#include "content/gameplay_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/active_vehicle_focus.h"
#include "content/ads_manager_object.h"
#include "content/catalogue_files.h"
#include "content/city_builder.h"
#include "content/mission_builders.h"
#include "content/mission_catalogue.h"
#include "content/objective_families.h"
#include "content/road_network.h"
#include "content/scene_widgets.h"
#include "content/sound_routing.h"
#include "content/vehicle_catalogue.h"
#include "gameplay/animation_events_car.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/mission_selection_handler.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/character.h"
#include "platform/navigation_overlay.h"
#include "platform/physics.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "platform/vehicle_camera.h"
#include "platform/vehicle_engine_sound.h"
#include "platform/world.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "world/change_controller_setting.h"
#include "world/change_drag_car.h"
#include "world/disable_after.h"
#include "world/look_at_target.h"
#include "world/police_lights.h"
#include "world/reset_bike_on_falling.h"

namespace police {

using widgets::Caption;
using widgets::Title;

namespace {

using Clip = std::shared_ptr<const SoundClip>;

// Each call makes a new clip object, so a sound used by several vehicles is made once and handed
// round, as the siren is.
Clip MakeClip(const char* name, double seconds) {
  return std::make_shared<SoundClip>(name, seconds);
}

// A panel starts hidden unless the caller passes true, as the HUD and the walking controls do.
SceneObject& Panel(World& w, const char* name, SceneObject& parent, bool active = false) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.Add<PanelGroup>();
  if (!active) o.Deactivate();
  return o;
}

// The text may be left out; the label then starts empty and waits for the manager that is given
// it.
TextLabel& Label(World& w, const char* name, SceneObject& parent, std::string text = {}) {
  TextLabel& label = w.CreateObject(name, &parent).Add<TextLabel>();
  label.Text(std::move(text));
  return label;
}

// The click is bound to an operation by its name on the target, so the compiler cannot catch a
// wrong name. Passing the target's own constants keeps the two in step.
PushButton& Button(World& w, const char* name, SceneObject& parent, Behaviour& target,
                   std::string_view operation) {
  PushButton& button = w.CreateObject(name, &parent).Add<PushButton>();
  button.Clicked().Add(target, std::string(operation));
  return button;
}

// A screen that hides itself a while after it is shown.
SceneObject& SelfHiding(World& w, const char* name, SceneObject& parent, float seconds) {
  SceneObject& o = Panel(w, name, parent);
  // The delay is in seconds: 2 for the mission popups and 1 for the fade-in screen.
  o.Add<DisableAfter>().DisableAfterSeconds = seconds;
  return o;
}

}  // namespace

// ---- The app-lifetime managers, so the scene can also be started on its own ----

void BuildAppManagers(World& w) {
  SceneObject& profile = w.CreateObject("UserProfileManager");
  profile.Add<UserProfileManager>();

  SceneObject& sounds = w.CreateObject("SoundManager");
  auto& source = sounds.Add<SoundSource>();
  auto& manager = sounds.Add<SoundManager>();
  // Music and effects each get their own mixer, with one parameter that is then named as its
  // volume, so the two levels can be set independently.
  manager.MusicAudioMixer = std::make_shared<SoundMixer>("Music", w.GetLog());
  manager.MusicAudioMixer->AddParameter("MusicVolume");
  manager.MusicAudioMixer->VolumeParameter("MusicVolume");
  manager.SFXAudioMixer = std::make_shared<SoundMixer>("SFX", w.GetLog());
  manager.SFXAudioMixer->AddParameter("SFXVolume");
  manager.SFXAudioMixer->VolumeParameter("SFXVolume");
  // The one-shot effects share this single source, and its output goes through the effects mixer
  // so that they follow SFXVolume and not the music level.
  source.Output(manager.SFXAudioMixer);
  manager.SFXAudioSource = source;
  manager.ClickSoundEffect = MakeClip("click", 0.15);
  manager.PurchasedSuccessfulSoundEffect = MakeClip("purchase_success", 0.8);
  manager.PurchasedFailedSoundEffect = MakeClip("purchase_failed", 0.6);
  manager.IncreaseCashSoundEffect = MakeClip("cash", 0.5);
  manager.cameraMoveSoundEffect = MakeClip("camera_move", 1.0);
  manager.MissionCompleteSoundEffect = MakeClip("mission_complete", 2.0);
  manager.MissionFailedSoundEffect = MakeClip("mission_failed", 2.0);
  manager.StartSoundEffect = MakeClip("start", 1.0);
  manager.WoodenCrashSound = MakeClip("wooden_crash", 0.7);
  manager.EnablePanelSoundEffect = MakeClip("panel", 0.3);

  BuildAdsManager(w);
}

namespace {

// ---- The vehicles ----

struct SharedSetup {
  // Objects that exist once in the scene and are used by every vehicle's set-up. The pointers own
  // nothing, so the objects must already be created when a vehicle is built.
  SceneObject* officer;
  SceneObject* walkingCam;
  SceneObject* walkingControls;
  SceneObject* drivingCam;
  SceneObject* drivingCanvas;
  GameplayManager* game;
};

// The state has no events yet; callers that need some add them before handing it to a state
// machine.
AnimationState OneClipState(std::string name, double length) {
  AnimationState state;
  state.name = std::move(name);
  state.length = length;
  return state;
}

// A source heard from where its object is, through the effects mixer.
SoundSource& WorldSound(World& w, const char* name, SceneObject& parent, Clip clip) {
  // The source sits on a child of its own, so the sound moves along with the vehicle or door it
  // belongs to.
  SceneObject& object = w.CreateObject(name, &parent);
  object.Add<SoundRouting>();
  auto& source = object.Add<SoundSource>();
  source.Clip(std::move(clip));
  source.InWorld(true);
  return source;
}

// The door sounds as its state starts.
AnimationState DoorState(const char* name, SoundSource& sound) {
  // The length of 0.6 s equals that of both door clips, so the state lasts as long as its sound.
  // The event at 0.0 plays the source on entry.
  AnimationState state = OneClipState(name, 0.6);
  state.events.resize(1);
  state.events[0].time = 0.0;
  state.events[0].calls.Add(sound, SoundSource::kPlay);
  return state;
}

// One garage vehicle with its own walking and driving set-up. It starts switched off: the
// vehicle handler switches on the one the player chose, so only that set-up ever runs.
SceneObject& BuildVehicle(World& w, SceneObject& parent, int index, const VehicleEntry& entry,
                          Vector3 spot, const SharedSetup& shared, Clip siren) {
  SceneObject& root =
      w.CreateObject(std::string(gameplay_scene::kVehicle) + std::to_string(index), &parent);
  // Switched off before any component is added, so nothing below is ever added to an active
  // vehicle.
  root.Deactivate();
  root.Tag("Player");
  // The box is centred on the root, so the root is lifted by half the height to rest the vehicle
  // on the spot. A vehicle 1.6 high gets its root 0.8 above the ground.
  root.Position(spot + Vector3{0, entry.size.y / 2, 0});
  root.TurnToFace(root.Position() + Vector3{1, 0, 0});
  auto& body = root.Add<RigidBody>();
  body.Mass(entry.motorbike ? 250.0f : 1400.0f);
  body.Drag(ChangeDragCar::kDrivingDrag);
  root.Add<Collider>().Box(entry.size);
  // A motorbike is handled through the same Vehicle reference, so the settings below apply to both
  // kinds.
  Vehicle& vehicle = entry.motorbike ? root.Add<Motorbike>() : root.Add<Vehicle>();
  vehicle.TopSpeed(entry.top_speed_kmh);
  // The vehicle waits parked, with its engine off and deaf to the controls, until the officer has
  // got in.
  vehicle.StopEngine();
  vehicle.CanControl(false);

  // Light bar and siren.
  auto& references = root.Add<CarComponentReferencesHelper>();
  // Both lamps hang under this one object, so switching it on or off covers the whole light bar.
  SceneObject& lightBar = w.CreateObject("Siren", &root);
  lightBar.LocalPosition({0, entry.size.y / 2 + 0.1f, 0});
  lightBar.Deactivate();
  auto& pattern = lightBar.Add<PoliceLights>();
  // Side 0 is the red lamp at -0.4 and side 1 the blue one at +0.4. Each goes into its own list,
  // which lets the pattern treat the colours separately.
  for (int side = 0; side < 2; ++side) {
    SceneObject& lamp = w.CreateObject(side == 0 ? "RedLight" : "BlueLight", &lightBar);
    lamp.LocalPosition({side == 0 ? -0.4f : 0.4f, 0, 0});
    Light& light = lamp.Add<Light>();
    light.Colour(side == 0 ? Colour{1, 0, 0, 1} : Colour{0, 0, 1, 1});
    (side == 0 ? pattern.RedLights : pattern.BlueLights).push_back(light);
  }
  references.Siren = lightBar;
  // Looping together with playing when enabled makes the source's enabled flag the siren's on and
  // off switch.
  auto& sirenSource = WorldSound(w, "SirenSound", root, siren);
  sirenSource.Loop(true);
  sirenSource.PlayWhenEnabled(true);
  // Off until the player gets in: a source that plays when enabled would sound on the scene's
  // first frame, before the helper's first frame could switch it off.
  sirenSource.Enabled(false);
  references.sirenAudioSource = sirenSource;
  auto& engineSound = WorldSound(w, "EngineSound", root, MakeClip("engine", 1.0));
  engineSound.Loop(true);
  root.Add<VehicleEngineSound>().Source = engineSound;

  // The door and the officer's get-in and get-out animations.
  auto& events = root.Add<AnimationEventsCar>();
  SceneObject& door = w.CreateObject("Carinout", &root);
  auto& doorMachine = door.Add<AnimationStateMachine>();
  // The idle state has no events, so a door at rest makes no sound.
  doorMachine.AddState(OneClipState("idle", 1.0));
  doorMachine.AddState(
      DoorState("dooropen", WorldSound(w, "DoorOpenSound", door, MakeClip("door_open", 0.6))));
  doorMachine.AddState(
      DoorState("doorclose", WorldSound(w, "DoorCloseSound", door, MakeClip("door_close", 0.6))));
  events.Carinout = door;

  SceneObject& driver = w.CreateObject("Driver", &root);
  // Handed to the set-up below as Driver; hidden while nobody sits in the vehicle.
  driver.Deactivate();
  // The animated officer's clip opens or closes the door as it starts and hands over to
  // walking or driving as it ends.
  auto animatedOfficer = [&](const char* name, const char* clip, std::string_view atStart,
                             std::string_view atEnd) -> SceneObject& {
    // The object is inactive, so its clip waits until the object is switched on. For getting in,
    // the door opens at 0 s and the car physics are enabled at 1.5 s, the clip's end; for getting
    // out, the door closes at 0 s and walking returns at 1.5 s.
    SceneObject& officer = w.CreateObject(name, &root);
    officer.Deactivate();
    AnimationState state = OneClipState(clip, 1.5);
    state.events.resize(2);
    state.events[0].time = 0.0;
    state.events[0].calls.Add(events, std::string(atStart));
    state.events[1].time = -1.0;  // the clip's end
    state.events[1].calls.Add(events, std::string(atEnd));
    officer.Add<AnimationStateMachine>().AddState(state);
    return officer;
  };
  SceneObject& getIn = animatedOfficer("AnimatedBodyGuard", "GetIn", AnimationEventsCar::kOpendoor,
                                       AnimationEventsCar::kEnableCarPhysics);
  SceneObject& getOut =
      animatedOfficer("AnimatedBodyGuard2", "GetOut", AnimationEventsCar::kClosedoor,
                      AnimationEventsCar::kEnableThirdPerson);

  // The door volume and the spot where the officer stands after getting out lie on the
  // vehicle's right, the side of the officer's start spots, the spot outside the volume.
  SceneObject& spawn = w.CreateObject("SpwanPosition", &root);
  // The height offset undoes the lift of the root, which puts the spot at ground level. Sideways,
  // a vehicle 2 wide has its door volume from 0 to 3 and this spot at 4.5, so an officer who has
  // just got out does not stand in the volume again.
  spawn.LocalPosition({entry.size.x / 2 + 3.5f, -entry.size.y / 2, 0});

  SceneObject& doorZone = w.CreateObject("DoorZone", &root);
  // The volume is 3 wide around a centre 0.5 beyond the vehicle's side, so it overlaps the body by
  // 1 and reaches 2 outwards, along the full length of the vehicle.
  doorZone.LocalPosition({entry.size.x / 2 + 0.5f, 0, 0});
  auto& zone = doorZone.Add<Collider>();
  zone.Box({3.0f, 3.0f, entry.size.z});
  // As a trigger it notices the officer without blocking the way to the door.
  zone.Trigger(true);
  // The set-up joins the shared officer, cameras and controls to this vehicle's own animations,
  // driver and spot. A vehicle must hold exactly one, which the scene check verifies.
  auto& setup = doorZone.Add<PlayerWithCar>();
  setup.BodyGuard = shared.officer;
  setup.BodyGuardCam = shared.walkingCam;
  setup.AnimatedBodyGuard = getIn;
  setup.AnimatedBodyGuard2 = getOut;
  setup.DrivingCam = shared.drivingCam;
  setup.DrivingCanvas = shared.drivingCanvas;
  setup.Driver = driver;
  setup.PoliceManControl = shared.walkingControls;
  setup.SpwanPosition = spawn;
  setup.carParentObj = root;
  return root;
}

// ---- Where things stand on the streets ----

// The vehicles park halfway along the first street, in its right-hand lane, heading along it
// (towards +x).
Vector3 StartSpot(const RoadNetwork& roads) {
  return RoadPoint(roads, roads.JunctionId(0, 0), roads.JunctionId(1, 0), 0.5f, 3.0f);
}

// Where each mission is played: its zone on the street the catalogue puts it on (the catalogue
// check keeps zones on streets of their own, none on the first street, where the vehicles park),
// and the block beside that street, kept free of props for the mission's objects.
struct MissionPlace {
  // The zone is a point on the street's centre line at junction height; the caller lifts the
  // trigger box above it.
  Vector3 zone;
  Vector3 open_ground;
  float shift = 0;  // of the mission's points along their streets
};

std::vector<MissionPlace> MissionPlaces(const CityLayout& layout,
                                        std::span<const MissionEntry> missions,
                                        std::uint64_t placementSeed) {
  // The same seed gives the same places on every run. Two numbers are drawn per mission, first the
  // position and then the shift, so adding a mission or swapping the draws changes the places of
  // those that follow. With seed 0 nothing is drawn and the catalogue's positions hold.
  Random offsets(placementSeed);
  std::vector<MissionPlace> places;
  for (const MissionEntry& mission : missions) {
    const ZoneStreet street = StreetOfZone(mission.zone);
    // The catalogue names streets of the authored city; this maps them onto the layout in use,
    // which may be larger.
    const auto [column, row] = ScaledStreet(layout, street.column, street.row);
    // The range keeps a drawn zone in the middle part of its street, away from both junctions.
    const float along = placementSeed ? offsets.Range(0.3f, 0.7f) : street.along;
    const float shift = placementSeed ? offsets.Range(-0.12f, 0.12f) : 0.0f;
    // The street runs from this column to the next in the same row, so a next column must exist.
    // With junctions at x = 100 and x = 200, an along of 0.4 gives x = 140.
    const Vector3 zone = Lerp(JunctionPosition(layout, column, row),
                              JunctionPosition(layout, column + 1, row), along);
    // The block used is the one on the street's higher-row side. The last row has none there and
    // takes the block before it: with 6 rows, row 4 uses block row 4 and row 5 also uses block row
    // 4.
    const int blockRow = row < layout.rows - 1 ? row : row - 1;
    places.push_back({zone, BlockCentre(layout, column, blockRow), shift});
  }
  return places;
}

// Distance from the block's centre within which the city is asked to leave the ground free for a
// mission.
constexpr float kOpenGroundRadius = 40.0f;

// An upright box aligned with the axes; size is the full extent, not half of it.
struct EdgeVolume {
  Vector3 centre;
  Vector3 size;
};

// Thin volumes just outside the city's four edges.
std::vector<EdgeVolume> CityEdgeVolumes(const RoadNetwork& roads) {
  // The search for the outer corners starts from the first junction, so the network must have at
  // least one. Heights are set to 0 from there on.
  Vector3 low = roads.Junctions().front().position, high = low;
  for (const auto& j : roads.Junctions()) {
    low = {std::min(low.x, j.position.x), 0, std::min(low.z, j.position.z)};
    high = {std::max(high.x, j.position.x), 0, std::max(high.z, j.position.z)};
  }
  // Each strip is centred 40 beyond the outermost junctions and is 6 thick, so it covers 37 to 43
  // out.
  const float margin = 40.0f, thick = 6.0f;
  const Vector3 mid = Lerp(low, high, 0.5f);
  // The margin is added at both ends so that the strips overlap at the corners and leave no gap.
  // Junctions from 0 to 500 give a width of 580, reaching from -40 to 540.
  const float width = high.x - low.x + 2 * margin, depth = high.z - low.z + 2 * margin;
  return {{{mid.x, 1, low.z - margin}, {width, 6, thick}},
          {{mid.x, 1, high.z + margin}, {width, 6, thick}},
          {{low.x - margin, 1, mid.z}, {thick, 6, depth}},
          {{high.x + margin, 1, mid.z}, {thick, 6, depth}}};
}

}  // namespace

void BuildGameplayScene(World& w, const GameplaySceneSettings& settings) {
  BuildAppManagers(w);
  BuildMusic(w, "music_gameplay", 8.0);

  // ---- Controller, canvas and panels ----
  SceneObject& controller = w.CreateObject("GameplayManager");
  // Created before the interface because most of the buttons below bind straight to it, and the
  // panels are stored in its fields.
  GameplayManager& game = controller.Add<GameplayManager>();
  game.StoreHost = settings.store_host;
  SceneObject& missionObject = w.CreateObject("MissionManager");
  MissionManager& missions = missionObject.Add<MissionManager>();

  SceneObject& canvas = w.CreateObject("Canvas");
  SceneObject& hud = Panel(w, "HUD", canvas, true);
  // Caption returns the control it was given, which is why creating, captioning and keeping a
  // reference fit in one expression.
  FillImage& fuel = Caption(w, w.CreateObject("FuelGauge", &hud).Add<FillImage>(), "Fuel");
  fuel.FillAmount(1.0f);
  FillImage& fuel2x =
      Caption(w, w.CreateObject("DoubleFuelGauge", &hud).Add<FillImage>(), "Double fuel");
  // The ordinary gauge starts full and the double one empty, since double fuel has to be earned
  // during play.
  fuel2x.FillAmount(0.0f);
  game.FuelImageFillBar = fuel;
  game.Fuel2xImageFillBar = fuel2x;
  // CashText is a list because the amount appears twice, here and on the mission complete panel
  // further down.
  game.CashText.push_back(Label(w, "CashLabel", hud));
  missions.MissionShortDiscription = Label(w, "ObjectiveLabel", hud);
  missions.TimmerText = Label(w, "CountdownLabel", hud);
  Caption(w, Button(w, "PauseButton", hud, game, GameplayManager::kPauseResumeGame), "Pause");
  Caption(w, Button(w, "RespawnButton", hud, game, GameplayManager::kRespawnCar), "Respawn");
  game.EnableSirenBtn =
      Caption(w, Button(w, "EnableSirenBtn", hud, game, GameplayManager::kEnableSiren), "Siren on")
          .Object();
  // The two siren buttons take turns in the HUD. The siren starts off, so its off button starts
  // hidden.
  PushButton& sirenOff = Caption(
      w, Button(w, "DisableSirenBtn", hud, game, GameplayManager::kDisableSiren), "Siren off");
  sirenOff.Object().Deactivate();
  game.DisableSirenBtn = sirenOff.Object();
  game.Rewarded2xBtn =
      Caption(w, Button(w, "Rewarded2xBtn", hud, game, GameplayManager::kWatchVideoToGetDoublefuel),
              "Double fuel (video)")
          .Object();
  // No click is bound here, because the operations belong to the vehicles' set-ups, which do not
  // exist yet. The vehicle loop adds the bindings to this button and to CloseDoor.
  PushButton& openDoor = Caption(w, w.CreateObject("OpenDoor", &hud).Add<PushButton>(), "Get in");
  openDoor.Object().Deactivate();
  game.OpenDoor = openDoor.Object();
  PushButton& closeDoor =
      Caption(w, w.CreateObject("CloseDoor", &hud).Add<PushButton>(), "Get out");
  closeDoor.Object().Deactivate();
  game.CloseDoor = closeDoor.Object();

  // The guidance arrow: its graphic and read-out are its direct children.
  SceneObject& arrowRoot = w.CreateObject("GuidanceArrow", &hud);
  arrowRoot.Add<Image>().Picture("arrow_frame");
  Mission2DArrowDirection& arrow = arrowRoot.Add<Mission2DArrowDirection>();
  SceneObject& arrowGraphic = w.CreateObject("Arrow", &arrowRoot);
  arrowGraphic.Add<Image>().Picture("arrow");
  arrow.Arrow = arrowGraphic;
  arrow.distance = Label(w, "DistanceLabel", arrowRoot);

  // One panel serves all missions; each mission's timeline switches it on, and the labels are
  // filled through MissionManager.
  SceneObject& briefing = Panel(w, "MissionInfoPanel", canvas);
  game.MissionInfoPanel = briefing;
  missions.MissionTitleText = Label(w, "TitleLabel", briefing);
  missions.MissionDescriptionText = Label(w, "DescriptionLabel", briefing);
  missions.WinAmountText = Label(w, "WinAmountLabel", briefing);
  Caption(w, Button(w, "AcceptButton", briefing, missions, MissionManager::kAcceptMission),
          "Accept");
  Caption(w, Button(w, "DeclineButton", briefing, missions, MissionManager::kDeclineMission),
          "Decline");

  SceneObject& wonPopup = SelfHiding(w, "MissionCompletePopup", canvas, 2.0f);
  Title(w, wonPopup, "Mission complete!");
  game.MissionCompletePopup = wonPopup;
  SceneObject& lostPopup = SelfHiding(w, "MissionFailedPopup", canvas, 2.0f);
  Title(w, lostPopup, "Mission failed");
  game.MissionFailedPopup = lostPopup;
  game.FadeInScreen = SelfHiding(w, "FadeInScreen", canvas, 1.0f);
  // A plain panel, unlike the popups above: it has no timer and stays up once shown until
  // something hides it.
  SceneObject& loadingScreen = Panel(w, "LoadingScreen", canvas);
  Title(w, loadingScreen, "Loading");
  game.LoadingScreen = loadingScreen;

  // The ways out of a mission, shared by the complete, failed and paused panels so that they offer
  // the same choices.
  auto leaveButtons = [&](SceneObject& panel) {
    Caption(w, Button(w, "RestartButton", panel, game, GameplayManager::kRestartGame), "Restart");
    Caption(w, Button(w, "MainMenuButton", panel, game, GameplayManager::kGoToMainMenu),
            "Main menu");
    Caption(w, Button(w, "GarageButton", panel, game, GameplayManager::kGoToGarage), "Garage");
  };
  auto continueButton = [&](SceneObject& panel) {
    Caption(w, Button(w, "ContinueButton", panel, game, GameplayManager::kContinue), "Continue");
  };
  SceneObject& complete = Panel(w, "MissionCompletePanel", canvas);
  game.MissionCompletePanel = complete;
  Title(w, complete, "Mission complete");
  missions.CashWonText = Label(w, "CashWonLabel", complete);
  game.CashText.push_back(Label(w, "CashLabel", complete));
  continueButton(complete);
  Caption(w, Button(w, "RateButton", complete, game, GameplayManager::kRateUs), "Rate us");
  leaveButtons(complete);
  SceneObject& failed = Panel(w, "MissionFailedPanel", canvas);
  game.MissionFailedPanel = failed;
  Title(w, failed, "Mission failed");
  continueButton(failed);
  leaveButtons(failed);
  SceneObject& paused = Panel(w, "GamePausedPanel", canvas);
  game.GamePausedPanel = paused;
  Title(w, paused, "Paused");
  Caption(w, Button(w, "ResumeButton", paused, game, GameplayManager::kConGame), "Resume");
  leaveButtons(paused);
  // This panel gets no leave or continue buttons; it is answered by refilling or by taking double
  // fuel.
  SceneObject& fuelPanel = Panel(w, "FuelPanel", canvas);
  game.FuelPanel = fuelPanel;
  Title(w, fuelPanel, "Out of fuel");
  Caption(w, Button(w, "RefillButton", fuelPanel, game, GameplayManager::kFuelRefilledContinue),
          "Refill");
  Caption(w,
          Button(w, "DoubleFuelButton", fuelPanel, game,
                 GameplayManager::kWatchVideoToGetDoublefuelonPanel),
          "Double fuel (video)");

  // ---- The player: the officer on foot, the cameras and the control overlays ----
  SceneObject& officer = w.CreateObject(gameplay_scene::kOfficer);
  // A tag other than the vehicles' "Player", so the officer on foot can be told apart from a
  // vehicle.
  officer.Tag("PoliceMan");
  // The box is 1.8 high with its centre at 0.9, so the officer's origin is at the feet. Officer
  // positions are therefore ground points and need no lift by half the height, as a vehicle's do.
  officer.Add<Collider>().Box({0.6f, 1.8f, 0.6f}, {0, 0.9f, 0});
  officer.Add<Character>();
  game.BodyGuard = officer;
  SceneObject& walkingCam = w.CreateObject("BodyGuardCam");
  // The scene opens on foot: this camera and the walking controls start on, the driving camera and
  // canvas off.
  walkingCam.Add<Camera>().Main(true);
  SceneObject& walkingControls = Panel(w, "PoliceManControl", canvas, true);
  SceneObject& drivingCanvas = Panel(w, "DrivingCanvas", canvas);
  // The driving camera rig; the guidance arrow measures from the point three levels down.
  SceneObject& drivingCam = w.CreateObject("DrivingCam");
  drivingCam.Deactivate();
  drivingCam.Add<VehicleCamera>();
  // Pivot, Boom and CameraPoint must stay nested in this way; adding or removing a level changes
  // the point the arrow measures from.
  SceneObject& pivot = w.CreateObject("Pivot", &drivingCam);
  SceneObject& boom = w.CreateObject("Boom", &pivot);
  w.CreateObject("CameraPoint", &boom).Add<Camera>();
  arrow.cameraplayer = drivingCam;
  drivingCam.Add<ChangeDragCar>();

  // ---- The city ----
  SceneObject& envirnment = w.CreateObject("Envirnment");
  envirnment.Deactivate();
  game.Envirnment = envirnment;
  // The city is given this object as its focus because no vehicle has been built at this point,
  // and the player may be on foot or driving.
  SceneObject& focus = w.CreateObject("PlayerFocus");
  auto& focusBehaviour = focus.Add<ActiveVehicleFocus>();
  focusBehaviour.officer = officer;
  CityLayout layout = CityLayoutOfSize(settings.city_blocks);
  const auto catalogueMissions = MissionCatalogue();
  // Worked out before BuildCity, because the open grounds go into the layout as clear areas and
  // the city places its props by that layout.
  const std::vector<MissionPlace> places =
      MissionPlaces(layout, catalogueMissions, settings.placement_seed);
  for (const MissionPlace& p : places)
    layout.clearAreas.push_back({p.open_ground, kOpenGroundRadius});
  const CityObjects city = BuildCity(w, envirnment, focus, layout);

  SceneObject& overlayObject = w.CreateObject("NavigationOverlay");
  auto& overlay = overlayObject.Add<NavigationOverlay>();
  SceneObject& minimap = w.CreateObject("MinimapCanvas", &overlayObject);
  minimap.Deactivate();
  overlay.Canvas(&minimap);

  // ---- Vehicles, in garage order, parked on the first street; the officer starts beside ----
  const RoadNetwork& roads = *city.roadNetwork;
  // All vehicles are built on this same point. They do not collide because each is switched off
  // and the handler brings out a single one.
  const Vector3 parking = StartSpot(roads);
  // Six to the vehicle's right, since it faces +x and its right is towards -z.
  officer.Position(parking + Vector3{0, 0, -6});
  SceneObject& garage = w.CreateObject("Vehicles");
  auto& handler = garage.Add<VehicleGameplayHandler>();
  SceneObject& spots = w.CreateObject("StartSpots");
  static_assert(GameplayManager::kOfficerSpots == kGarageVehicleCount,
                "the officer has a start spot beside each garage vehicle");
  // These are pointers to the manager's own spot fields, so the assignment in the loop fills the
  // manager directly.
  const auto officerSpots = game.OfficerSpots();
  const SharedSetup shared{&officer,    &walkingCam,    &walkingControls,
                           &drivingCam, &drivingCanvas, &game};
  const Clip siren = MakeClip("siren", 4.0);
  const auto catalogue = VehicleCatalogue();
  // One index runs through the catalogue, the offers, the handler's list and the officer's spots,
  // so all four must keep the same garage order.
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    SceneObject& vehicle =
        BuildVehicle(w, garage, static_cast<int>(i), catalogue[i], parking, shared, siren);
    handler.Vehicles.push_back({vehicle, VehicleOffers()[i].starts_locked});
    // The child is found by the name BuildVehicle gives it, and the two must match.
    auto* setup = vehicle.FindChild("DoorZone")->Component<PlayerWithCar>();
    // Both buttons are shared by the whole garage and end up with one binding per vehicle.
    openDoor.Clicked().Add(*setup, std::string(PlayerWithCar::kCarIn));
    closeDoor.Clicked().Add(*setup, std::string(PlayerWithCar::kCarOut));
    // A catalogue longer than the garage is a content fault the scene check reports.
    if (i < officerSpots.size()) {
      // Spot names count from 1 while vehicle names count from 0, so "pos1" belongs to
      // "PoliceVehicle_0".
      SceneObject& spot = w.CreateObject("pos" + std::to_string(i + 1), &spots);
      // On the vehicle's right (it faces +x), a few steps from its door volume.
      spot.Position(parking + Vector3{0, 0, -(catalogue[i].size.x / 2 + 4.0f)});
      *officerSpots[i] = spot;
    }
  }
  w.CreateObject("ControllerSetting").Add<ChangeControllerSetting>();
  // Falling volumes along the city's edges lift a motorbike that leaves the streets.
  for (const EdgeVolume& edge : CityEdgeVolumes(roads)) {
    // Placed under the city object, so the volumes become active together with the streets they
    // surround.
    SceneObject& fall = w.CreateObject("BikeFallVolume", &envirnment);
    fall.Position(edge.centre);
    auto& volume = fall.Add<Collider>();
    volume.Box(edge.size);
    volume.Trigger(true);
    fall.Add<ResetBikeOnFalling>();
  }

  // ---- Missions: a zone on the streets for each, and its objects ----
  missions.MissionsContainer = w.CreateObject("MissionsContainer");
  SceneObject& missionObjects = w.CreateObject("Missions");
  // Outside the container, which the briefing hides.
  SceneObject& timelines = w.CreateObject("BriefingTimelines");
  // The index ties together the place, the zone, the object names and the time limit, and missions
  // are appended in the same order, so it is also the position in MissionManager's list.
  for (std::size_t i = 0; i < catalogueMissions.size(); ++i) {
    const MissionEntry& entry = catalogueMissions[i];
    const int index = static_cast<int>(i);
    SceneObject& zone = w.CreateObject(std::string(gameplay_scene::kZone) + std::to_string(index),
                                       missions.MissionsContainer.Get());
    // The box is 4 high, so lifting its centre by 2 makes it stand on the street.
    zone.Position(places[i].zone + Vector3{0, 2, 0});
    auto& volume = zone.Add<Collider>();
    volume.Box({10, 4, 10});
    volume.Trigger(true);
    // Counts from 0, as it indexes the mission list; MissionNumber below counts from 1.
    zone.Add<MissionSelectionHandler>().LevelNumber = index;
    w.CreateObject("Beacon", &zone).Add<LookAtTarget>();

    SceneObject& root = w.CreateObject(
        std::string(gameplay_scene::kMissionRoot) + std::to_string(index), &missionObjects);
    // A mission's objects stay off until the mission needs them, so those of different missions do
    // not get in each other's way.
    root.Deactivate();
    MissionInfo info;
    info.MissionNumber = index + 1;
    info.MissionTitle = entry.title;
    info.MissionShortDiscription = entry.short_description;
    info.MissionDescription = entry.description;
    info.WinAmount = entry.win_amount;
    info.IsTimeLimited = entry.time_limited;
    info.MissionTime = entry.time_seconds;
    // Applied before the builder runs, so it sees the final limit. An entry {3, 60} gives mission
    // index 3 a limit of 60 s even if the catalogue sets none; an index beyond the catalogue is
    // ignored.
    if (const auto limit = settings.time_limits.find(index); limit != settings.time_limits.end()) {
      info.IsTimeLimited = true;
      info.MissionTime = limit->second;
    }
    const MissionSite site{index,  places[i].zone, places[i].open_ground,
                           &roads, &root,          places[i].shift};
    // The objective selects the builder. By now info holds all the catalogue's data, and the
    // timeline alone is added afterwards.
    FamilyOf(entry.objective).build(w, site, info);
    // The briefing sequence: a short camera move, then the briefing panel.
    SceneObject& sequence = w.CreateObject("BriefingTimeline_" + std::to_string(index), &timelines);
    auto& timeline = sequence.Add<TimelinePlayer>();
    // Disabled so that the briefing does not play when the scene starts.
    timeline.Enabled(false);
    timeline.AddActivation(0.0, briefing);
    timeline.Duration(1.0);
    // Holding the final state keeps the panel up after the one second has passed, so that the
    // player can accept or decline.
    timeline.EndAction(TimelineEnd::Hold);
    info.missionTimeline = timeline;
    // Comes last because info is moved from and must not be used afterwards.
    missions.Missions.push_back(std::move(info));
  }
}

}  // namespace police
