/*
 * Runs coroutine tasks that belong to a Behaviour, along with delayed and repeating calls on one.
 * A co_await passes the coroutine's handle to one of the Wait functions, which files a Wait in a
 * heap or list. RunDue and RunEndOfFrame later take the due waits out and continue the tasks
 * through Resume and Run. A slot holds a task's frame and the sequence number of its latest wait.
 * Ended tasks leave their old waits behind in the lists, and these are dropped when the numbers no
 * longer match.
 */
#include "engine/task_scheduler.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace police {

// The waits hand themselves to the scheduler of the task's owner.
void GameSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitGame(h, seconds);
}
void RealSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitReal(h, seconds);
}
void NextFrame::await_suspend(Task::Handle h) const { h.promise().scheduler->WaitNextFrame(h); }
void EndOfFrame::await_suspend(Task::Handle h) const { h.promise().scheduler->WaitEndOfFrame(h); }
// The condition is moved into the scheduler, so an Until object can be awaited only once.
void Until::await_suspend(Task::Handle h) {
  h.promise().scheduler->WaitUntil(h, std::move(condition));
}

TaskScheduler::~TaskScheduler() { EndAll(); }

// The task runs at once, inside this call, up to its first wait, and may even finish and free its
// slot before Start returns. Slot, promise and by_owner_ entry are therefore all filled in before
// Run.
void TaskScheduler::Start(Behaviour& owner, Task task) {
  if (!task.Valid()) return;
  if (!owner.Object().IsActiveInHierarchy()) {
    log_.Info("Task not started: \"" + owner.Object().Name() + "\" is inactive");
    return;
  }
  std::uint32_t index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  // From here the slot owns the coroutine frame, and Free destroys it.
  slot.root = task.Release();
  slot.owner = &owner;
  slot.live = true;
  slot.end_requested = false;
  auto& promise = slot.root.promise();
  promise.scheduler = this;
  promise.slot = index;
  promise.generation = slot.generation;
  by_owner_[&owner].push_back(index);
  Run(index, slot.root);
}

void TaskScheduler::Resume(const Wait& wait) {
  const std::uint32_t index = wait.SlotIndex();
  const Slot& slot = slots_[index];
  // A stale wait stops here: its slot was freed, or has since taken a newer sequence number for
  // another wait or another task.
  if (!slot.live || slot.wait_sequence != wait.Sequence()) return;
  Run(index, slot.suspended);
}

void TaskScheduler::Run(std::uint32_t index, std::coroutine_handle<> h) {
  slots_[index].running = true;
  // Cleared before resuming, so a leftover wait cannot resume the task a second time; the next
  // co_await sets a new number.
  slots_[index].wait_sequence = 0;
  h.resume();
  Slot& slot = slots_[index];  // the vector may have grown while the task ran
  slot.running = false;
  if (slot.end_requested || slot.root.done()) Free(index);
}

// The slot is emptied and back on the free list before the frame is destroyed, since destructors
// may call into the scheduler again and reuse this slot or grow slots_. Only the local copy of
// root is used by then.
void TaskScheduler::Free(std::uint32_t index) {
  Slot& slot = slots_[index];
  Task::Handle root = slot.root;
  const Behaviour* owner = slot.owner;
  slot.root = nullptr;
  slot.suspended = nullptr;
  slot.wait_sequence = 0;
  slot.owner = nullptr;
  slot.live = false;
  slot.end_requested = false;
  ++slot.generation;
  free_slots_.push_back(index);
  if (auto it = by_owner_.find(owner); it != by_owner_.end()) {
    std::erase(it->second, index);
    if (it->second.empty()) by_owner_.erase(it);
  }
  // Destroying the frame runs the task's destructors, which may end other tasks.
  root.destroy();
}

void TaskScheduler::End(std::uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.live) return;
  if (slot.running) {
    // Still on the stack: stale its waits now, destroy it when it next suspends.
    ++slot.generation;
    slot.end_requested = true;
    return;
  }
  Free(index);
}

