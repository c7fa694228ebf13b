/*
 * Turns the game's calls into commands for the SDK thread, which puts their outcomes on a timed
 * agenda and fires them as they fall due. Calls read the real clock on the caller's side, so due
 * times do not depend on when the thread picks a command up. In lockstep, Tick hands the thread
 * one frame's time and blocks until it is done. Scripts, records and flags sit in the shared core
 * behind its mutex, which is released before game callbacks are called so that they can call back
 * in.
 */
#include "engine/simulated_ads_sdk.h"

#include "engine/simulated_ads_core.h"
#include "engine/simulated_banner.h"
#include "engine/simulated_full_screen_ad.h"
#include "platform/game_time.h"

namespace police {

SimulatedAdsSdk::SimulatedAdsSdk(World& world, Delivery delivery)
    : world_(world), core_(std::make_shared<Core>(delivery)) {
  thread_ = std::thread([core = core_] { core->Run(); });
}

SimulatedAdsSdk::~SimulatedAdsSdk() {
  // Leaves the world before the thread stops; a lockstep Tick after that would wait for an answer
  // that never comes.
  world_.RemoveSystem(*this);
  {
    std::lock_guard lock(core_->m);
    core_->stop = true;
    core_->cv.notify_all();
  }
  thread_.join();
  // What is still scheduled holds the ads and banners it reports on, and they hold the core.
  std::vector<Core::Command> inbox;
  // Swapped out under the lock but destroyed after it is released, so destructors of captured
  // objects do not run while the mutex is held.
  std::function<void(AppState)> handler;
  {
    std::lock_guard lock(core_->m);
    inbox.swap(core_->inbox);
    handler.swap(core_->app_state_handler);
  }
  // The agenda belongs to the SDK thread and has no lock; touching it here relies on the join
  // above.
  core_->agenda = {};
}

std::vector<ShowStep> SimulatedAdsSdk::UsualShow(FullScreenFormat format, double seconds) {
  // Order matters where times are equal: a rewarded show of 5 seconds has Earned and Closed both
  // at 5, with Earned listed first.
  std::vector<ShowStep> steps{{0, AdEvent::Opened}, {0, AdEvent::Impression}, {0, AdEvent::Paid}};
  if (format == FullScreenFormat::Rewarded || format == FullScreenFormat::RewardedInterstitial)
    steps.push_back({seconds, AdEvent::Earned});
  steps.push_back({seconds, AdEvent::Closed});
  return steps;
}

void SimulatedAdsSdk::Script(const std::string& adUnitId, AdUnitScript script) {
  std::lock_guard lock(core_->m);
  core_->scripts[adUnitId] = std::move(script);
}

void SimulatedAdsSdk::DefaultScript(AdUnitScript script) {
  std::lock_guard lock(core_->m);
  core_->default_script = std::move(script);
}

void SimulatedAdsSdk::SendAppState(AppState state) {
  const double now = world_.Time().RealNow();
  core_->Post([now, state](Core& core) {
    core.At(now, [&core, state] {
      // The handler is looked up when the event fires, so one registered in the meantime gets it.
      // It is copied and called without the lock, as it may itself call OnAppStateChanged, which
      // takes the same mutex.
      std::function<void(AppState)> handler;
      {
        std::lock_guard lock(core.m);
        handler = core.app_state_handler;
      }
      if (handler) handler(state);
    });
  });
}

std::vector<AdLoadRecord> SimulatedAdsSdk::Loads() const {
  std::lock_guard lock(core_->m);
  return core_->loads;
}

std::size_t SimulatedAdsSdk::ShowCount() const {
  std::lock_guard lock(core_->m);
  return core_->shows.size();
}

std::vector<AdShowRecord> SimulatedAdsSdk::Shows() const {
  std::lock_guard lock(core_->m);
  return core_->shows;
}

std::map<std::string, int> SimulatedAdsSdk::ShownByFormat() const {
  std::lock_guard lock(core_->m);
  return core_->shown_by_format;
}

int SimulatedAdsSdk::FailedLoads() const {
  std::lock_guard lock(core_->m);
  return core_->failed_loads;
}

bool SimulatedAdsSdk::FullScreenAdOnScreen() const { return FullScreenAdsOnScreen() > 0; }

int SimulatedAdsSdk::FullScreenAdsOnScreen() const { return core_->full_screen_up; }

std::vector<FullScreenAdView> SimulatedAdsSdk::FullScreenAdsShowing() const {
  std::lock_guard lock(core_->m);
  auto& showing = core_->showing;
  // An ad going off screen just clears its flag; its entry is dropped here, at the next query.
  std::erase_if(showing, [](const Core::Showing& s) { return !s.up->load(); });
  std::vector<FullScreenAdView> out;
  for (const Core::Showing& s : showing) out.push_back(s.view);
  return out;
}

bool SimulatedAdsSdk::Initialised() const {
  std::lock_guard lock(core_->m);
  return core_->initialised;
}

bool SimulatedAdsSdk::PausesAppDuringFullScreenAds() const {
  std::lock_guard lock(core_->m);
  return core_->pause_during_ads;
}

void SimulatedAdsSdk::Tick(double realNow) {
  std::unique_lock lock(core_->m);
  if (core_->delivery != Delivery::Lockstep) return;
  // Skips the hand-over when there is nothing to do. A load called at 10.0 with latency 1.0 wakes
  // the thread once to schedule it, which sets next_due to 11.0; frames before that return here
  // unless something new is queued.
  if (core_->inbox.empty() && core_->next_due > realNow + kClockTolerance) return;
  core_->tick_time = realNow;
  ++core_->ticks_requested;
  core_->cv.notify_all();
  core_->cv.wait(lock, [&] { return core_->ticks_done == core_->ticks_requested; });
}

void SimulatedAdsSdk::Drain() {
  std::unique_lock lock(core_->m);
  if (core_->delivery != Delivery::FreeRunning) return;
  // An empty inbox is not enough: the thread empties it before running the batch, and working
  // stays set until the agenda is finished too.
  core_->cv.wait(lock, [&] { return core_->inbox.empty() && !core_->working; });
}

void SimulatedAdsSdk::DeliverInput() { Tick(world_.Time().RealNow()); }

void SimulatedAdsSdk::Initialize(std::function<void()> completed) {
  const double now = world_.Time().RealNow();
  core_->Post([now, completed = std::move(completed)](Core& core) {
    core.At(now, [&core, completed] {
      {
        // Set before the callback, so that Initialised already answers true inside it.
        std::lock_guard lock(core.m);
        core.initialised = true;
      }
      if (completed) completed();
    });
  });
}

void SimulatedAdsSdk::PauseAppDuringFullScreenAds(bool pause) {
  std::lock_guard lock(core_->m);
  core_->pause_during_ads = pause;
}

std::shared_ptr<BannerAdView> SimulatedAdsSdk::CreateBanner(std::string adUnitId, BannerSize size,
                                                            BannerPosition /*position*/) {
  auto banner = std::make_shared<SimulatedBanner>(core_, world_, std::move(adUnitId), size);
  // Held weakly, so this list keeps no banner alive; BannersOnScreen passes over those already
  // freed.
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<BannerAdView> SimulatedAdsSdk::CreateBanner(std::string adUnitId, BannerSize size,
                                                            int /*x*/, int /*y*/) {
  // The coordinates have no effect; the banner is made as for the other overload.
  return CreateBanner(std::move(adUnitId), size, BannerPosition::Top);
}

std::vector<std::string> SimulatedAdsSdk::BannersOnScreen() const {
  std::vector<std::string> out;
  for (const auto& weak : banners_)
    if (auto banner = weak.lock(); banner && banner->OnScreen()) out.push_back(banner->AdUnitId());
  return out;
}

void SimulatedAdsSdk::Load(FullScreenFormat format, std::string adUnitId, const AdRequest& request,
                           FullScreenLoaded loaded) {
  const double now = world_.Time().RealNow();
  AdUnitScript script;
  {
    std::lock_guard lock(core_->m);
    core_->loads.push_back({FormatName(format), adUnitId, request, {}});
    // Copied at the request, so a script set while this load is pending does not change its
    // result.
    script = core_->ScriptFor(adUnitId);
  }
  if (world_.App().Reachability() == NetworkReachability::NotReachable) {
    {
      std::lock_guard lock(core_->m);
      ++core_->failed_loads;
    }
    if (loaded) loaded(nullptr, AdError{kNoNetwork});
    return;
  }
  const GameTime& time = world_.Time();
  // Weak because the command and its agenda entry are stored in the core itself; a strong pointer
  // there would be a cycle.
  std::weak_ptr<Core> weakCore = core_;
  core_->Post([=, unit = std::move(adUnitId), &time](Core& core) {
    core.At(now + script.latency, [=, &core, &time] {
      // Counted before the check for a callback, so a failed load without one still shows up in
      // FailedLoads.
      if (script.fill != AdUnitScript::Fill::Ad) {
        std::lock_guard lock(core.m);
        ++core.failed_loads;
      }
      if (!loaded) return;
      switch (script.fill) {
        case AdUnitScript::Fill::Ad:
          if (auto strong = weakCore.lock())
            loaded(std::make_shared<SimulatedFullScreenAd>(strong, time, format, unit),
                   std::nullopt);
          break;
        case AdUnitScript::Fill::Error:
          loaded(nullptr, AdError{script.errorMessage});
          break;
        case AdUnitScript::Fill::NoAd:
          // No fill is reported as neither ad nor error, so a callback must test the ad and not
          // rely on an error being present.
          loaded(nullptr, std::nullopt);
          break;
      }
    });
  });
}

void SimulatedAdsSdk::LoadAppOpen(std::string adUnitId, ScreenOrientation /*orientation*/,
                                  const AdRequest& request, FullScreenLoaded loaded) {
  Load(FullScreenFormat::AppOpen, std::move(adUnitId), request, std::move(loaded));
}

void SimulatedAdsSdk::OnAppStateChanged(std::function<void(AppState)> handler) {
  std::lock_guard lock(core_->m);
  core_->app_state_handler = std::move(handler);
}

}  // namespace police
