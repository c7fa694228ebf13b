#pragma once
// Path-finding agents walk their object to a destination over the ground.
//
// The city has no obstacles an agent must go round, so the path is the straight line to the
// destination: each frame, after OnEveryFrame, the agent moves over the ground plane at its
// speed on the game clock, keeping its own height, turns to face where it goes, and stops on
// the destination (or at its stopping distance). An agent is a kinematic mover, so its
// colliders set off trigger volumes as it walks. An agent that stops running forgets its
// destination: shown again, it stands until it is given a new one.
#include <string>

#include "platform/animation_stepping_slot.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace police {

class PathAgent : public KinematicMover {
 public:
  // How far short of its stopping point an agent counts as arrived (metres).
  static constexpr float kArrivalTolerance = 0.01f;

  // Sets where to walk to (a world position; its height is ignored). A point that is not
  // finite is refused with a log line and the agent keeps its course.
  void Destination(Vector3 point);
  Vector3 Destination() const { return destination_; }
  bool HasDestination() const { return has_destination_; }
  // Forgets the destination; the agent stands where it is.
  void ClearDestination() { has_destination_ = false; }

  // Metres per second; 0 holds the agent where it is, keeping its destination. Negative or
  // non-finite values are refused with a log line.
  void Speed(float metresPerSecond);
  float Speed() const { return speed_; }
  // Degrees per second of turning towards the way it goes; 0 turns at once. Negative or
  // non-finite values are refused with a log line.
  void AngularSpeed(float degreesPerSecond);
  float AngularSpeed() const { return angular_speed_; }
  // Stops this far short of the destination (metres). Negative or non-finite values are
  // refused with a log line.
  void StoppingDistance(float metres);
  float StoppingDistance() const { return stopping_distance_; }

  // Horizontal distance left to the destination; 0 without one.
  float RemainingDistance() const;
  // Has a destination and is within its stopping distance of it.
  bool HasArrived() const;

  void OnEnabling() override;
  void OnDisabling() override;

  // Called by the engine once per frame while running, with the game clock.
  void Move(double now);

 private:
  friend class AnimationSystem;

  void Refuse(const std::string& why) const;
  void TurnTowards(Vector3 direction, float seconds);

  Vector3 destination_;
  bool has_destination_ = false;
  float speed_ = 3.5f;
  float angular_speed_ = 0.0f;
  float stopping_distance_ = 0.0f;
  double last_clock_ = 0.0;
  SteppingSlot slot_;
};

}  // namespace police
