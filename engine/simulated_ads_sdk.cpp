#include "engine/simulated_ads_sdk.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <queue>

#include "platform/game_time.h"

namespace police {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr const char* kNoNetwork = "Network is unreachable.";
constexpr const char* kNotShowable = "The ad has already been shown or was destroyed.";
}  // namespace

const char* FormatName(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::Interstitial:
      return "interstitial";
    case FullScreenFormat::Rewarded:
      return "rewarded";
    case FullScreenFormat::RewardedInterstitial:
      return "rewarded-interstitial";
    case FullScreenFormat::AppOpen:
      return "app-open";
  }
  return "?";
}

struct SimulatedAdsSdk::Core {
  using Command = std::function<void(Core&)>;
  struct Due {
    double at;
    std::uint64_t seq;
    std::function<void()> fire;
    bool operator>(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
  };

  explicit Core(Delivery d) : delivery(d) {}

  // Queues a command for the SDK thread.
  void Post(Command command) {
    std::lock_guard lock(m);
    inbox.push_back(std::move(command));
    cv.notify_all();
  }
  // SDK thread only: fire `what` at real time `at`.
  void At(double at, std::function<void()> what) {
    agenda.push(Due{at, next_seq++, std::move(what)});
  }

  AdUnitScript ScriptFor(const std::string& unit) const {
    if (auto it = scripts.find(unit); it != scripts.end()) return it->second;
    if (unit == AdsSdk::kTestBannerId || unit == AdsSdk::kTestRewardedId) return AdUnitScript{};
    return default_script;
  }

  void Run();

