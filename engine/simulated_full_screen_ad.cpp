/*
 * Runs one scripted show of a full-screen ad. Show uses up the ad, works out its closing time and
 * posts a task that schedules a Fire for each step, or FailedToShow if the ad was not ready. Fire
 * keeps the core's count, its list of showing ads and the flag up_ in step, then calls the
 * handlers with the lock released.
 */
#include "engine/simulated_full_screen_ad.h"

#include <algorithm>
#include <limits>

#include "platform/game_time.h"

namespace police {

// An ad freed while on screen (the SDK gone with its schedule) is no longer up. Nothing else can
// reach the ad here, so its flag is read without the lock.
SimulatedFullScreenAd::~SimulatedFullScreenAd() {
  if (on_screen_) --core_->full_screen_up;
  // The core's showing entry shares this flag and can outlive the ad; false lets the next ad that
  // closes sweep it out.
  up_->store(false);
}

bool SimulatedFullScreenAd::CanShowAd() const {
  std::lock_guard lock(core_->m);
  return state_ == State::Ready;
}

void SimulatedFullScreenAd::Events(FullScreenAdEvents events) {
  std::lock_guard lock(core_->m);
  events_ = std::move(events);
}

void SimulatedFullScreenAd::Destroy() {
  std::lock_guard lock(core_->m);
  // This only bars a later Show. Steps already scheduled still fire, so an open ad still leaves
  // the core's count when its Closed step comes.
  state_ = State::Destroyed;
}

void SimulatedFullScreenAd::Show(std::function<void(const AdReward&)> earned) {
  const double now = time_.RealNow();
  bool showable;
  auto script = std::make_shared<AdUnitScript>();
  {
    std::lock_guard lock(core_->m);
    core_->shows.push_back({FormatName(format_), unit_});
    showable = state_ == State::Ready;
    // Checked and changed under one lock, so two calls at once cannot both show the ad.
    if (showable) state_ = State::Shown;
    *script = core_->ScriptFor(unit_);
  }
  if (script->show.empty()) script->show = SimulatedAdsSdk::UsualShow(format_);
  // The earliest Closed step wins: shown at 10 with closes after 5 and 8, it closes at 15. With no
  // such step it stays infinite.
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

void SimulatedFullScreenAd::FailedToShow(const std::string& message) {
  std::function<void(const AdError&)> handler;
  {
    std::lock_guard lock(core_->m);
    handler = events_.failedToShow;
  }
  if (handler) handler(AdError{message});
}

void SimulatedFullScreenAd::Fire(AdEvent event, const AdUnitScript& script,
                                 const std::function<void(const AdReward&)>& earned) {
  FullScreenAdEvents events;
  {
    std::lock_guard lock(core_->m);
    events = events_;
    // A second Opened while the ad is up must not count it twice.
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
      // The sweep finds this ad by its flag, so up_ has to be false first.
      std::erase_if(core_->showing, [](const Core::Showing& s) { return !s.up->load(); });
    }
  }
  if (FireSharedEvent(event, events, script)) return;
  if (event == AdEvent::Earned) {
    if (earned) earned(script.reward);
  } else if (event == AdEvent::FailedToShow) {
    if (events.failedToShow) events.failedToShow(AdError{script.showError});
  }
}

}  // namespace police
