#pragma once
// The third-person character controller: walks its object over the ground by a move input (a
// direction on the ground plane and a run flag), turning it to face the way it walks. It moves
// in its physics steps and counts as a kinematic body for trigger volumes.
#include <string_view>

#include "platform/math.h"
#include "platform/physics.h"

namespace police {

class Character : public KinematicMover {
 public:
  Character() = default;
  Character(const Character& other) = default;

  // Direction in world x and z; longer than 1 is cut to 1, shorter walks slower. Held until
  // changed. NaN or infinite values are rejected with a log line.
  void Move(float x, float z, bool run = false);
  void Stop() { Move(0, 0); }
  float MoveX() const { return move_x_; }
  float MoveZ() const { return move_z_; }
  bool Running() const { return run_; }

  // Settings, in metres per second and degrees per second.
  float WalkSpeed() const { return walk_speed_; }
  void WalkSpeed(float metresPerSecond);
  float RunSpeed() const { return run_speed_; }
  void RunSpeed(float metresPerSecond);
  float TurnRate() const { return turn_rate_; }
  void TurnRate(float degreesPerSecond);

  void OnPhysicsStep() override;

 private:
  bool AcceptSetting(float value, std::string_view what) const;

  float move_x_ = 0;
  float move_z_ = 0;
  bool run_ = false;
  float walk_speed_ = 1.6f;
  float run_speed_ = 5.0f;
  float turn_rate_ = 720;
};

}  // namespace police
