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
  OpenGroundDriver(Runner& /*runner*/, TestDriver& driver) : driver_(driver) {}

  bool DriveOver(Vector3 point, float kmh, float within = 2.0f, double maxSeconds = 40) {
    return driver_.DriveOver(point, kmh, within, maxSeconds);
  }
  bool FollowLine(Vector3 from, Vector3 to, float kmh, const std::function<bool()>& done = {},
                  double maxSeconds = 40) {
    return driver_.FollowLine(from, to, kmh, done, maxSeconds);
  }
  bool Reverse(float metres, double maxSeconds = 20) { return driver_.Reverse(metres, maxSeconds); }
  bool Stop() { return driver_.Stop(); }

  static Vector3 Flat(Vector3 v) { return PlayerControls::Flat(v); }

 private:
  TestDriver& driver_;
};

}  // namespace police::testing
