#pragma once
// Animation state machines. A machine holds named states, each playing a clip of a set length
// (looping or not) with events at times in the clip, and bool parameters that move it from one
// state to another. It advances on the game clock after OnEveryFrame (nothing moves at time
// scale 0) and only while it is running: a disabled machine holds where it is.
//
// Enabling a machine starts it afresh: its entry state from time 0 and every bool parameter
// back to its configured default, so an object that is shown again replays its animation.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_stepping_slot.h"
#include "platform/behaviour.h"
#include "platform/operations.h"

namespace police {

// Calls made when the clip reaches `time` seconds; a negative time means the clip's end. An
// event fires once per play of the state, and once per pass of a looping clip.
struct AnimationEvent {
  double time = -1.0;
  EventList calls;
};

// Leaves the state for `to` when the bool parameter `parameter` reads `value`. With an empty
// parameter it is taken once the clip has played to its end (each pass, for a looping clip).
struct AnimationTransition {
  std::string to;
  std::string parameter;
  bool value = true;
};

struct AnimationState {
  std::string name;
  double length = 0.0;  // seconds of the clip
  bool looping = false;
  std::vector<AnimationEvent> events;
  std::vector<AnimationTransition> transitions;
};

class AnimationStateMachine : public Behaviour {
 public:
  static constexpr std::string_view kPlayState = "PlayState";
  static constexpr std::string_view kRaiseBool = "RaiseBool";
  static constexpr std::string_view kLowerBool = "LowerBool";

  // Configuration (the scene's). A state is refused, with a log line, when its name is empty or
  // taken, its length is negative or not finite, a looping clip has no length, or an event time
  // is not finite. The first state added is the entry state unless EntryState names another.
  // Parameters named by transitions are declared with a default of false.
  bool AddState(AnimationState state);
  void AddBoolParameter(const std::string& name, bool defaultValue = false);
  void EntryState(const std::string& name);
  bool HasState(std::string_view name) const;
  const std::vector<AnimationState>& States() const { return states_; }

  // Bool parameters. Setting one that was never declared is refused with a log line; reading
  // one reads false.
  void BoolParameter(const std::string& name, bool value);
  bool BoolParameter(std::string_view name) const;
  void RaiseBool(std::string name) { BoolParameter(name, true); }
  void LowerBool(std::string name) { BoolParameter(name, false); }

  // Starts a state from time 0; an unknown name is refused with a log line.
  void PlayState(std::string name);

  // The state playing now (empty before any state is configured).
  const std::string& CurrentState() const;
  bool IsInState(std::string_view name) const { return CurrentState() == name; }
  // Seconds into the current pass of the clip.
  double StateTime() const { return time_; }
  // Passes of the clip played: 0 at the start, 1 at the end of a one-shot clip; for a looping
  // clip the whole part counts the completed loops.
  double NormalisedTime() const;
  // A one-shot clip that has reached its end.
  bool ClipFinished() const;

  const OperationTable& Operations() const override;

  void OnEnabling() override;
  void OnDisabling() override;

  // Called by the engine once per frame while running, with the game clock.
  void Advance(double now);

 private:
  friend class AnimationSystem;

  struct Parameter {
    std::string name;
    bool value = false;
    bool default_value = false;
  };

  int FindState(std::string_view name) const;
  Parameter* FindParameter(std::string_view name);
  const Parameter* FindParameter(std::string_view name) const;
  void Enter(int state, double now);
  bool TakeTransition(bool clipEnded, double now);
  bool FireDueEvents(double upTo);
  bool StillPlaying(unsigned serial) const;
  void Refuse(const std::string& why) const;

  std::vector<AnimationState> states_;  // each state's events sorted by time
  std::vector<Parameter> parameters_;
  int entry_ = 0;
  int current_ = -1;
  double time_ = 0.0;
  int loops_ = 0;
  std::size_t next_event_ = 0;
  double last_clock_ = 0.0;
  unsigned serial_ = 0;  // changes whenever a state starts, so events can tell they are stale
  SteppingSlot slot_;
};

}  // namespace police
