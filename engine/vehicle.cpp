#include "platform/vehicle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

namespace {
constexpr float kKmhPerMetrePerSecond = 3.6f;
// Coasting: a constant rolling resistance plus a part that grows with speed.
constexpr float kRollingResistance = 0.6f;  // m/s^2
constexpr float kSpeedResistance = 0.015f;  // 1/s
// Side slip left after a push dies out at this rate (1/s): the tyres turn the velocity back
// to the heading.
constexpr float kSlipDecay = 10.0f;
// Below this forward speed the brake pedal reverses.
constexpr float kReverseBelow = 0.5f;  // m/s
constexpr float kReverseTopSpeed = 20.0f / kKmhPerMetrePerSecond;
// A vertical speed above this means the wheels are off the ground.
constexpr float kAirborneVerticalSpeed = 1.0f;  // m/s
// Turning needs some rolling; below this speed the steering does not turn the body.
constexpr float kMinTurningSpeed = 0.1f;  // m/s

// Moves v towards 0 by at most `amount`, never past it.
float TowardsZero(float v, float amount) {
  if (v > 0) return std::max(0.0f, v - amount);
  return std::min(0.0f, v + amount);
}
}  // namespace

const OperationTable& Vehicle::Operations() const {
  using Setter = void (Vehicle::*)(float);
  static const OperationTable table{
      {Bind<&Vehicle::StartEngine>(kStartEngine), Bind<&Vehicle::StopEngine>(kStopEngine),
       Bind<&Vehicle::Repair>(kRepair), Bind<&Vehicle::ResetOver>(kResetOver),
       Bind<static_cast<Setter>(&Vehicle::Throttle)>(kThrottle),
       Bind<static_cast<Setter>(&Vehicle::Brake)>(kBrake),
       Bind<static_cast<Setter>(&Vehicle::Steer)>(kSteer)},
      &Behaviour::Operations()};
  return table;
}

ControllerType Vehicle::Controls() const {
  VehicleController* package = GetWorld().FindSystem<VehicleController>();
  return package ? package->Settings().controllerType : ControllerType::MobileTouch;
}

RigidBody* Vehicle::Body() const { return Object().Component<RigidBody>(); }

float Vehicle::Speed() const {
  const RigidBody* body = Body();
  return body ? body->Velocity().Length() * kKmhPerMetrePerSecond : 0.0f;
}

float Vehicle::ForwardSpeed() const {
  const RigidBody* body = Body();
  if (body == nullptr) return 0;
  Vector3 forward = Object().Forward();
  forward.y = 0;
  return Dot(body->Velocity(), forward.Normalized());
}

void Vehicle::ResetOver() {
  SceneObject& o = Object();
  o.Rotation(Quaternion::FromEuler({0, o.Yaw(), 0}));
  const Vector3 lifted = o.Position() + Vector3::Up() * kResetLift;
  if (RigidBody* body = Body())
    body->Teleport(lifted);
  else
    o.Position(lifted);
}

bool Vehicle::AcceptInput(float value, std::string_view what) const {
  if (std::isfinite(value)) return true;
  GetWorld().GetLog().Error("Vehicle \"" + Object().Name() + "\" rejected " + std::string(what) +
                            " input " + std::to_string(value));
  return false;
}

bool Vehicle::AcceptSetting(float value, std::string_view what) const {
  if (std::isfinite(value) && value > 0) return true;
  GetWorld().GetLog().Error("Vehicle \"" + Object().Name() + "\" rejected " + std::string(what) +
                            " " + std::to_string(value));
  return false;
}

void Vehicle::Throttle(float value) {
  if (AcceptInput(value, "throttle")) throttle_ = std::clamp(value, 0.0f, 1.0f);
}

void Vehicle::Brake(float value) {
  if (AcceptInput(value, "brake")) brake_ = std::clamp(value, 0.0f, 1.0f);
}

void Vehicle::Steer(float value) {
  if (AcceptInput(value, "steer")) steer_ = std::clamp(value, -1.0f, 1.0f);
}

void Vehicle::TopSpeed(float kmh) {
  if (AcceptSetting(kmh, "top speed")) top_speed_kmh_ = kmh;
}

void Vehicle::Acceleration(float a) {
  if (AcceptSetting(a, "acceleration")) acceleration_ = a;
}

void Vehicle::BrakingDeceleration(float a) {
  if (AcceptSetting(a, "braking deceleration")) braking_ = a;
}

void Vehicle::SteeringLock(float degrees) {
  if (AcceptSetting(degrees, "steering lock") && degrees < 80) steering_lock_deg_ = degrees;
}

void Vehicle::Wheelbase(float metres) {
  if (AcceptSetting(metres, "wheelbase")) wheelbase_ = metres;
}

