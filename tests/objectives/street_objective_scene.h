#pragma once
// A small scene for the street objectives: the profile and sound manager, the gameplay controller
// and a mission manager with one mission worth 100, and the player's car. Cars here keep whatever
// velocity a test gives them (no gravity, their vehicle model switched off), so a pass through a
// volume happens at an exact speed; they are still vehicles to the objectives. Declare it after the
// TestWorld: its systems go before the world does.
#include <memory>
#include <string>

#include "engine/audio_system.h"
#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/physics.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police::testing {

struct StreetObjectiveScene {
  static constexpr int kWinAmount = 100;

  explicit StreetObjectiveScene(TestWorld& t) : tw(t), systems(t.world) {
    World& w = tw.world;
    systems.physics.Gravity({0, 0, 0});
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();

    SceneObject& app = tw.Object("App");
    app.Add<UserProfileManager>();
    auto& sound = app.Add<SoundManager>();
    sound.SFXAudioSource = app.Add<SoundSource>();
    sound.IncreaseCashSoundEffect = std::make_shared<SoundClip>("cash", 0.5);
    sound.PurchasedFailedSoundEffect = std::make_shared<SoundClip>("failed", 0.5);
    sound.MissionCompleteSoundEffect = std::make_shared<SoundClip>("complete", 0.5);

    SceneObject& gm = tw.Object("Gameplay");
    game = &gm.Add<GameplayManager>();
    completePopup = &tw.Object("CompletePopup");
    completePopup->Deactivate();
    game->MissionCompletePopup = completePopup;
    SceneObject& panel = tw.Object("CompletePanel");
    panel.Deactivate();
    game->MissionCompletePanel = panel;

    SceneObject& mm = tw.Object("Missions");
    missions = &mm.Add<MissionManager>();
    missions->MissionsContainer = tw.Object("Zones");
    MissionInfo mission;
    mission.WinAmount = kWinAmount;
    missions->Missions.push_back(mission);
    StartMissionRun();

    player = &Car("PlayerCar", {0, 0.75f, -40});
    SceneObject& vehicles = tw.Object("Vehicles");
    vehicles.Add<VehicleGameplayHandler>().Vehicles.push_back({*player});
    (void)w;
  }

  // As the mission's start does; a reported win or loss ends the run.
  void StartMissionRun() { missions->IsInMission = true; }

  // Starts the mission's countdown with `seconds` left; when it runs out the run fails.
  void CountDown(float seconds) {
    missions->Missions[0].IsTimeLimited = true;
    missions->MissionTimeLeft = seconds;
  }
  bool Failed() const { return !missions->IsInMission && missions->MissionTimeLeft <= 0; }

  // A car at `at`: a body, a solid box and a vehicle component whose model does not run.
  SceneObject& Car(std::string name, Vector3 at, SceneObject* parent = nullptr) {
    SceneObject& car = tw.Object(std::move(name), parent);
    car.Position(at);
    car.Add<RigidBody>().UsesGravity(false);
    car.Add<Collider>().Box({1.9f, 1.5f, 4.6f});
    car.Add<Vehicle>().Enabled(false);
    return car;
  }

  // A moving body that is no vehicle.
  SceneObject& Crate(std::string name, Vector3 at) {
    SceneObject& crate = tw.Object(std::move(name));
    crate.Position(at);
    crate.Add<RigidBody>().UsesGravity(false);
    crate.Add<Collider>().Box({1, 1, 1});
    return crate;
  }

  // A trigger volume 12 m across the z axis at `z`, 3 m deep along it.
  SceneObject& Volume(std::string name, float z, SceneObject* parent = nullptr) {
    SceneObject& o = tw.Object(std::move(name), parent);
    o.Position({0, 1.5f, z});
    auto& volume = o.Add<Collider>();
    volume.Box({12, 3, 3});
    volume.Trigger(true);
    return o;
  }

  static void Launch(SceneObject& body, float metresPerSecond) {
    body.Component<RigidBody>()->Velocity({0, 0, metresPerSecond});
  }

  static void Teleport(SceneObject& body, Vector3 at) { body.Component<RigidBody>()->Teleport(at); }

  // Cash paid so far, in wins of this scene's mission.
  int Wins() const { return tw.prefs.GetInt("Cash", 0) / kWinAmount; }
  // Whether a win has been reported (the complete popup is shown at once).
  bool Reported() const { return completePopup->IsActive(); }
  std::size_t Heard(const char* clip) const { return systems.audio.CountOf(clip); }

  TestWorld& tw;
  EngineSystems systems;
  GameplayManager* game = nullptr;
  MissionManager* missions = nullptr;
  SceneObject* completePopup = nullptr;
  SceneObject* player = nullptr;
};

}  // namespace police::testing
