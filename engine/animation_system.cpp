#include "engine/animation_system.h"

#include "platform/animation.h"
#include "platform/path_agent.h"
#include "platform/timeline.h"

namespace police {

template <class T>
void AnimationSystem::RunningList<T>::Add(T& item, SteppingSlot& slot) {
  if (slot.Listed()) return;
  slot.index = static_cast<std::int32_t>(items_.size());
  items_.push_back({&item, &slot});
}

template <class T>
void AnimationSystem::RunningList<T>::Remove(SteppingSlot& slot) {
  if (!slot.Listed()) return;
  items_[static_cast<std::size_t>(slot.index)] = {nullptr, nullptr};
  slot.index = -1;
  ++holes_;
}

template <class T>
template <class F>
void AnimationSystem::RunningList<T>::Step(F&& step) {
  // Components started by this pass's calls are appended; they wait for the next frame.
  const std::size_t count = items_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (T* item = items_[i].item) step(*item);
  Sweep();
}

template <class T>
void AnimationSystem::RunningList<T>::Sweep() {
  if (holes_ == 0 || holes_ * 4 < items_.size()) return;
  std::size_t kept = 0;
  for (const Entry& e : items_) {
    if (e.item == nullptr) continue;
    e.slot->index = static_cast<std::int32_t>(kept);
    items_[kept++] = e;
  }
  items_.resize(kept);
  holes_ = 0;
}

template <class T>
void AnimationSystem::RunningList<T>::Release() {
  for (const Entry& e : items_)
    if (e.slot) e.slot->index = -1;
  items_.clear();
  holes_ = 0;
}

AnimationSystem::~AnimationSystem() {
  // Components that outlive the system must not think they are still listed.
  machines_.Release();
  timelines_.Release();
  agents_.Release();
  world_.RemoveSystem(*this);
}

void AnimationSystem::Start(AnimationStateMachine& machine) {
  machines_.Add(machine, machine.slot_);
}
void AnimationSystem::Stop(AnimationStateMachine& machine) { machines_.Remove(machine.slot_); }
void AnimationSystem::Start(TimelinePlayer& player) { timelines_.Add(player, player.slot_); }
void AnimationSystem::Stop(TimelinePlayer& player) { timelines_.Remove(player.slot_); }
void AnimationSystem::Start(PathAgent& agent) { agents_.Add(agent, agent.slot_); }
void AnimationSystem::Stop(PathAgent& agent) { agents_.Remove(agent.slot_); }

void AnimationSystem::AfterEveryFrame() {
  // A paused game holds every clip, sequence and walk where it is; the time owed is counted
  // on the game clock, which is stopped too.
  if (world_.Time().TimeScale() <= 0) return;
  if (!adopted_) {
    // Components that started running before this system was added join it now.
    adopted_ = true;
    for (auto* m : world_.FindAll<AnimationStateMachine>())
      if (m->IsRunning()) Start(*m);
    for (auto* t : world_.FindAll<TimelinePlayer>())
      if (t->IsRunning()) Start(*t);
    for (auto* a : world_.FindAll<PathAgent>())
      if (a->IsRunning()) Start(*a);
  }
  const double now = world_.Time().Now();
  machines_.Step([now](AnimationStateMachine& m) { m.Advance(now); });
  timelines_.Step([now](TimelinePlayer& t) { t.Advance(now); });
  agents_.Step([now](PathAgent& a) { a.Move(now); });
}

}  // namespace police
