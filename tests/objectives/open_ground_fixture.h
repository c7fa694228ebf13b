#pragma once
// A small world for the open-ground objectives: the engine's systems, the profile and sound
// manager, the gameplay controller and a mission manager with one running mission worth 100, so
// every win report is heard ("mission_complete") and paid 2 s later. Bodies to drive into
// volumes: a car (its collider on the vehicle's object or on a child of it) and a hand cart
// that carries no vehicle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "platform/physics.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police::testing {

struct OpenGroundFixture : ::testing::Test {
  static constexpr int kWinAmount = 100;

  OpenGroundFixture() {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    GameplayManager::Instance.Reset();
    MissionManager::Instance.Reset();
    SceneObject& app = tw.Object("App");
    app.Add<UserProfileManager>();
    sound = &app.Add<SoundManager>();
    sound->SFXAudioSource = app.Add<SoundSource>();
    sound->WoodenCrashSound = std::make_shared<SoundClip>("wooden_crash", 0.7);
    sound->MissionCompleteSoundEffect = std::make_shared<SoundClip>("mission_complete", 2.0);
    SceneObject& gameplay = tw.Object("Gameplay");
    game = &gameplay.Add<GameplayManager>();
    SceneObject& popup = tw.Object("MissionCompletePopup");
    popup.Deactivate();
    game->MissionCompletePopup = popup;
    missions = &gameplay.Add<MissionManager>();
    MissionInfo mission;
    mission.WinAmount = kWinAmount;
    missions->Missions.push_back(mission);
    StartMissionRun();
  }

  // As the mission's start does; the first win or loss reported ends the run.
  void StartMissionRun() { missions->IsInMission = true; }

  // Win reports so far, and what they paid.
  std::size_t Reports() const { return systems.audio.CountOf("mission_complete"); }
  int Cash() const { return tw.prefs.GetInt("Cash", 0); }

  // A car at rest on the ground, facing +z; with `colliderOnChild` its collider sits on a
  // child object, as a body part.
  SceneObject& Car(const std::string& name, Vector3 at, bool colliderOnChild = false) {
    SceneObject& car = tw.Object(name);
    car.Position(at + Vector3{0, 0.75f, 0});
    car.Add<RigidBody>().Mass(1400);
    SceneObject& shape = colliderOnChild ? tw.Object(name + "Body", &car) : car;
    shape.Add<Collider>().Box({1.9f, 1.5f, 4.6f});
    car.Add<Vehicle>();
    return car;
  }
  // A moving body that is not a vehicle.
  SceneObject& Cart(const std::string& name, Vector3 at) {
    SceneObject& cart = tw.Object(name);
    cart.Position(at + Vector3{0, 0.5f, 0});
    cart.Add<RigidBody>().Mass(200);
    cart.Add<Collider>().Box({1.5f, 1.0f, 2.0f});
    return cart;
  }
  // Moves a body at once (no sweep over the way), as if it had driven there.
  static void Place(SceneObject& body, Vector3 at) {
    body.Component<RigidBody>()->Teleport({at.x, body.Position().y, at.z});
  }

  TestWorld tw;
  EngineSystems systems{tw.world};
  SoundManager* sound = nullptr;
  GameplayManager* game = nullptr;
  MissionManager* missions = nullptr;
};

}  // namespace police::testing
