#pragma once
// Timed tasks: C++20 coroutines owned by the behaviour that starts them.
//
// A task is created suspended; Behaviour::StartTask runs its first step at once, inside the
// call. Every wait names its clock: GameSeconds (scaled, stops at time scale 0), RealSeconds,
// NextFrame, EndOfFrame or Until(condition). A wait made during frame N is examined from frame
// N + 1 on, except EndOfFrame, which resumes at the end of frame N (or of frame N + 1 when it is
// made while frame N's end-of-frame waits run).
// A task ends, and its locals are destroyed, when its behaviour's object becomes inactive in
// the hierarchy or the behaviour is destroyed. A task may await another task: the inner one
// runs at once as part of the outer one and belongs to the same owner.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace police {

class TaskScheduler;

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    std::coroutine_handle<> continuation;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        std::coroutine_handle<> next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, nullptr); }

  // Awaiting a task runs it as part of the awaiting one, under the same owner.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().scheduler = parent.promise().scheduler;
      child.promise().slot = parent.promise().slot;
      child.promise().generation = parent.promise().generation;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// The waits. Each registers the awaiting task with the scheduler of its owner.
struct GameSeconds {
  explicit GameSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame (checked once per frame, after the scheduled calls) where the
// condition holds.
struct Until {
  explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace police