void TaskScheduler::EndTasksOf(const Behaviour& owner) {
  auto it = by_owner_.find(&owner);
  if (it == by_owner_.end()) return;
  // A copy, because Free erases from the owner's list and removes the map entry with the last
  // index.
  std::vector<std::uint32_t> owned = it->second;
  for (std::uint32_t index : owned) End(index);
}

void TaskScheduler::EndAll() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) End(i);
  calls_.clear();
}

int TaskScheduler::CountOf(const Behaviour& owner) const {
  auto it = by_owner_.find(&owner);
  if (it == by_owner_.end()) return 0;
  int n = 0;
  // Tasks told to end while still running keep their slot until they suspend, but no longer count.
  for (std::uint32_t index : it->second)
    if (!slots_[index].end_requested) ++n;
  return n;
}

// False once a running task has been ended, as End raised the slot's generation past the
// promise's. Its next wait is then not filed, and Run frees it when it suspends.
bool TaskScheduler::Registrable(Task::Handle h) const {
  const auto& p = h.promise();
  const Slot& slot = slots_[p.slot];
  return slot.live && slot.generation == p.generation;
}

// Makes this the slot's one valid wait. The index sits in the low kSlotBits and the sequence above
// it: sequence 5 in slot 3 gives 5 << kSlotBits | 3.
TaskScheduler::Wait TaskScheduler::MakeWait(Task::Handle h, double deadline) {
  const std::uint32_t index = h.promise().slot;
  Slot& slot = slots_[index];
  const std::uint64_t sequence = next_sequence_++;
  slot.wait_sequence = sequence;
  slot.suspended = h;
  return Wait{deadline, sequence << kSlotBits | index};
}

void TaskScheduler::WaitGame(Task::Handle h, double seconds) {
  if (!Registrable(h)) return;
  // While RunDue empties the heaps, new waits are set aside. A wait of 0 seconds would otherwise
  // be due again at once and keep RunHeap looping.
  if (draining_) {
    deferred_game_.push_back(MakeWait(h, time_.Now() + seconds));
    return;
  }
  game_heap_.push_back(MakeWait(h, time_.Now() + seconds));
  std::push_heap(game_heap_.begin(), game_heap_.end(), Later{});
}

void TaskScheduler::WaitReal(Task::Handle h, double seconds) {
  if (!Registrable(h)) return;
  if (draining_) {
    deferred_real_.push_back(MakeWait(h, time_.RealNow() + seconds));
    return;
  }
  real_heap_.push_back(MakeWait(h, time_.RealNow() + seconds));
  std::push_heap(real_heap_.begin(), real_heap_.end(), Later{});
}

void TaskScheduler::WaitNextFrame(Task::Handle h) {
  if (Registrable(h)) next_frame_.push_back(MakeWait(h, 0));
}

void TaskScheduler::WaitEndOfFrame(Task::Handle h) {
  if (Registrable(h)) end_of_frame_.push_back(MakeWait(h, 0));
}

void TaskScheduler::WaitUntil(Task::Handle h, std::function<bool()> condition) {
  if (Registrable(h)) conditions_.push_back({MakeWait(h, 0), std::move(condition)});
}

void TaskScheduler::RunHeap(std::vector<Wait>& heap, double now) {
  std::vector<Wait> held;
  while (!heap.empty() && heap.front().deadline <= now + kClockTolerance) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const Wait wait = heap.back();
    heap.pop_back();
    if (Current(wait)) {
      // Pushed back only after the loop; returned now, it would come straight to the front again.
      held.push_back(wait);
      continue;
    }
    Resume(wait);
  }
  for (const Wait& wait : held) {
    heap.push_back(wait);
    std::push_heap(heap.begin(), heap.end(), Later{});
  }
}

