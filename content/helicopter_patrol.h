#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

namespace police {

// Flies its object round a horizontal circle at a steady rate of game time, nose along the way.
class HelicopterPatrol : public Behaviour {
 public:
  Vector3 centre;
  // Metres.
  float radius = 250;
  // Metres above the centre.
  float altitude = 60;
  // Degrees of the circle per game second; negative flies the other way round.
  float angularSpeed = 6;
  // Degrees round the circle from the +x side, towards +z.
  float angle = 0;

  // Puts the object where `angle` says, facing along the circle.
  void PlaceOnCircle();

  void OnEveryFrame() override;
};

}  // namespace police
