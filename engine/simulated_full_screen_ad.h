#pragma once
// A full-screen ad of the ads SDK stand-in: shown at most once, its show's events fired by the
// SDK thread at the script's offsets. While it is open it counts as on screen in the core, and
// it leaves the screen when it closes, fails after opening, or is freed.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/simulated_ads_core.h"

namespace police {

class GameTime;

class SimulatedFullScreenAd final : public FullScreenAd,
                                    public std::enable_shared_from_this<SimulatedFullScreenAd> {
 public:
  using Core = SimulatedAdsSdk::Core;

  SimulatedFullScreenAd(std::shared_ptr<Core> core, const GameTime& time, FullScreenFormat format,
                        std::string unit)
      : core_(std::move(core)), time_(time), format_(format), unit_(std::move(unit)) {}
  ~SimulatedFullScreenAd() override;

  FullScreenFormat Format() const override { return format_; }
  const std::string& AdUnitId() const override { return unit_; }
  bool CanShowAd() const override;
  void Events(FullScreenAdEvents events) override;
  void Destroy() override;
  void Show(std::function<void(const AdReward&)> earned) override;

 private:
  enum class State { Ready, Shown, Destroyed };

  void FailedToShow(const std::string& message);
  void Fire(AdEvent event, const AdUnitScript& script,
            const std::function<void(const AdReward&)>& earned);

  std::shared_ptr<Core> core_;
  const GameTime& time_;
  const FullScreenFormat format_;
  const std::string unit_;
  // Guarded by the core's mutex.
  State state_ = State::Ready;
  bool on_screen_ = false;
  double closes_at_ = 0;
  FullScreenAdEvents events_;
  const std::shared_ptr<std::atomic<bool>> up_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace police
