#pragma once
// Driving off the streets, the way a player plays the open-ground missions: straight at a point,
// along a line (pushing whatever lies on it), and backing up. Each runs real frames with the
// pedals and the steering of the current vehicle and returns whether it got there in time.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/runner.h"
#include "platform/scene_object.h"
#include "platform/vehicle.h"
#include "tests/support/test_driver.h"

namespace police::testing {

class OpenGroundDriver {
 public:
  OpenGroundDriver(Runner& runner, TestDriver& driver) : runner_(runner), driver_(driver) {}

  // Drives at `point` until within `within` metres (slowing for the arrival when `arrive`).
  bool DriveOver(Vector3 point, float kmh, float within = 2.0f, bool arrive = false,
                 double maxSeconds = 40) {
    const bool got = runner_.RunUntil(
        [&] {
          Vehicle* v = driver_.Current();
          if (v == nullptr) return false;
          const float left = Flat(point - v->Object().Position()).Length();
          if (left < within) return true;
          Steer(*v, point, arrive ? std::min(kmh, 6.0f + left * 2.0f) : kmh);
          return false;
        },
        maxSeconds);
    return got;
  }

  // Follows the line from `from` to `to`, steering at a point a little ahead on it, until the
  // car has passed `to` or `done` holds.
  bool FollowLine(Vector3 from, Vector3 to, float kmh, const std::function<bool()>& done = {},
                  double maxSeconds = 40) {
    const Vector3 way = Flat(to - from);
    const float length = way.Length();
    const Vector3 unit = way / length;
    const bool got = runner_.RunUntil(
        [&] {
          if (done && done()) return true;
          Vehicle* v = driver_.Current();
          if (v == nullptr) return false;
          const float along = Dot(Flat(v->Object().Position() - from), unit);
          if (along >= length) return true;
          Steer(*v, from + unit * std::min(along + 6.0f, length + 6.0f), kmh);
          return false;
        },
        maxSeconds);
    return got;
  }

  // Backs straight up by `metres`, then stands.
  bool Reverse(float metres, double maxSeconds = 20) {
    Vehicle* car = driver_.Current();
    if (car == nullptr || !driver_.Stop()) return false;
    const Vector3 start = car->Object().Position();
    const bool got = runner_.RunUntil(
        [&] {
          car->Steer(0);
          car->Throttle(0);
          car->Brake(car->Speed() < 12 ? 1.0f : 0.0f);
          return Flat(car->Object().Position() - start).Length() >= metres;
        },
        maxSeconds);
    car->Brake(0);
    const bool stood = runner_.RunUntil(
        [&] {
          car->Throttle(car->ForwardSpeed() < -0.3f ? 1.0f : 0.0f);
          return car->ForwardSpeed() >= -0.3f;
        },
        5);
    car->Throttle(0);
    return got && stood;
  }

  bool Stop() { return driver_.Stop(); }

  static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

 private:
  static void Steer(Vehicle& v, Vector3 towards, float targetKmh) {
    const Vector3 to = Flat(towards - v.Object().Position()).Normalized();
    const Vector3 forward = Flat(v.Object().Forward()).Normalized();
    const float angle = std::atan2(Cross(forward, to).y, Dot(forward, to));
    v.Steer(std::clamp(angle * 2.0f, -1.0f, 1.0f));
    const float wanted = std::abs(angle) > 0.6f ? std::min(targetKmh, 15.0f) : targetKmh;
    if (v.Speed() < wanted) {
      v.Throttle(1);
      v.Brake(0);
    } else {
      v.Throttle(0);
      v.Brake(v.Speed() > wanted + 5 ? 1.0f : 0.0f);
    }
  }

  Runner& runner_;
  TestDriver& driver_;
};

}  // namespace police::testing
