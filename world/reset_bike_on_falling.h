#pragma once
// A trigger volume where a motorbike can fall off the world: a motorbike entering it lifts
// the player's current vehicle back to y = 20, keeping x and z. Cars and walkers pass.
#include "platform/behaviour.h"

namespace police {

class Collider;

class ResetBikeOnFalling : public Behaviour {
 public:
  // World height the vehicle is lifted to, metres.
  static constexpr float kRespawnHeight = 20.0f;

  void OnVolumeEntered(Collider& other) override;
};

}  // namespace police
