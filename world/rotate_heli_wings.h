#pragma once
#include "platform/behaviour.h"

namespace police {

// Spins a rotor at a steady rate, whatever the frame rate.
class RotateHeliWings : public Behaviour {
 public:
  // About the local x axis when true, the local y axis otherwise.
  bool MoveRight = false;
  // Degrees per second.
  float Speed = 1;

  void OnEveryFrame() override;
};

}  // namespace police
