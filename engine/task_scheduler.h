#pragma once
// Owns every running timed task and every scheduled call of one world.
//
// Tasks live in slots. A task has at most one pending wait; the slot remembers its sequence
// number and the suspended coroutine, and a wait entry is just (deadline, sequence | slot), so
// an entry whose sequence no longer matches its slot (the task ended or moved on) is skipped.
// A task that is ended while it runs (it deactivated its own object, say) is destroyed once it
// next suspends. Game-time and real-time waits sit in binary heaps ordered by (deadline,
// sequence); a wait whose sequence is not below the frame's first is held back to the next
// frame.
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

  // Step 1 of the frame: waits registered from here on belong to this frame.
  void BeginFrame() { frame_first_sequence_ = next_sequence_; }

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
  static constexpr int kSlotBits = 24;
  static constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;

  struct Slot {
    Task::Handle root;
    std::coroutine_handle<> suspended;  // where the task waits (an awaited inner task, say)
    const Behaviour* owner = nullptr;
    std::uint64_t wait_sequence = 0;
    std::uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool end_requested = false;
  };
  struct Wait {
    double deadline;
    std::uint64_t key;  // sequence << kSlotBits | slot
    std::uint64_t Sequence() const { return key >> kSlotBits; }
    std::uint32_t SlotIndex() const { return static_cast<std::uint32_t>(key & kSlotMask); }
  };
  __extension__ typedef unsigned __int128 Rank128;
  struct Later {
    // One 128-bit comparison of (deadline, key) keeps the heap's sift loop free of branches on
    // ties; clock readings are never negative, so their bit patterns order like their values.
    static Rank128 Rank(const Wait& w) {
      std::uint64_t bits;
      static_assert(sizeof bits == sizeof w.deadline);
      __builtin_memcpy(&bits, &w.deadline, sizeof bits);
      return static_cast<Rank128>(bits) << 64 | w.key;
    }
    bool operator()(const Wait& a, const Wait& b) const { return Rank(a) > Rank(b); }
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

  bool Current(const Wait& w) const { return w.Sequence() >= frame_first_sequence_; }
  bool Registrable(Task::Handle h) const;
  Wait MakeWait(Task::Handle h, double deadline);
  void Resume(const Wait& wait);
  void Run(std::uint32_t slot, std::coroutine_handle<> h);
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
  // While the heaps are being drained, new timed waits collect here; they cannot be due before
  // the next frame anyway.
  std::vector<Wait> deferred_game_;
  std::vector<Wait> deferred_real_;
  bool draining_ = false;
  std::vector<Wait> next_frame_;
  std::vector<Wait> end_of_frame_;
  std::vector<ConditionWait> conditions_;
  std::vector<Call> calls_;
  std::uint64_t next_order_ = 0;
  std::uint64_t next_sequence_ = 1;
  std::uint64_t frame_first_sequence_ = 0;
};

}  // namespace police
