#pragma once
// The vehicle package's engine note: on the vehicle's object, it keeps a looping source
// sounding while the engine runs, its pitch and level rising with the speed from idle to the
// top speed. The engine stopped, the source stops.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/sound_source.h"

namespace police {

class Vehicle;

class VehicleEngineSound : public Behaviour {
 public:
  // The source with the engine's loop.
  Handle<SoundSource> Source;
  // Pitch and level at a standstill and at the vehicle's top speed; between, by the speed.
  float IdlePitch = 0.7f;
  float TopPitch = 2.0f;
  float IdleVolume = 0.35f;
  float TopVolume = 1.0f;

  void OnEveryFrame() override;
};

}  // namespace police