void Vehicle::LateralGrip(float a) {
  if (AcceptSetting(a, "lateral grip")) lateral_grip_ = a;
}

void Vehicle::DeformationThreshold(float metresPerSecond) {
  if (AcceptSetting(metresPerSecond, "deformation threshold"))
    deformation_threshold_ = metresPerSecond;
}

void Vehicle::DamageMultiplier(float multiplier) {
  // 0 is allowed: the vehicle is still deformed, the hook just sees a zero impact.
  if (multiplier == 0 || AcceptSetting(multiplier, "damage multiplier"))
    damage_multiplier_ = multiplier;
}

void Vehicle::OnPhysicsStep() {
  RigidBody* body = Body();
  if (body == nullptr || !body->IsRunning() || body->IsKinematic()) return;
  const Vector3 velocity = body->Velocity();
  if (std::abs(velocity.y) > kAirborneVerticalSpeed) return;

  const float dt = static_cast<float>(GetWorld().Time().PhysicsStepTime());
  SceneObject& o = Object();
  const float yaw = o.Yaw() * kDegToRad;
  const Vector3 forward{std::sin(yaw), 0, std::cos(yaw)};
  const Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
  float vf = Dot(velocity, forward);
  float vs = Dot(velocity, right);

  const bool driven = engine_running_ && can_control_;
  const float throttle = driven ? throttle_ : 0.0f;
  const float brake = driven ? brake_ : 0.0f;
  const float steer = driven ? steer_ : 0.0f;
  const float top = top_speed_kmh_ / kKmhPerMetrePerSecond;
  const float reverseTop = std::min(kReverseTopSpeed, top);

  // Forward speed. Pedals that push (throttle forwards, brake when reversing) cancel the
  // rolling resistance in proportion, so full throttle holds the top speed exactly.
  float push = 0;
  if (throttle > 0 && vf >= -kReverseBelow) {
    push = throttle;
    vf = std::min(vf + throttle * acceleration_ * dt, std::max(vf, top));
  } else if (throttle > 0) {
    vf = TowardsZero(vf, throttle * braking_ * dt);
  }
  if (brake > 0 && vf > kReverseBelow) {
    vf = TowardsZero(vf, brake * braking_ * dt);
  } else if (brake > 0 && throttle == 0) {
    push = brake;
    vf = std::max(vf - brake * acceleration_ * dt, std::min(vf, -reverseTop));
  }
  vf = TowardsZero(vf, (kRollingResistance + kSpeedResistance * std::abs(vf)) * (1 - push) * dt);
  // Pushed faster than the engine allows (downhill, rammed): the engine holds it back.
  if (vf > top) vf = std::max(top, vf - 0.25f * braking_ * dt);

  // Heading: a bicycle model's yaw rate, capped so the sideways acceleration v * w stays
  // within the tyres' grip.
  float yawRate = 0;
  const float speed = std::abs(vf);
  if (steer != 0 && speed > kMinTurningSpeed) {
    const float geometric = speed * std::tan(steering_lock_deg_ * kDegToRad) / wheelbase_;
    const float grip = lateral_grip_ / speed;
    yawRate = steer * std::min(geometric, grip) * (vf < 0 ? -1.0f : 1.0f);
  }
  Vector3 newForward = forward;
  Vector3 newRight = right;
  if (yawRate != 0) {
    const float newYaw = yaw + yawRate * dt;
    newForward = {std::sin(newYaw), 0, std::cos(newYaw)};
    newRight = {std::cos(newYaw), 0, -std::sin(newYaw)};
    o.Rotation(Quaternion::AngleAxis(yawRate * dt * kRadToDeg, Vector3::Up()) * o.Rotation());
  }
  vs *= std::max(0.0f, 1.0f - kSlipDecay * dt);

  const Vector3 next = newForward * vf + newRight * vs + Vector3::Up() * velocity.y;
  if (next.IsFinite()) body->Velocity(next);
}

void Vehicle::OnCollision(const Collision& collision) {
  if (collision.other == nullptr) return;
  const Vector3 relative = collision.relative_velocity;
  if (!relative.IsFinite()) return;
  // Only the part of the hit along the contact normal deforms; a scrape along a wall does not.
  if (std::abs(Dot(relative, collision.normal)) < deformation_threshold_) return;
  const Vector3 impact = Object().Rotation().Inverse() * relative * (damage_multiplier_ / 50.0f);
  deformation_ += impact.Length();
  if (auto* package = GetWorld().FindSystem<VehicleController>()) {
    if (const ImpactHook& hook = package->GetImpactHook()) hook(*this, *collision.other, impact);
  }
}

}  // namespace police
