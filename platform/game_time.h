#pragma once
// The clocks a frame reads. Game time is scaled by the time scale (and stops at 0); real time
// is not. Both are sampled once per frame.
#include <cstdint>

namespace police {

class GameTime {
 public:
  double TimeScale() const { return time_scale_; }
  void TimeScale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
  // The game time of this frame; during a physics step, the physics-step time.
  double FrameTime() const { return in_physics_step_ ? physics_step_ : frame_time_; }
  double RealFrameTime() const { return real_frame_time_; }
  double PhysicsStepTime() const { return physics_step_; }
  void PhysicsStepTime(double step) { physics_step_ = step > 0 ? step : physics_step_; }
  // Game seconds since start-up (the game clock).
  double Now() const { return game_clock_; }
  // Real seconds since start-up.
  double RealNow() const { return real_clock_; }
  std::uint64_t FrameCount() const { return frame_count_; }
  bool InPhysicsStep() const { return in_physics_step_; }

 private:
  friend class World;
  double time_scale_ = 1.0;
  double frame_time_ = 0.0;
  double real_frame_time_ = 0.0;
  double physics_step_ = 0.02;
  double game_clock_ = 0.0;
  double real_clock_ = 0.0;
  std::uint64_t frame_count_ = 0;
  bool in_physics_step_ = false;
};

// A wait is due when its clock has reached the deadline, allowing for this much rounding in
// the sum of frame times.
inline constexpr double kClockTolerance = 1e-6;

}  // namespace police
