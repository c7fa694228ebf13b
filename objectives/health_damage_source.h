#pragma once
// The game's extension of the vehicle controller package's collision handling: an impact strong
// enough to deform a vehicle, dealt by an object tagged "Player", damages the HealthManager on
// that vehicle or on one of its parents.
//
// The package has one impact hook for the whole game, so one of these is placed in a scene; it
// takes the hook when it is created and gives it back when it is destroyed, unless a newer one
// has taken it since. The hook holds a handle to its owner, so a hook left behind does nothing.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace police {

class Collider;
class Vehicle;

class HealthDamageSource : public Behaviour {
 public:
  static constexpr const char* kRammerTag = "Player";

  void OnCreation() override;
  void OnDestruction() override;

  // 0.5 x |100 x (x + y + z)| of the impact in the vehicle's own frame.
  static float DamageFor(Vector3 impact);
  // Whether the package's impact hook is this behaviour's.
  bool IsRegistered() const;

  // What the hook does with one impact on `vehicle` by `other`.
  void OnImpact(Vehicle& vehicle, Collider& other, Vector3 impact);
};

}  // namespace police
