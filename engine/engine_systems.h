#pragma once
// Every system of the engine, created together for one world and added in frame order: physics
// first (vehicles drive in its steps), then the vehicle package, animation, sound, input, the
// SDK stand-ins (ads, consent), the web requests (polled at the input step) and the native bridge.
// Members are destroyed in reverse, each taking itself out of the world, before the world goes.
#include "engine/animation_system.h"
#include "engine/audio_system.h"
#include "engine/curl_web_requests.h"
#include "engine/input_system.h"
#include "engine/package_lister_stand_in.h"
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
        consent(world),
        web(world),
        bridge(world) {
    world.AddSystem(physics);
    world.AddSystem(vehicles);
    world.AddSystem(animation);
    world.AddSystem(audio);
    world.AddSystem(input);
    world.AddSystem(ads);
    world.AddSystem(consent);
    world.AddSystem(web);
    world.AddSystem(bridge);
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
  CurlWebRequests web;
  PackageListerStandIn bridge;
};

}  // namespace police
