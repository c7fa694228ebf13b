#pragma once
// Timeline players: a sequence of timed steps (calls of named operations, objects shown or
// hidden) counted on the game clock from the moment the player starts running. Enabling the
// player starts the sequence from 0; disabling it stops the sequence where it is. Steps run
// after OnEveryFrame, so a step at time 0 runs in the frame the player was enabled.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_stepping_slot.h"
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/operations.h"

namespace police {

class SceneObject;

enum class TimelineAction { Call, Activate, Deactivate };

struct TimelineStep {
  double time = 0.0;  // seconds from the start of the sequence
  TimelineAction action = TimelineAction::Call;
  BoundCall call;              // for Call
  Handle<SceneObject> object;  // for Activate and Deactivate
};

// What the player does when the sequence reaches its duration.
enum class TimelineEnd {
  Hold,  // stays at the end, enabled, until it is enabled again
  Stop,  // disables itself
  Loop,  // starts again from 0
};

class TimelinePlayer : public Behaviour {
 public:
  static constexpr std::string_view kRestart = "Restart";

  // Configuration (the scene's). A step at a negative or non-finite time is refused with a log
  // line. Steps at the same time run in the order they were added.
  bool AddStep(TimelineStep step);
  bool AddCall(double time, Behaviour& target, std::string operation, Argument argument = {});
  bool AddActivation(double time, SceneObject& object);
  bool AddDeactivation(double time, SceneObject& object);
  const std::vector<TimelineStep>& Steps() const { return steps_; }

  // The sequence's length in seconds; until one is set it ends with its last step. A negative
  // or non-finite duration is refused with a log line. Steps after the duration never run.
  void Duration(double seconds);
  double Duration() const;
  void EndAction(TimelineEnd end) { end_ = end; }
  TimelineEnd EndAction() const { return end_; }

  // Seconds into the sequence.
  double Time() const { return time_; }
  // Running and not yet at its end.
  bool IsPlaying() const { return IsRunning() && !finished_; }
  bool Finished() const { return finished_; }

  // Starts the sequence again from 0 (it must be running to advance).
  void Restart();

  const OperationTable& Operations() const override;

  void OnEnabling() override;
  void OnDisabling() override;

  // Called by the engine once per frame while running, with the game clock.
  void Advance(double now);

 private:
  friend class AnimationSystem;

  bool RunDueSteps(double upTo);
  void Refuse(const std::string& why) const;

  std::vector<TimelineStep> steps_;  // sorted by time
  double duration_ = -1.0;           // negative: the last step's time
  TimelineEnd end_ = TimelineEnd::Hold;
  double time_ = 0.0;
  std::size_t next_step_ = 0;
  double last_clock_ = 0.0;
  unsigned serial_ = 0;  // changes at every restart, so a step can tell it is stale
  bool finished_ = false;
  SteppingSlot slot_;
};

}  // namespace police