  const Delivery delivery;
  mutable std::mutex m;
  std::condition_variable cv;
  // Guarded by m.
  std::vector<Command> inbox;
  double tick_time = 0;
  std::uint64_t ticks_requested = 0;
  std::uint64_t ticks_done = 0;
  double next_due = kNever;
  bool working = false;
  bool stop = false;
  std::map<std::string, AdUnitScript> scripts;
  AdUnitScript default_script;
  std::vector<AdLoadRecord> loads;
  std::vector<AdShowRecord> shows;
  std::map<std::string, int> shown_by_format;
  int failed_loads = 0;
  std::function<void(AppState)> app_state_handler;
  // Not guarded: an ad freed on any thread, maybe under the lock, takes its show off the screen.
  std::atomic<int> full_screen_up = 0;
  // Guarded by m, but for the flags, which an ad freed under the lock clears without it.
  struct Showing {
    FullScreenAdView view;
    std::shared_ptr<std::atomic<bool>> up;
  };
  std::vector<Showing> showing;
  bool initialised = false;
  bool pause_during_ads = false;
  // SDK thread only.
  std::priority_queue<Due, std::vector<Due>, std::greater<>> agenda;
  std::uint64_t next_seq = 0;
};

void SimulatedAdsSdk::Core::Run() {
  std::unique_lock lock(m);
  for (;;) {
    if (delivery == Delivery::Lockstep) {
      cv.wait(lock, [&] { return stop || ticks_requested > ticks_done; });
    } else {
      cv.wait(lock, [&] { return stop || !inbox.empty(); });
    }
    if (stop) return;
    working = true;
    const double until = delivery == Delivery::Lockstep ? tick_time + kClockTolerance : kNever;
    for (;;) {
      if (!inbox.empty()) {
        std::vector<Command> batch;
        batch.swap(inbox);
        lock.unlock();
        for (Command& command : batch) command(*this);
        lock.lock();
        continue;
      }
      if (!agenda.empty() && agenda.top().at <= until) {
        std::function<void()> fire = agenda.top().fire;
        agenda.pop();
        lock.unlock();
        fire();
        if (delivery == Delivery::FreeRunning) std::this_thread::yield();
        lock.lock();
        continue;
      }
      break;
    }
    next_due = agenda.empty() ? kNever : agenda.top().at;
    ticks_done = ticks_requested;
    working = false;
    cv.notify_all();
  }
}

namespace {

using Core = SimulatedAdsSdk::Core;

class SimulatedFullScreenAd final : public FullScreenAd,
                                    public std::enable_shared_from_this<SimulatedFullScreenAd> {
 public:
  SimulatedFullScreenAd(std::shared_ptr<Core> core, const GameTime& time, FullScreenFormat format,
                        std::string unit)
      : core_(std::move(core)), time_(time), format_(format), unit_(std::move(unit)) {}
  // An ad freed while on screen (the SDK gone with its schedule) is no longer up. Nothing else
  // can reach the ad here, so its flag is read without the lock.
  ~SimulatedFullScreenAd() override {
    if (on_screen_) --core_->full_screen_up;
    up_->store(false);
  }

  FullScreenFormat Format() const override { return format_; }
  const std::string& AdUnitId() const override { return unit_; }
  bool CanShowAd() const override {
    std::lock_guard lock(core_->m);
    return state_ == State::Ready;
  }
  void Events(FullScreenAdEvents events) override {
    std::lock_guard lock(core_->m);
    events_ = std::move(events);
  }
  void Destroy() override {
    std::lock_guard lock(core_->m);
    state_ = State::Destroyed;
  }

  void Show(std::function<void(const AdReward&)> earned) override {
    const double now = time_.RealNow();
    bool showable;
    auto script = std::make_shared<AdUnitScript>();
    {
      std::lock_guard lock(core_->m);
      core_->shows.push_back({FormatName(format_), unit_});
      showable = state_ == State::Ready;
      if (showable) state_ = State::Shown;
      *script = core_->ScriptFor(unit_);
    }
    if (script->show.empty()) script->show = SimulatedAdsSdk::UsualShow(format_);
    double closesAt = std::numeric_limits<double>::infinity();
    for (const ShowStep& step : script->show)
      if (step.event == AdEvent::Closed) closesAt = std::min(closesAt, now + step.after);
    {
      std::lock_guard lock(core_->m);
      closes_at_ = closesAt;
    }
    auto self = shared_from_this();
    core_->Post([self, showable, now, script, earned = std::move(earned)](Core& core) {
      if (!showable) {
        core.At(now, [self] { self->FailedToShow(kNotShowable); });
        return;
      }
      for (const ShowStep& step : script->show)
        core.At(now + step.after,
                [self, script, event = step.event, earned] { self->Fire(event, *script, earned); });
    });
  }

 private:
  enum class State { Ready, Shown, Destroyed };

  void FailedToShow(const std::string& message) {
    std::function<void(const AdError&)> handler;
    {
      std::lock_guard lock(core_->m);
      handler = events_.failedToShow;
    }
    if (handler) handler(AdError{message});
  }

  void Fire(AdEvent event, const AdUnitScript& script,
            const std::function<void(const AdReward&)>& earned) {
    FullScreenAdEvents events;
    {
      std::lock_guard lock(core_->m);
      events = events_;
      if (event == AdEvent::Opened && !on_screen_) {
        on_screen_ = true;
        ++core_->full_screen_up;
        ++core_->shown_by_format[FormatName(format_)];
        up_->store(true);
        core_->showing.push_back({{FormatName(format_), unit_, closes_at_}, up_});
      }
      // Closing ends the show, and so does failing after it opened.
      if ((event == AdEvent::Closed || event == AdEvent::FailedToShow) && on_screen_) {
        on_screen_ = false;
        --core_->full_screen_up;
        up_->store(false);
        std::erase_if(core_->showing, [](const Core::Showing& s) { return !s.up->load(); });
      }
    }
    switch (event) {
      case AdEvent::Opened:
        if (events.opened) events.opened();
        break;
      case AdEvent::Impression:
        if (events.impression) events.impression();
        break;
      case AdEvent::Click:
        if (events.click) events.click();
        break;
      case AdEvent::Paid:
        if (events.paid) events.paid(script.paid);
        break;
      case AdEvent::Earned:
        if (earned) earned(script.reward);
        break;
      case AdEvent::Closed:
        if (events.closed) events.closed();
        break;
      case AdEvent::FailedToShow:
        if (events.failedToShow) events.failedToShow(AdError{script.showError});
        break;
    }
  }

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

}  // namespace

class SimulatedBanner final : public BannerAdView,
                              public std::enable_shared_from_this<SimulatedBanner> {
 public:
  SimulatedBanner(std::shared_ptr<Core> core, World& world, std::string unit, BannerSize size)
      : core_(std::move(core)), world_(world), unit_(std::move(unit)), size_(size) {}

  const std::string& AdUnitId() const override { return unit_; }
  void Events(BannerEvents events) override {
    std::lock_guard lock(core_->m);
    events_ = std::move(events);
  }

  void Load(const AdRequest& request) override {
    const double now = world_.Time().RealNow();
    AdUnitScript script;
    std::uint64_t generation;
    std::function<void(const AdError&)> failed;
    {
      std::lock_guard lock(core_->m);
      if (destroyed_) return;
      core_->loads.push_back({"banner", unit_, request, size_});
      script = core_->ScriptFor(unit_);
      generation = ++generation_;
      failed = events_.failedToLoad;
    }
    if (world_.App().Reachability() == NetworkReachability::NotReachable) {
      {
        std::lock_guard lock(core_->m);
        ++core_->failed_loads;
      }
      if (failed) failed(AdError{kNoNetwork});
      return;
    }
    auto self = shared_from_this();
    core_->Post([self, now, generation, script = std::move(script)](Core& core) {
      const double loadedAt = now + script.latency;
      core.At(loadedAt, [self, generation, script, loadedAt, &core] {
        if (!self->Finish(generation, script)) return;
        // What follows a load: the first impression and its paid event, unless scripted.
        const std::vector<ShowStep> after =
            script.show.empty()
                ? std::vector<ShowStep>{{0, AdEvent::Impression}, {0, AdEvent::Paid}}
                : script.show;
        for (const ShowStep& step : after)
          core.At(loadedAt + step.after,
                  [self, event = step.event, script] { self->Fire(event, script); });
      });
    });
  }

  void Show() override {
    std::lock_guard lock(core_->m);
    if (loaded_ && hidden_ && !destroyed_) ++core_->shown_by_format["banner"];
    hidden_ = false;
  }
  void Hide() override {
    std::lock_guard lock(core_->m);
    hidden_ = true;
  }
  void Destroy() override {
    std::lock_guard lock(core_->m);
    destroyed_ = true;
  }

  bool OnScreen() const {
    std::lock_guard lock(core_->m);
    return loaded_ && !hidden_ && !destroyed_;
  }

 private:
  // The load's result; false when the view was destroyed or loaded again meanwhile, or no ad came.
  bool Finish(std::uint64_t generation, const AdUnitScript& script) {
    BannerEvents events;
    bool wasOnScreen = false;
    {
      std::lock_guard lock(core_->m);
      if (destroyed_ || generation != generation_) return false;
      if (script.fill == AdUnitScript::Fill::Ad) {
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

  void Fire(AdEvent event, const AdUnitScript& script) {
    BannerEvents events;
    {
      std::lock_guard lock(core_->m);
      if (destroyed_) return;
      events = events_;
    }
    switch (event) {
      case AdEvent::Impression:
        if (events.impression) events.impression();
        break;
      case AdEvent::Click:
        if (events.click) events.click();
        break;
      case AdEvent::Paid:
        if (events.paid) events.paid(script.paid);
        break;
      case AdEvent::Opened:
        if (events.opened) events.opened();
        break;
      case AdEvent::Closed:
        if (events.closed) events.closed();
        break;
      case AdEvent::Earned:
      case AdEvent::FailedToShow:
        break;
    }
  }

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

SimulatedAdsSdk::SimulatedAdsSdk(World& world, Delivery delivery)
    : world_(world), core_(std::make_shared<Core>(delivery)) {
  thread_ = std::thread([core = core_] { core->Run(); });
}

SimulatedAdsSdk::~SimulatedAdsSdk() {
  world_.RemoveSystem(*this);
  {
    std::lock_guard lock(core_->m);
    core_->stop = true;
    core_->cv.notify_all();
  }
  thread_.join();
  // What is still scheduled holds the ads and banners it reports on, and they hold the core.
  std::vector<Core::Command> inbox;
  std::function<void(AppState)> handler;
  {
    std::lock_guard lock(core_->m);
    inbox.swap(core_->inbox);
    handler.swap(core_->app_state_handler);
  }
  core_->agenda = {};
}

std::vector<ShowStep> SimulatedAdsSdk::UsualShow(FullScreenFormat format, double seconds) {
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
  if (core_->inbox.empty() && core_->next_due > realNow + kClockTolerance) return;
  core_->tick_time = realNow;
  ++core_->ticks_requested;
  core_->cv.notify_all();
  core_->cv.wait(lock, [&] { return core_->ticks_done == core_->ticks_requested; });
}

void SimulatedAdsSdk::Drain() {
  std::unique_lock lock(core_->m);
  if (core_->delivery != Delivery::FreeRunning) return;
  core_->cv.wait(lock, [&] { return core_->inbox.empty() && !core_->working; });
}

void SimulatedAdsSdk::DeliverInput() { Tick(world_.Time().RealNow()); }

void SimulatedAdsSdk::Initialize(std::function<void()> completed) {
  const double now = world_.Time().RealNow();
  core_->Post([now, completed = std::move(completed)](Core& core) {
    core.At(now, [&core, completed] {
      {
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
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<BannerAdView> SimulatedAdsSdk::CreateBanner(std::string adUnitId, BannerSize size,
                                                            int /*x*/, int /*y*/) {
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
  std::weak_ptr<Core> weakCore = core_;
  core_->Post([=, unit = std::move(adUnitId), &time](Core& core) {
    core.At(now + script.latency, [=, &core, &time] {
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
