#pragma once
// Every system of the engine, created together for one world and added in frame order: physics
// first (vehicles drive in its steps), then the vehicle package, animation, sound, input and the
// SDK stand-ins (ads, consent).
// Members are destroyed in reverse, each taking itself out of the world, before the world goes.
#include "engine/animation_system.h"
#include "engine/audio_system.h"
#include "engine/input_system.h"
#include "engine/physics_system.h"
#include "engine/simulated_ads_sdk.h"
#include "engine/simulated_consent_sdk.h"
#include "engine/vehicle_system.h"

namespace police {

struct EngineSystems {
  explicit EngineSystems(World& world)
      : physics(world),
        vehicles(world),
        animation(world),
        audio(world),
        input(world),
        ads(world),
        consent(world) {
    world.AddSystem(physics);
    world.AddSystem(vehicles);
    world.AddSystem(animation);
    world.AddSystem(audio);
    world.AddSystem(input);
    world.AddSystem(ads);
    world.AddSystem(consent);
  }
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  PhysicsSystem physics;
  VehicleSystem vehicles;
  AnimationSystem animation;
  AudioSystem audio;
  InputSystem input;
  SimulatedAdsSdk ads;
  SimulatedConsentSdk consent;
};

}  // namespace police
