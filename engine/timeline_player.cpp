/*
 * Plays a list of steps sorted by time: operations to invoke and objects to switch on or off.
 * Enabling rewinds the player and registers it with the world's AnimationSystem, if there is one;
 * each Advance adds the clock time that has passed, and RunDueSteps runs what has come due from
 * next_step_ on. A step can restart or stop the player that is running it, so serial_ and
 * IsRunning are checked again before looping or ending.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation_system.h"
#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/timeline.h"
#include "platform/world.h"

namespace police {

namespace {
// A very short looping sequence must not turn one long frame into an endless run of steps.
constexpr int kMaxLoopsPerFrame = 64;
}  // namespace

const OperationTable& TimelinePlayer::Operations() const {
  static const OperationTable table{{Bind<&TimelinePlayer::Restart>(kRestart)},
                                    &Behaviour::Operations()};
  return table;
}

void TimelinePlayer::Refuse(const std::string& why) const {
  GetWorld().GetLog().Error("Timeline player on \"" + Object().Name() + "\": " + why);
}

bool TimelinePlayer::AddStep(TimelineStep step) {
  if (!std::isfinite(step.time) || step.time < 0) {
    Refuse("a step needs a time of 0 or more");
    return false;
  }
  // upper_bound puts a new step after those with the same time, so equal times run in the order
  // they were added.
  auto at = std::upper_bound(steps_.begin(), steps_.end(), step.time,
                             [](double t, const TimelineStep& s) { return t < s.time; });
  // Taken before the insert moves things: with next_step_ at 2, an insert at index 1 makes it 3,
  // still the same pending step.
  const auto index = static_cast<std::size_t>(at - steps_.begin());
  steps_.insert(at, std::move(step));
  // A step added behind the sequence's position has already been passed.
  if (index < next_step_) ++next_step_;
  return true;
}

bool TimelinePlayer::AddCall(double time, Behaviour& target, std::string operation,
                             Argument argument) {
  TimelineStep step;
  step.time = time;
  step.action = TimelineAction::Call;
  step.call = {Handle<Behaviour>(target), std::move(operation), std::move(argument)};
  return AddStep(std::move(step));
}

bool TimelinePlayer::AddActivation(double time, SceneObject& object) {
  TimelineStep step;
  step.time = time;
  step.action = TimelineAction::Activate;
  step.object = Handle<SceneObject>(object);
  return AddStep(std::move(step));
}

bool TimelinePlayer::AddDeactivation(double time, SceneObject& object) {
  TimelineStep step;
  step.time = time;
  step.action = TimelineAction::Deactivate;
  step.object = Handle<SceneObject>(object);
  return AddStep(std::move(step));
}

void TimelinePlayer::Duration(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Refuse("the duration must be 0 or more seconds");
    return;
  }
  duration_ = seconds;
}

double TimelinePlayer::Duration() const {
  // A negative duration_ means none was set, so the last step's time ends the sequence.
  if (duration_ >= 0) return duration_;
  return steps_.empty() ? 0.0 : steps_.back().time;
}

void TimelinePlayer::Restart() {
  time_ = 0.0;
  next_step_ = 0;
  finished_ = false;
  last_clock_ = GetWorld().Time().Now();
  // Tells a RunDueSteps further up the call stack that its position was rewound.
  ++serial_;
}

void TimelinePlayer::OnEnabling() {
  Restart();
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Start(*this);
}

void TimelinePlayer::OnDisabling() {
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Stop(*this);
}

bool TimelinePlayer::RunDueSteps(double upTo) {
  const unsigned serial = serial_;
  while (next_step_ < steps_.size() && steps_[next_step_].time <= upTo + kClockTolerance) {
    // The step may restart, stop or destroy this player; copy what it needs first.
    const TimelineStep step = steps_[next_step_];
    ++next_step_;
    switch (step.action) {
      case TimelineAction::Call:
        if (Behaviour* target = step.call.target.Get())
          target->InvokeOperation(step.call.operation, step.call.argument);
        break;
      case TimelineAction::Activate:
        if (SceneObject* o = step.object.Get()) o->Activate();
        break;
      case TimelineAction::Deactivate:
        if (SceneObject* o = step.object.Get()) o->Deactivate();
        break;
    }
    // Steps of the same moment all run even if one stops the player, unless it was
    // restarted or destroyed.
    if (!IsAlive() || serial != serial_) return false;
  }
  return true;
}

void TimelinePlayer::Advance(double now) {
  if (!IsRunning() || finished_) return;
  const double step = std::max(0.0, now - last_clock_);
  last_clock_ = now;
  const double duration = Duration();
  time_ += step;
  for (int pass = 1;; ++pass) {
    // The time is capped at the duration, so a step placed later than a set duration is not
    // reached.
    if (!RunDueSteps(std::min(time_, duration)) || !IsRunning()) return;
    if (time_ + kClockTolerance < duration) return;
    // A zero duration ends here even when looping, which also keeps it out of the fmod below.
    if (end_ != TimelineEnd::Loop || duration <= 0) break;
    // The overshoot carries into the next pass: with a duration of 2, a time of 2.3 runs the steps
    // up to 2, then wraps to 0.3 and runs those.
    time_ = std::max(0.0, time_ - duration);
    next_step_ = 0;
    if (pass >= kMaxLoopsPerFrame) {
      // What is left of a very long frame shrinks to a position within one pass; the steps up to
      // it run on the next Advance.
      time_ = std::fmod(time_, duration);
      return;
    }
  }
  time_ = duration;
  finished_ = true;
  if (end_ == TimelineEnd::Stop) Enabled(false);
}

}  // namespace police
