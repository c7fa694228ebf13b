/*
 * Plays a sound source while the vehicle's engine runs and blends its pitch and volume from idle
 * to top values by speed.
 */
#include "platform/vehicle_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/vehicle.h"

namespace police {

void VehicleEngineSound::OnEveryFrame() {
  SoundSource* source = Source.Get();
  const Vehicle* vehicle = Object().Component<Vehicle>();
  if (source == nullptr || vehicle == nullptr) return;
  if (!vehicle->EngineRunning()) {
    if (source->IsPlaying()) source->Stop();
    return;
  }
  const float top = vehicle->TopSpeed();
  // Reversing sounds like driving forward, and a zero top speed gives the idle sound instead of a
  // division by zero.
  const float share = top > 0 ? std::clamp(std::abs(vehicle->Speed()) / top, 0.0f, 1.0f) : 0.0f;
  source->Pitch(IdlePitch + (TopPitch - IdlePitch) * share);
  source->Volume(IdleVolume + (TopVolume - IdleVolume) * share);
  if (!source->IsPlaying()) source->Play();
}

}  // namespace police
