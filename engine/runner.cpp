/*
 * Each step advances the world by one fixed frame time between the observer's two calls, then runs
 * the hook and, when paced, sleeps; the other run methods only decide how many steps to make.
 */
#include "engine/runner.h"

#include <chrono>
#include <thread>

namespace police {

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Runner::Step() {
  if (observer_) observer_->BeforeFrame(frame_time_);
  world_.StepFrame(frame_time_);
  if (observer_) observer_->AfterFrame();
  ++frames_;
  if (after_frame_) after_frame_();
  if (paced_) {
    if (paced_start_ < 0) paced_start_ = WallSeconds();
    // Measured from the start, not from the previous frame, so one late sleep does not delay all
    // later frames.
    const double due = paced_start_ + static_cast<double>(frames_) * frame_time_;
    const double wait = due - WallSeconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

void Runner::RunFrames(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames; ++i) Step();
}

bool Runner::RunUntil(const std::function<bool()>& condition, double maxRealSeconds) {
  const double end = world_.Time().RealNow() + maxRealSeconds;
  // The tolerance stops rounding in the summed clock from adding an extra frame.
  while (world_.Time().RealNow() + kClockTolerance < end) {
    Step();
    if (condition()) return true;
  }
  return condition();
}

void Runner::RunFor(double realSeconds) {
  // Rounds to the nearest frame: 0.99 s at 1/60 is 59.4, so 59 frames.
  const auto frames = static_cast<std::uint64_t>(realSeconds / frame_time_ + 0.5);
  RunFrames(frames);
}

}  // namespace police