// The order within a frame is calls, game-time waits, real-time waits, next-frame waits, then
// conditions.
void TaskScheduler::RunDue() {
  RunCalls();
  draining_ = true;
  RunHeap(game_heap_, time_.Now());
  RunHeap(real_heap_, time_.RealNow());
  draining_ = false;
  for (const Wait& w : deferred_game_) {
    game_heap_.push_back(w);
    std::push_heap(game_heap_.begin(), game_heap_.end(), Later{});
  }
  for (const Wait& w : deferred_real_) {
    real_heap_.push_back(w);
    std::push_heap(real_heap_.begin(), real_heap_.end(), Later{});
  }
  deferred_game_.clear();
  deferred_real_.clear();

  if (!next_frame_.empty()) {
    std::vector<Wait> due;
    std::vector<Wait> kept;
    for (const Wait& w : next_frame_) (Current(w) ? kept : due).push_back(w);
    next_frame_.swap(kept);
    for (const Wait& w : due) Resume(w);
    // Waits made while these ran were appended to the (now swapped) list: keep them.
  }
  if (!conditions_.empty()) {
    std::vector<ConditionWait> pending;
    pending.swap(conditions_);
    std::vector<ConditionWait> kept;
    for (ConditionWait& c : pending) {
      const Slot& slot = slots_[c.wait.SlotIndex()];
      if (!slot.live || slot.wait_sequence != c.wait.Sequence()) continue;
      // The condition may itself end tasks, so Resume checks the wait again.
      if (!Current(c.wait) && c.condition()) {
        Resume(c.wait);
      } else {
        kept.push_back(std::move(c));
      }
    }
    // Conditions registered while the others ran come after the ones kept.
    for (ConditionWait& c : conditions_) kept.push_back(std::move(c));
    conditions_.swap(kept);
  }
}

void TaskScheduler::RunEndOfFrame() {
  std::vector<Wait> due;
  // Swapped out first, so a task that waits for the end of the frame again runs at the next call,
  // not in this loop.
  due.swap(end_of_frame_);
  for (const Wait& w : due) Resume(w);
}

// A negative period means a single call; zero repeats once per frame. Only the address of op is
// kept, so it must outlive the call.
void TaskScheduler::ScheduleCall(Behaviour& target, const Operation& op, double delay,
                                 double period) {
  calls_.push_back(Call{Handle<Behaviour>(target), &op, time_.Now() + delay, period, next_order_++,
                        time_.FrameCount()});
}

// Also clears out calls whose target no longer exists.
void TaskScheduler::CancelCalls(const Behaviour& target, std::string_view name) {
  std::erase_if(calls_, [&](const Call& c) {
    Behaviour* t = c.target.Get();
    return t == nullptr || (t == &target && c.op->name == name);
  });
}

void TaskScheduler::CancelAllCalls(const Behaviour& target) {
  std::erase_if(calls_, [&](const Call& c) {
    Behaviour* t = c.target.Get();
    return t == nullptr || t == &target;
  });
}

bool TaskScheduler::IsScheduled(const Behaviour& target, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.target.Get() == &target && c.op->name == name;
  });
}

void TaskScheduler::RunCalls() {
  if (calls_.empty()) return;
  const double now = time_.Now();
  const std::uint64_t frame = time_.FrameCount();
  std::vector<Call> due;
  for (const Call& c : calls_)
    if (c.frame < frame && c.deadline <= now + kClockTolerance) due.push_back(c);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
  });
  for (const Call& c : due) {
    // A call cancelled by an earlier one this frame is no longer in the list.
    auto it = std::find_if(calls_.begin(), calls_.end(),
                           [&](const Call& live) { return live.order == c.order; });
    if (it == calls_.end()) continue;
    Behaviour* target = it->target.Get();
    if (target == nullptr) {
      calls_.erase(it);
      continue;
    }
    if (it->period >= 0) {
      // Counted from the old deadline, not from now, so repeats don't drift: due at 2.0 with
      // period 0.5 and run at 2.3, the next is at 2.5. A late call catches up by one run per
      // frame.
      it->deadline += std::max(it->period, 0.0);
      it->order = next_order_++;
      it->frame = frame;
    } else {
      calls_.erase(it);
    }
    // Invoked last and through the copy in due, because the operation may add or cancel calls and
    // so invalidate the iterator.
    c.op->invoke(*target, {});
  }
}

}  // namespace police
