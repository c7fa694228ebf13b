#pragma once
// A vehicle of the vehicle controller package, on an object that carries a rigid body.
//
// The car model runs in the vehicle's physics step, before the body is integrated: it rebuilds
// the body's horizontal velocity from a forward speed and a little side slip, and turns the
// object about the world's up axis. Forward speed grows with throttle up to the top speed and
// is clamped there, falls with braking and rolling resistance; the yaw rate follows a bicycle
// model (wheelbase and steering lock) capped by the tyres' lateral grip, so a full lock at top
// speed is a wide stable curve. Only the heading changes, so pitch and roll stay as they were
// (0 on flat ground). Vertical velocity is left to the physics (gravity, ground). A kinematic
// body, or one in the air, gets no drive, steering or grip.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/vehicle_controller.h"

namespace police {

class RigidBody;

class Vehicle : public Behaviour {
 public:
  // Speed in km/h: the magnitude of the body's velocity in m/s times 3.6.
  float Speed() const;

  // Whether the player (or the computer driver) may drive it. Without control, or with the
  // engine off, the inputs are kept but ignored and the vehicle coasts down.
  bool CanControl() const { return can_control_; }
  void CanControl(bool canControl) { can_control_ = canControl; }

  void StartEngine() { engine_running_ = true; }
  void StopEngine() { engine_running_ = false; }
  bool EngineRunning() const { return engine_running_; }

  // Restores the vehicle from all deformation.
  void Repair() { deformation_ = 0; }
  // Accumulated deformation: the sum of the magnitudes of the impacts that deformed it.
  float Deformation() const { return deformation_; }

  // Rights the vehicle: rotation (0, heading, 0) and 3 m higher than it is now.
  void ResetOver();

  // Inputs, held until changed: throttle and brake 0..1, steer -1 (left) .. 1 (right). Values
  // out of range are clamped; NaN or infinite ones are rejected with a log line.
  void Throttle(float value);
  void Brake(float value);
  void Steer(float value);
  float Throttle() const { return throttle_; }
  float Brake() const { return brake_; }
  float Steer() const { return steer_; }

  // Settings. Top speed in km/h; acceleration and braking in m/s^2; steering lock in degrees.
  float TopSpeed() const { return top_speed_kmh_; }
  void TopSpeed(float kmh);
  float Acceleration() const { return acceleration_; }
  void Acceleration(float metresPerSecondSquared);
  float BrakingDeceleration() const { return braking_; }
  void BrakingDeceleration(float metresPerSecondSquared);
  float SteeringLock() const { return steering_lock_deg_; }
  void SteeringLock(float degrees);
  float Wheelbase() const { return wheelbase_; }
  void Wheelbase(float metres);
  // Largest sideways acceleration the tyres hold, m/s^2; caps the yaw rate at speed.
  float LateralGrip() const { return lateral_grip_; }
  void LateralGrip(float metresPerSecondSquared);
  // Impacts slower than this along the contact normal (m/s) do not deform the vehicle.
  float DeformationThreshold() const { return deformation_threshold_; }
  void DeformationThreshold(float metresPerSecond);
  // Scales the impact vector handed to the package's impact hook (divided by 50).
  float DamageMultiplier() const { return damage_multiplier_; }
  void DamageMultiplier(float multiplier);

  // Horizontal speed along the heading, m/s (negative when reversing).
  float ForwardSpeed() const;

  // The package's control scheme, which decides where the player's inputs come from; touch
  // controls while the package is absent.
  ControllerType Controls() const;

  void OnPhysicsStep() override;
  void OnCollision(const Collision& collision) override;
  const OperationTable& Operations() const override;

  static constexpr float kResetLift = 3.0f;

  // Named operations, for buttons and animation events.
  static constexpr const char* kStartEngine = "StartEngine";
  static constexpr const char* kStopEngine = "StopEngine";
  static constexpr const char* kRepair = "Repair";
  static constexpr const char* kResetOver = "ResetOver";
  static constexpr const char* kThrottle = "Throttle";
  static constexpr const char* kBrake = "Brake";
  static constexpr const char* kSteer = "Steer";

 protected:
  // The body the model drives; nullptr when the object has none.
  RigidBody* Body() const;

 private:
  bool AcceptInput(float value, std::string_view what) const;
  bool AcceptSetting(float value, std::string_view what) const;
  bool Grounded(const RigidBody& body) const;

  float throttle_ = 0;
  float brake_ = 0;
  float steer_ = 0;
  float top_speed_kmh_ = 140;
  float acceleration_ = 6;
  float braking_ = 12;
  float steering_lock_deg_ = 35;
  float wheelbase_ = 2.6f;
  float lateral_grip_ = 8;
  float deformation_threshold_ = 5;
  float damage_multiplier_ = 1;
  float deformation_ = 0;
  bool can_control_ = true;
  bool engine_running_ = true;
};

// A motorbike of the motorbike controller package. It drives with the same model; the game
// tells bikes from cars by this type.
class Motorbike : public Vehicle {};

}  // namespace police
