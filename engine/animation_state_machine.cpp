/*
 * Steps named clips through time, calling the events each clip passes and changing state when a
 * bool parameter matches or a clip ends. States and parameters are set up first; enabling then
 * restores the parameters, enters the entry state and starts the machine with the AnimationSystem,
 * if the world has one. Advance takes a clock reading and moves the current clip on by the time
 * since the last one. Enter rewinds the clip and changes a serial number, by which code that has
 * just called an event notices that its clip was replaced.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation_system.h"
#include "platform/animation.h"
#include "platform/game_time.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

namespace {
// A very short looping clip must not turn one long frame into an endless run of events.
constexpr int kMaxLoopsPerFrame = 64;

// A time before 0 or past the end means the clip's end: with length 2, both -1 and 5 give 2, while
// 0.5 stays.
double EventTime(const AnimationEvent& e, double length) {
  return e.time < 0 || e.time > length ? length : e.time;
}
}  // namespace

const OperationTable& AnimationStateMachine::Operations() const {
  static const OperationTable table{{Bind<&AnimationStateMachine::PlayState>(kPlayState),
                                     Bind<&AnimationStateMachine::RaiseBool>(kRaiseBool),
                                     Bind<&AnimationStateMachine::LowerBool>(kLowerBool)},
                                    &Behaviour::Operations()};
  return table;
}

void AnimationStateMachine::Refuse(const std::string& why) const {
  if (!IsAlive()) return;
  GetWorld().GetLog().Error("Animation state machine on \"" + Object().Name() + "\": " + why);
}

// Everything is checked before anything is stored, so a refused state leaves the machine as it
// was.
bool AnimationStateMachine::AddState(AnimationState state) {
  if (state.name.empty()) {
    Refuse("a state needs a name");
    return false;
  }
  if (FindState(state.name) >= 0) {
    Refuse("state \"" + state.name + "\" is already defined");
    return false;
  }
  if (!std::isfinite(state.length) || state.length < 0) {
    Refuse("state \"" + state.name + "\" has an invalid clip length");
    return false;
  }
  // Advance takes the length off the time at each loop, which would get nowhere with a length of
  // 0.
  if (state.looping && state.length <= 0) {
    Refuse("looping state \"" + state.name + "\" needs a clip length above 0");
    return false;
  }
  for (const AnimationEvent& e : state.events) {
    if (!std::isfinite(e.time)) {
      Refuse("state \"" + state.name + "\" has an event at an invalid time");
      return false;
    }
  }
  // A parameter that only a transition names starts as false; a later AddBoolParameter can still
  // change its default. An empty name marks a transition taken at the clip's end.
  for (const AnimationTransition& t : state.transitions)
    if (!t.parameter.empty() && FindParameter(t.parameter) == nullptr)
      parameters_.push_back({t.parameter, false, false});
  const double length = state.length;
  // FireDueEvents stops at the first event not yet due, so the events must be in time order. The
  // stable sort keeps events of equal time in the order given.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [length](const AnimationEvent& a, const AnimationEvent& b) {
                     return EventTime(a, length) < EventTime(b, length);
                   });
  states_.push_back(std::move(state));
  // The first state of a machine that is already running starts playing now.
  if (current_ < 0) Enter(entry_, IsRunning() ? GetWorld().Time().Now() : last_clock_);
  return true;
}

void AnimationStateMachine::AddBoolParameter(const std::string& name, bool defaultValue) {
  if (Parameter* p = FindParameter(name)) {
    p->default_value = defaultValue;
    p->value = defaultValue;
    return;
  }
  parameters_.push_back({name, defaultValue, defaultValue});
}

void AnimationStateMachine::EntryState(const std::string& name) {
  const int index = FindState(name);
  if (index < 0) {
    Refuse("no state \"" + name + "\" to enter by");
    return;
  }
  // A running machine keeps its current state and uses the new entry when it is next enabled.
  entry_ = index;
  if (!IsRunning()) current_ = entry_;
}

bool AnimationStateMachine::HasState(std::string_view name) const { return FindState(name) >= 0; }

void AnimationStateMachine::BoolParameter(const std::string& name, bool value) {
  Parameter* p = FindParameter(name);
  if (p == nullptr) {
    Refuse("no bool parameter \"" + name + "\"");
    return;
  }
  p->value = value;
}

bool AnimationStateMachine::BoolParameter(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  return p != nullptr && p->value;
}

void AnimationStateMachine::PlayState(std::string name) {
  const int index = FindState(name);
  if (index < 0) {
    Refuse("no state \"" + name + "\" to play");
    return;
  }
  // Unlike a transition, this restarts the state even if it is already the current one.
  Enter(index, IsAlive() && IsRunning() ? GetWorld().Time().Now() : last_clock_);
}

const std::string& AnimationStateMachine::CurrentState() const {
  static const std::string none;
  return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : none;
}

double AnimationStateMachine::NormalisedTime() const {
  if (current_ < 0) return 0.0;
  const AnimationState& s = states_[static_cast<std::size_t>(current_)];
  if (s.length <= 0) return 1.0;
  // Whole loops plus the fraction of the current one: two loops and 0.5 s into a 2 s clip give
  // 2.25.
  return loops_ + time_ / s.length;
}

bool AnimationStateMachine::ClipFinished() const {
  if (current_ < 0) return false;
  const AnimationState& s = states_[static_cast<std::size_t>(current_)];
  return !s.looping && time_ + kClockTolerance >= s.length;
}

void AnimationStateMachine::OnEnabling() {
  // Values set while the machine was disabled are lost here, before the entry state begins.
  for (Parameter& p : parameters_) p.value = p.default_value;
  if (!states_.empty()) Enter(entry_, GetWorld().Time().Now());
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Start(*this);
}

void AnimationStateMachine::OnDisabling() {
  if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) system->Stop(*this);
}

int AnimationStateMachine::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimationStateMachine::Parameter* AnimationStateMachine::FindParameter(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const AnimationStateMachine::Parameter* AnimationStateMachine::FindParameter(
    std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

void AnimationStateMachine::Enter(int state, double now) {
  current_ = state;
  time_ = 0.0;
  loops_ = 0;
  next_event_ = 0;
  last_clock_ = now;
  // Entering the same state again also changes the serial, so a restart is not mistaken for the
  // old clip playing on.
  ++serial_;
}

bool AnimationStateMachine::StillPlaying(unsigned serial) const {
  return IsAlive() && serial == serial_;
}

// The first transition that is due and leads to another known state wins, so their order is their
// priority. Parameters are not reset when one is taken.
bool AnimationStateMachine::TakeTransition(bool clipEnded, double now) {
  const AnimationState& s = states_[static_cast<std::size_t>(current_)];
  for (const AnimationTransition& t : s.transitions) {
    const bool due = t.parameter.empty() ? clipEnded : BoolParameter(t.parameter) == t.value;
    if (!due) continue;
    const int to = FindState(t.to);
    // A state does not restart itself while its condition holds.
    if (to < 0 || to == current_) continue;
    Enter(to, now);
    return true;
  }
  return false;
}

// Returns false once a call has replaced the clip or destroyed the machine; the caller must then
// leave the state alone.
bool AnimationStateMachine::FireDueEvents(double upTo) {
  const unsigned serial = serial_;
  const std::size_t state = static_cast<std::size_t>(current_);
  while (next_event_ < states_[state].events.size()) {
    const AnimationState& s = states_[state];
    if (EventTime(s.events[next_event_], s.length) > upTo + kClockTolerance) break;
    // The calls may replace this state, stop the machine or destroy it; copy what they need.
    // Events the clip has reached all fire, even when one of them stops the machine, unless
    // the clip itself was replaced or the machine destroyed.
    const EventList calls = s.events[next_event_].calls;
    // Moved on before the call: if the call enters a state, the index is reset to 0, and a later
    // increment would skip that state's first event.
    ++next_event_;
    calls.Invoke();
    if (!StillPlaying(serial)) return false;
  }
  return true;
}

void AnimationStateMachine::Advance(double now) {
  if (current_ < 0 || !IsRunning()) return;
  // A clock that went backwards counts as no time passed.
  const double step = std::max(0.0, now - last_clock_);
  last_clock_ = now;

  // A parameter set since the last frame switches the state before any clip moves on.
  if (TakeTransition(false, now)) {
    // The new state's events at time 0 fire in this frame; its clip starts moving with the next
    // one.
    FireDueEvents(0.0);
    return;
  }

  const double length = states_[static_cast<std::size_t>(current_)].length;
  bool ended = false;
  if (!states_[static_cast<std::size_t>(current_)].looping) {
    // Time stops at the end, where the clip still counts as ended in later frames, so a transition
    // can be taken long after.
    time_ = std::min(time_ + step, length);
    if (!FireDueEvents(time_) || !IsRunning()) return;
    ended = time_ + kClockTolerance >= length;
  } else {
    time_ += step;
    for (int pass = 1;; ++pass) {
      // Each pass fires what is left of one loop. With length 1, a time of 2.3 takes three passes:
      // two up to the end, then one up to 0.3, with two loops counted.
      if (!FireDueEvents(std::min(time_, length)) || !IsRunning()) return;
      if (time_ + kClockTolerance < length) break;
      ended = true;
      // The tolerance can end a loop slightly early, which would otherwise leave a negative time.
      time_ = std::max(0.0, time_ - length);
      ++loops_;
      next_event_ = 0;
      if (pass >= kMaxLoopsPerFrame) {
        // The remaining whole loops are dropped, uncounted and without their events, but the
        // position within the clip is kept.
        time_ = std::fmod(time_, length);
        break;
      }
    }
  }
  // The clip's own due events have fired by now. The next clip starts at 0; time left over is not
  // carried into it.
  if (ended && TakeTransition(true, now)) FireDueEvents(0.0);
}

}  // namespace police
