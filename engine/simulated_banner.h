#pragma once
// A banner view of the ads SDK stand-in. Each load answers after the unit's latency, and only
// the latest load of a live view counts: one made before it, or any after a destroy, is dropped.
// A filled load puts the view on screen, then fires the script's events (by default its first
// impression and paid event).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/simulated_ads_core.h"

namespace police {

class SimulatedBanner final : public BannerAdView,
                              public std::enable_shared_from_this<SimulatedBanner> {
 public:
  using Core = SimulatedAdsSdk::Core;

  SimulatedBanner(std::shared_ptr<Core> core, World& world, std::string unit, BannerSize size)
      : core_(std::move(core)), world_(world), unit_(std::move(unit)), size_(size) {}

  const std::string& AdUnitId() const override { return unit_; }
  void Events(BannerEvents events) override;
  void Load(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;

  bool OnScreen() const;

 private:
  bool Finish(std::uint64_t generation, const AdUnitScript& script);
  void Fire(AdEvent event, const AdUnitScript& script);

  std::shared_ptr<Core> core_;
  World& world_;
  const std::string unit_;
  const BannerSize size_;
  // Guarded by the core's mutex.
  BannerEvents events_;
  std::uint64_t generation_ = 0;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

}  // namespace police
