/*
 * Plays a scripted ad load on a banner. Load notes the request under a fresh generation number,
 * and a posted task schedules Finish, which settles the result and schedules the script's events
 * through Fire. Handlers are copied under the core's lock and called after its release, so they
 * can call the banner themselves.
 */
#include "engine/simulated_banner.h"

#include "platform/game_time.h"

namespace police {

void SimulatedBanner::Events(BannerEvents events) {
  std::lock_guard lock(core_->m);
  events_ = std::move(events);
}

void SimulatedBanner::Load(const AdRequest& request) {
  const double now = world_.Time().RealNow();
  AdUnitScript script;
  std::uint64_t generation;
  std::function<void(const AdError&)> failed;
  {
    std::lock_guard lock(core_->m);
    if (destroyed_) return;
    core_->loads.push_back({"banner", unit_, request, size_});
    script = core_->ScriptFor(unit_);
    // Raised before the network check, so even an offline load outdates a pending one: after loads
    // 1 and 2, Finish for 1 finds 2 here and returns false.
    generation = ++generation_;
    failed = events_.failedToLoad;
  }
  if (world_.App().Reachability() == NetworkReachability::NotReachable) {
    {
      std::lock_guard lock(core_->m);
      ++core_->failed_loads;
    }
    // Being offline is reported before Load returns, without waiting for the script's latency.
    if (failed) failed(AdError{kNoNetwork});
    return;
  }
  auto self = shared_from_this();
  core_->Post([self, now, generation, script = std::move(script)](Core& core) {
    const double loadedAt = now + script.latency;
    // Latency counts from the call to Load, not from when the task runs: called at 10 with latency
    // 0.5, it is due at 10.5.
    core.At(loadedAt, [self, generation, script, loadedAt, &core] {
      if (!self->Finish(generation, script)) return;
      // What follows a load: the first impression and its paid event, unless scripted.
      const std::vector<ShowStep> after =
          script.show.empty() ? std::vector<ShowStep>{{0, AdEvent::Impression}, {0, AdEvent::Paid}}
                              : script.show;
      for (const ShowStep& step : after)
        core.At(loadedAt + step.after,
                [self, event = step.event, script] { self->Fire(event, script); });
    });
  });
}

void SimulatedBanner::Show() {
  std::lock_guard lock(core_->m);
  // Only a loaded banner coming out of hiding counts, so a repeated Show adds nothing. Before the
  // first fill, the count is left to Finish.
  if (loaded_ && hidden_ && !destroyed_) ++core_->shown_by_format["banner"];
  hidden_ = false;
}

void SimulatedBanner::Hide() {
  std::lock_guard lock(core_->m);
  hidden_ = true;
}

void SimulatedBanner::Destroy() {
  std::lock_guard lock(core_->m);
  destroyed_ = true;
}

bool SimulatedBanner::OnScreen() const {
  std::lock_guard lock(core_->m);
  return loaded_ && !hidden_ && !destroyed_;
}

// The load's result; false when the view was destroyed or loaded again meanwhile, or no ad came.
bool SimulatedBanner::Finish(std::uint64_t generation, const AdUnitScript& script) {
  BannerEvents events;
  bool wasOnScreen = false;
  {
    std::lock_guard lock(core_->m);
    if (destroyed_ || generation != generation_) return false;
    if (script.fill == AdUnitScript::Fill::Ad) {
      // Refilling a banner already in view is not a new showing. Without a fill, loaded_ keeps its
      // value, so an earlier ad stays up.
      wasOnScreen = loaded_ && !hidden_;
      loaded_ = true;
      hidden_ = false;
    } else {
      ++core_->failed_loads;
    }
    events = events_;
  }
  if (script.fill != AdUnitScript::Fill::Ad) {
    if (events.failedToLoad) events.failedToLoad(AdError{script.errorMessage});
    return false;
  }
  if (events.loaded) events.loaded();
  // It came on screen unless the loaded callback hid it again at once.
  std::lock_guard lock(core_->m);
  if (!wasOnScreen && loaded_ && !hidden_ && !destroyed_) ++core_->shown_by_format["banner"];
  return true;
}

void SimulatedBanner::Fire(AdEvent event, const AdUnitScript& script) {
  BannerEvents events;
  {
    std::lock_guard lock(core_->m);
    if (destroyed_) return;
    events = events_;
  }
  FireSharedEvent(event, events, script);  // a banner neither earns nor fails to show
}

}  // namespace police
