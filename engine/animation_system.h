#pragma once
// Steps what moves on its own after OnEveryFrame, in this order: animation state machines (and
// their events), timeline players (and their steps), path-finding agents. Components list
// themselves here while they run, so a frame costs nothing for those that are stopped.
//
// The calls made by events and steps may start, stop or destroy any component, this one
// included: a component that starts during a pass waits for the next frame, one that stops
// leaves a hole that is swept out after the pass. Components that started running before the
// system was added join it on its first frame. The system lives inside its world's lifetime:
// made after the world, destroyed before it.
#include <cstddef>
#include <vector>

#include "platform/animation_stepping_slot.h"
#include "platform/world.h"

namespace police {

class AnimationStateMachine;
class TimelinePlayer;
class PathAgent;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void AfterEveryFrame() override;

  void Start(AnimationStateMachine& machine);
  void Stop(AnimationStateMachine& machine);
  void Start(TimelinePlayer& player);
  void Stop(TimelinePlayer& player);
  void Start(PathAgent& agent);
  void Stop(PathAgent& agent);

  std::size_t RunningCount() const {
    return machines_.Count() + timelines_.Count() + agents_.Count();
  }

 private:
  template <class T>
  class RunningList {
   public:
    void Add(T& item, SteppingSlot& slot);
    void Remove(SteppingSlot& slot);
    template <class F>
    void Step(F&& step);
    void Release();
    std::size_t Count() const { return items_.size() - holes_; }

   private:
    struct Entry {
      T* item;
      SteppingSlot* slot;
    };
    void Sweep();
    std::vector<Entry> items_;  // in starting order; null where a component stopped
    std::size_t holes_ = 0;
  };

  World& world_;
  RunningList<AnimationStateMachine> machines_;
  RunningList<TimelinePlayer> timelines_;
  RunningList<PathAgent> agents_;
  bool adopted_ = false;
};

}  // namespace police
