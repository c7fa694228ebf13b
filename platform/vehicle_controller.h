#pragma once
// The vehicle controller package as game code reaches it: the camera's player vehicle (the one
// the package treats as current), the settings record every vehicle reads, and the hook through
// which the game extends the package's collision handling. Reached with
// GetWorld().FindSystem<VehicleController>().
#include <functional>

#include "platform/math.h"

namespace police {

class Collider;
class Vehicle;

enum class ControllerType { MobileTouch, Keyboard };

// The package's settings record, shared by every vehicle of the package.
struct VehicleSettings {
  ControllerType controllerType = ControllerType::MobileTouch;
};

// Called when a collision is strong enough to deform a vehicle: the vehicle, the collider it
// hit, and the impact in the vehicle's own frame, already scaled by its damage multiplier / 50.
using ImpactHook = std::function<void(Vehicle& vehicle, Collider& other, Vector3 impact)>;

class VehicleController {
 public:
  virtual ~VehicleController() = default;

  // The vehicle the package's camera follows and the player drives; nullptr when none is set
  // or it was destroyed.
  virtual Vehicle* PlayerVehicle() const = 0;
  virtual void PlayerVehicle(Vehicle* vehicle) = 0;

  virtual VehicleSettings& Settings() = 0;

  // One hook for the whole package; setting another replaces it, an empty one removes it.
  virtual void SetImpactHook(ImpactHook hook) = 0;
  virtual const ImpactHook& GetImpactHook() const = 0;
};

}  // namespace police
