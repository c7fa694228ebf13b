#pragma once
// Steps a world's frames. By default each frame advances a simulated real clock by a fixed
// frame time, so a run is deterministic and goes as fast as the machine allows; in real-time
// mode each frame also waits until that much wall time has passed, for watching.
#include <cstdint>
#include <functional>

#include "platform/world.h"

namespace police {

class Runner {
 public:
  static constexpr double kDefaultFrameTime = 1.0 / 60.0;

  explicit Runner(World& world, double frameTime = kDefaultFrameTime)
      : world_(world), frame_time_(frameTime) {}

  void RealTime(bool paced) { paced_ = paced; }
  // Sees each frame this runner steps just before and just after it (a recording keeps what
  // the frame took from outside and what it left).
  struct FrameObserver {
    virtual ~FrameObserver() = default;
    virtual void BeforeFrame(double realStep) = 0;
    virtual void AfterFrame() = 0;
  };
  void Observe(FrameObserver* observer) { observer_ = observer; }
  // Runs after each frame this runner steps, before the pacing wait (a window draws from here).
  void AfterEachFrame(std::function<void()> hook) { after_frame_ = std::move(hook); }
  double FrameTime() const { return frame_time_; }

  void Step();
  void RunFrames(std::uint64_t frames);
  // Runs until the condition holds after a frame, or `maxRealSeconds` of simulated real time
  // pass; true when the condition held.
  bool RunUntil(const std::function<bool()>& condition, double maxRealSeconds);
  void RunFor(double realSeconds);

  std::uint64_t Frames() const { return frames_; }

 private:
  World& world_;
  double frame_time_;
  bool paced_ = false;
  std::uint64_t frames_ = 0;
  double paced_start_ = -1;
  std::function<void()> after_frame_;
  FrameObserver* observer_ = nullptr;
};

}  // namespace police
