#pragma once
// Owns every running timed task and every scheduled call of one world.
//
// Tasks live in slots; a wait records (slot, generation), and ending a task bumps the
// generation, so a stale wait is skipped when it comes due instead of resuming a destroyed
// frame. A task that is ended while it runs (it deactivated its own object, say) is destroyed
// once it next suspends. Game-time and real-time waits sit in binary heaps ordered by
// (deadline, registration order); a wait registered during the frame being processed is held
// back to the next frame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_time.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/operations.h"
#include "platform/task.h"

namespace police {

class TaskScheduler {
 public:
  TaskScheduler(const GameTime& time, Log& log) : time_(time), log_(log) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  void Start(Behaviour& owner, Task task);
  void EndTasksOf(const Behaviour& owner);
  void EndAll();
  int CountOf(const Behaviour& owner) const;

  void WaitGame(Task::Handle h, double seconds);
  void WaitReal(Task::Handle h, double seconds);
  void WaitNextFrame(Task::Handle h);
  void WaitEndOfFrame(Task::Handle h);
  void WaitUntil(Task::Handle h, std::function<bool()> condition);

  void ScheduleCall(Behaviour& target, const Operation& op, double delay, double period);
  void CancelCalls(const Behaviour& target, std::string_view name);
  void CancelAllCalls(const Behaviour& target);
  bool IsScheduled(const Behaviour& target, std::string_view name) const;

  // Step 6 of the frame: due scheduled calls, then due tasks (game time, real time, next
  // frame, conditions).
  void RunDue();
  // Step 7: end-of-frame waits.
  void RunEndOfFrame();

 private:
  struct Slot {
    Task::Handle root;
    const Behaviour* owner = nullptr;
    std::uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool end_requested = false;
  };
  struct Wait {
    double deadline;
    std::uint64_t order;
    std::uint64_t frame;
    std::uint32_t slot;
    std::uint32_t generation;
    std::coroutine_handle<> handle;
  };
  struct Later {
    bool operator()(const Wait& a, const Wait& b) const {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
    }
  };
  struct ConditionWait {
    Wait wait;
    std::function<bool()> condition;
  };
  struct Call {
    Handle<Behaviour> target;
    const Operation* op;
    double deadline;
    double period;  // < 0: once
    std::uint64_t order;
    std::uint64_t frame;
  };

  bool Registrable(Task::Handle h) const;
  Wait MakeWait(Task::Handle h, double deadline);
  void Resume(const Wait& wait);
  void Free(std::uint32_t slot);
  void End(std::uint32_t slot);
  void RunHeap(std::vector<Wait>& heap, double now);
  void RunCalls();

  const GameTime& time_;
  Log& log_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::unordered_map<const Behaviour*, std::vector<std::uint32_t>> by_owner_;
  std::vector<Wait> game_heap_;
  std::vector<Wait> real_heap_;
  std::vector<Wait> next_frame_;
  std::vector<Wait> end_of_frame_;
  std::vector<ConditionWait> conditions_;
  std::vector<Call> calls_;
  std::uint64_t next_order_ = 0;
};

}  // namespace police
