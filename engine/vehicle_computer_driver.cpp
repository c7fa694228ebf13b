#include "platform/vehicle_computer_driver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/vehicle.h"
#include "platform/world.h"

namespace police {

namespace {
constexpr float kKmhPerMetrePerSecond = 3.6f;
// The slowest the driver takes a corner, m/s, and the share of the braking it plans with.
constexpr float kCornerSpeedFloor = 15.0f / kKmhPerMetrePerSecond;
constexpr float kPlannedBraking = 0.5f;
// Throttle and brake grow with the gap to the wanted speed over these many m/s.
constexpr float kThrottleBand = 2.0f;
constexpr float kBrakeBand = 4.0f;
// Slower than this the car counts as standing (the vehicle's brake reverses below it).
constexpr float kStandstill = 0.4f;  // m/s

float HorizontalAngle(Vector3 a, Vector3 b) {
  a.y = 0;
  b.y = 0;
  const float la = a.Length();
  const float lb = b.Length();
  if (la < 1e-4f || lb < 1e-4f) return 0;
  return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0f, 1.0f));
}
}  // namespace

void VehicleComputerDriver::CurrentWaypoint(int index) {
  const int size = static_cast<int>(route_.size());
  current_ = std::clamp(index, 0, size);
}

bool VehicleComputerDriver::ReachedEnd() const {
  return current_ >= static_cast<int>(route_.size());
}

void VehicleComputerDriver::ReachRadius(float metres) {
  if (std::isfinite(metres) && metres > 0) {
    reach_radius_ = metres;
    return;
  }
  GetWorld().GetLog().Error("Computer driver \"" + Object().Name() + "\" rejected reach radius " +
                            std::to_string(metres));
}

void VehicleComputerDriver::CruiseSpeed(float kmh) {
  if (std::isfinite(kmh) && kmh > 0) {
    cruise_speed_kmh_ = kmh;
    return;
  }
  GetWorld().GetLog().Error("Computer driver \"" + Object().Name() + "\" rejected cruise speed " +
                            std::to_string(kmh));
}

Vehicle* VehicleComputerDriver::Driven() const { return Object().Component<Vehicle>(); }

void VehicleComputerDriver::Advance() {
  ++current_;
  if (loop_ && ReachedEnd()) current_ = 0;
}

void VehicleComputerDriver::OnPhysicsStep() {
  Vehicle* vehicle = Driven();
  if (vehicle == nullptr || !vehicle->IsRunning()) return;
  if (ReachedEnd() && loop_ && !route_.empty()) current_ = 0;

  // Skip waypoints already within reach (or gone), so one step never aims at a reached one.
  const SceneObject& self = Object();
  const Vector3 position = self.Position();
  SceneObject* target = nullptr;
  float distance = 0;
  for (std::size_t guard = 0; guard <= route_.size() && !ReachedEnd(); ++guard) {
    target = route_[current_].Get();
    if (target != nullptr) {
      Vector3 to = target->Position() - position;
      to.y = 0;
      distance = to.Length();
      if (distance > reach_radius_) break;
    }
    target = nullptr;
    Advance();
  }
  if (target == nullptr) {
    // Brake to a standstill, then let go: held at rest the brake pedal would reverse.
    vehicle->Throttle(0);
    vehicle->Steer(0);
    vehicle->Brake(vehicle->ForwardSpeed() > kStandstill ? 1.0f : 0.0f);
    return;
  }

  // Steer towards the waypoint, in proportion to its bearing, full lock beyond the lock angle.
  const Vector3 local = self.Rotation().Inverse() * (target->Position() - position);
  const float bearing = std::atan2(local.x, local.z);
  const float lock = vehicle->SteeringLock() * kDegToRad;
  vehicle->Steer(std::clamp(bearing / lock, -1.0f, 1.0f));

  // The wanted speed: cruise, less for a bearing the car cannot turn through at speed, and
  // slow enough on arrival to take the corner at the waypoint (or to stop at the last one).
  const float top = std::min(cruise_speed_kmh_, vehicle->TopSpeed()) / kKmhPerMetrePerSecond;
  const float absBearing = std::abs(bearing);
  float wanted = top;
  if (absBearing > 1e-3f) {
    const float radius = distance / (2 * std::sin(std::min(absBearing, kPi / 2)));
    wanted = std::min(wanted, std::sqrt(vehicle->LateralGrip() * radius));
  }
  if (absBearing > kPi / 2) wanted = std::min(wanted, kCornerSpeedFloor);
  // Still turning onto the way (out of a corner, say): the tighter circle is taken at the
  // speed of a corner of that angle, or the car runs wide of the street.
  wanted = std::min(wanted, std::max(kCornerSpeedFloor, top * (1 - absBearing / kPi)));

  const bool last = current_ + 1 >= static_cast<int>(route_.size()) && !loop_;
  float cornerSpeed = 0;
  if (!last) {
    const SceneObject* next = route_[(current_ + 1) % route_.size()].Get();
    if (next != nullptr) {
      const float turn =
          HorizontalAngle(target->Position() - position, next->Position() - target->Position());
      cornerSpeed = std::max(kCornerSpeedFloor, top * (1 - turn / kPi));
    } else {
      cornerSpeed = top;
    }
  }
  const float room = std::max(0.0f, distance - reach_radius_);
  const float braking = kPlannedBraking * vehicle->BrakingDeceleration();
  const float arrival = std::sqrt(cornerSpeed * cornerSpeed + 2 * braking * room);
  const bool slowingDown = arrival < wanted;
  wanted = std::min(wanted, arrival);
  wanted = std::max(wanted, std::min(top, kCornerSpeedFloor * 0.5f));

  const float speed = vehicle->ForwardSpeed();
  if (speed < wanted) {
    vehicle->Throttle(std::clamp((wanted - speed) / kThrottleBand, 0.0f, 1.0f));
    vehicle->Brake(0);
  } else {
    // Slowing down for what lies ahead, the brake gives the planned deceleration and the band
    // only mends the error: by the band alone the car fell behind the plan and came into the
    // corner far too fast, and out of it wide, across the sidewalk.
    const float base = slowingDown ? kPlannedBraking : -0.25f;
    vehicle->Throttle(0);
    vehicle->Brake(std::clamp((speed - wanted) / kBrakeBand + base, 0.0f, 1.0f));
  }
}

}  // namespace police
