/*
 * Checks the world's clock, the tasks and scheduled calls that wait on it, and the order of stages
 * within a frame. Small behaviours write to a trace or a counter from their coroutines and
 * operations; the tests start them, step frames and compare what was written. Many tests run one
 * frame first, because the first frame has frame time 0 and would upset the counting. Tasks end
 * when their object is deactivated, while scheduled calls go on until the behaviour is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;
using Trace = std::vector<std::string>;
constexpr double kFrame = Runner::kDefaultFrameTime;

// Sets a flag when destroyed, to show a task's locals go with it.
struct Sentinel {
  explicit Sentinel(bool* gone) : gone_(gone) {}
  ~Sentinel() { *gone_ = true; }
  // Not owned: the flag must outlive the task that holds the sentinel.
  bool* gone_;
};

// Each coroutine writes to the trace around one kind of wait, so the trace shows which waits have
// ended and in what order.
class Waiter : public Behaviour {
 public:
  explicit Waiter(Trace* trace) : trace_(trace) {}
  Task Game(double s) {
    trace_->push_back("start");
    co_await GameSeconds(s);
    trace_->push_back("game");
  }
  Task Real(double s) {
    co_await RealSeconds(s);
    trace_->push_back("real");
  }
  // Adds the frame number to both entries, to tell a wait that ends in the same frame from one
  // that takes another.
  Task Frames() {
    co_await NextFrame();
    trace_->push_back("next:" + std::to_string(GetWorld().Time().FrameCount()));
    co_await EndOfFrame();
    trace_->push_back("eof:" + std::to_string(GetWorld().Time().FrameCount()));
  }
  Task Guarded(bool* gone) {
    Sentinel s(gone);
    // Far longer than a test runs, so the sentinel can only be destroyed by the task being ended
    // from outside.
    co_await GameSeconds(100);
    trace_->push_back("never");
  }
  Task Inner() {
    co_await GameSeconds(0.5);
    trace_->push_back("inner");
  }
  Task Outer() {
    co_await Inner();
    trace_->push_back("outer");
  }
  Task WaitFor(bool* flag) {
    // The lambda copies the pointer, not the flag, so a later change is seen; the flag must stay
    // alive while the task waits.
    co_await Until([flag] { return *flag; });
    trace_->push_back("until:" + std::to_string(GetWorld().Time().FrameCount()));
  }

  Trace* trace_;
};

struct TaskFixture : ::testing::Test {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& object = tw.Object("o");
  Waiter& waiter = object.Add<Waiter>(&trace);
};

TEST_F(TaskFixture, FirstStepRunsInsideTheStartCall) {
  waiter.StartTask(waiter.Game(0));
  EXPECT_EQ(trace, (Trace{"start"}));
  // A wait of zero seconds still suspends, so the task counts as running after StartTask returns.
  EXPECT_EQ(waiter.RunningTaskCount(), 1);
}

TEST_F(TaskFixture, AWaitIsExaminedFromTheNextFrameOn) {
  tw.Frames(1);
  waiter.StartTask(waiter.Game(0));
  EXPECT_EQ(trace, (Trace{"start"}));
  tw.Frames(1);
  EXPECT_EQ(trace, (Trace{"start", "game"}));
  EXPECT_EQ(waiter.RunningTaskCount(), 0);
}

TEST_F(TaskFixture, GameWaitEndsAtItsDeadlineNotBefore) {
  tw.Frames(1);  // the first frame has frame time 0
  waiter.StartTask(waiter.Game(1.0));
  tw.Frames(59);
  EXPECT_EQ(trace.size(), 1u) << "59 frames are 0.983 s";
  tw.Frames(1);
  EXPECT_EQ(trace.back(), "game");
}

TEST_F(TaskFixture, TimeScaleZeroStopsGameWaitsButNotRealWaits) {
  tw.Frames(1);
  waiter.StartTask(waiter.Game(0.5));
  waiter.StartTask(waiter.Real(0.5));
  tw.world.Time().TimeScale(0);
  tw.Seconds(2);
  // Only Game writes a start entry, so this list means that the real wait ended and the game wait
  // did not.
  EXPECT_EQ(trace, (Trace{"start", "real"}));
  EXPECT_DOUBLE_EQ(tw.world.Time().FrameTime(), 0.0);
  tw.world.Time().TimeScale(1);
  // No game time had passed before the stop, so the whole 0.5 s is still to run; the extra 0.01 s
  // leaves room for rounding to frames.
  tw.Seconds(0.51);
  EXPECT_EQ(trace, (Trace{"start", "real", "game"}));
}

TEST_F(TaskFixture, NextFrameAndEndOfFrame) {
  tw.Frames(1);
  waiter.StartTask(waiter.Frames());  // started during frame 1's aftermath
  tw.Frames(1);
  // Frame 2 ends the first wait, and the end-of-frame wait begun there is met in that same frame.
  EXPECT_EQ(trace, (Trace{"next:2", "eof:2"}));
}

TEST_F(TaskFixture, DeactivationEndsTasksAndDestroysTheirLocals) {
  bool gone = false;
  waiter.StartTask(waiter.Guarded(&gone));
  waiter.StartTask(waiter.Game(0.1));
  EXPECT_FALSE(gone);
  object.Deactivate();
  // Checked with no frame in between: Deactivate itself destroys the suspended coroutine and its
  // locals.
  EXPECT_TRUE(gone);
  EXPECT_EQ(waiter.RunningTaskCount(), 0);
  object.Activate();
  tw.Seconds(1);
  EXPECT_EQ(trace, (Trace{"start"})) << "ended tasks do not come back";
}

TEST_F(TaskFixture, DisablingTheBehaviourAloneKeepsItsTasks) {
  tw.Frames(1);
  waiter.StartTask(waiter.Game(0.1));
  // Unlike deactivating the object, this leaves the wait in place.
  waiter.Enabled(false);
  tw.Seconds(0.2);
  EXPECT_EQ(trace.back(), "game");
}

TEST_F(TaskFixture, DestroyEndsTasks) {
  bool gone = false;
  waiter.StartTask(waiter.Guarded(&gone));
  object.Destroy();
  EXPECT_TRUE(gone);
}

TEST_F(TaskFixture, StartingOnAnInactiveObjectIsRefused) {
  object.Deactivate();
  waiter.StartTask(waiter.Game(0));
  // Even the start entry is missing: calling Game only creates the task, and its body first runs
  // inside StartTask.
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(waiter.RunningTaskCount(), 0);
}

TEST_F(TaskFixture, AwaitingATaskRunsItAsPartOfTheOuterOne) {
  tw.Frames(1);
  waiter.StartTask(waiter.Outer());
  tw.Seconds(0.49);
  EXPECT_TRUE(trace.empty());
  tw.Seconds(0.02);
  // The outer task goes on as soon as the inner one is done, without waiting for another step of
  // the test.
  EXPECT_EQ(trace, (Trace{"inner", "outer"}));
  EXPECT_EQ(waiter.RunningTaskCount(), 0);
}

TEST_F(TaskFixture, UntilResumesOnTheFrameTheConditionHolds) {
  bool flag = false;
  tw.Frames(1);
  waiter.StartTask(waiter.WaitFor(&flag));
  tw.Frames(3);
  EXPECT_TRUE(trace.empty());
  flag = true;
  tw.Frames(1);
  // Frame 1 came before the start and frames 2 to 4 saw the flag false, so frame 5 is the first to
  // find it true.
  EXPECT_EQ(trace, (Trace{"until:5"}));
}

// Deactivates its own object from inside its task: the task must stop at its next wait.
class SelfStopper : public Behaviour {
 public:
  int steps = 0;
  Task Run() {
    ++steps;
    Object().Deactivate();
    ++steps;  // still runs: the task ends at its next wait
    co_await NextFrame();
    ++steps;
  }
};

TEST(Tasks, ATaskThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  TestWorld tw;
  auto& s = tw.Object("o").Add<SelfStopper>();
  s.StartTask(s.Run());
  // Both increments before the wait ran inside StartTask. A coroutine must not be destroyed while
  // its body is executing, so ending it has to wait until it suspends.
  EXPECT_EQ(s.steps, 2);
  EXPECT_EQ(s.RunningTaskCount(), 0);
  tw.Frames(3);
  EXPECT_EQ(s.steps, 2);
}

// Starts a task from inside a scheduled call and from inside another task.
class Starter : public Behaviour {
 public:
  static constexpr std::string_view kBegin = "Begin";
  const OperationTable& Operations() const override {
    static const OperationTable table{{Bind<&Starter::Begin>(kBegin)}, &Behaviour::Operations()};
    return table;
  }
  void Begin() { StartTask(Outer()); }
  Task Outer() {
    log.push_back("outer:" + std::to_string(GetWorld().Time().FrameCount()));
    // Runs Inner up to its first wait before returning, so Inner is already waiting when Outer
    // reaches its own wait.
    StartTask(Inner());
    co_await NextFrame();
    log.push_back("outer-after:" + std::to_string(GetWorld().Time().FrameCount()));
  }
  Task Inner() {
    log.push_back("inner:" + std::to_string(GetWorld().Time().FrameCount()));
    co_await GameSeconds(0);
    log.push_back("inner-after:" + std::to_string(GetWorld().Time().FrameCount()));
  }
  Trace log;
};

TEST(Tasks, StartedInsideCallbacksRunEagerlyAndWaitForTheNextFrame) {
  TestWorld tw;
  auto& s = tw.Object("o").Add<Starter>();
  tw.Frames(1);
  s.Schedule(Starter::kBegin, 0.0);
  tw.Frames(1);  // the call is due on frame 2
  EXPECT_EQ(s.log, (Trace{"outer:2", "inner:2"}));
  tw.Frames(1);
  // Both waits end on frame 3, neither on the frame that began it, and the inner task goes first.
  EXPECT_EQ(s.log, (Trace{"outer:2", "inner:2", "inner-after:3", "outer-after:3"}));
}

// ---- Scheduled calls ----

class Ticker : public Behaviour {
 public:
  static constexpr std::string_view kTick = "Tick";
  static constexpr std::string_view kTock = "Tock";
  const OperationTable& Operations() const override {
    static const OperationTable table{{Bind<&Ticker::Tick>(kTick), Bind<&Ticker::Tock>(kTock)},
                                      &Behaviour::Operations()};
    return table;
  }
  void Tick() { ticks.push_back(GetWorld().Time().Now()); }
  void Tock() { ++tocks; }
  std::vector<double> ticks;
  int tocks = 0;
};

// SetUp spends the frame that takes no time, so delays in the tests count from game time 0 with
// full frames ahead.
struct CallFixture : ::testing::Test {
  TestWorld tw;
  SceneObject& object = tw.Object("o");
  Ticker& ticker = object.Add<Ticker>();
  void SetUp() override { tw.Frames(1); }
};

TEST_F(CallFixture, OnceAfterItsDelayInGameTime) {
  ticker.Schedule(Ticker::kTick, 2.0);
  EXPECT_TRUE(ticker.IsScheduled(Ticker::kTick));
  tw.Seconds(1.99);
  EXPECT_TRUE(ticker.ticks.empty());
  tw.Seconds(0.02);
  ASSERT_EQ(ticker.ticks.size(), 1u);
  // A call runs on the first frame at or after its due time, hence the tolerance of one frame.
  EXPECT_NEAR(ticker.ticks[0], 2.0, kFrame);
  EXPECT_FALSE(ticker.IsScheduled(Ticker::kTick));
}

TEST_F(CallFixture, RepeatingStopsAtTimeScaleZeroAndCancelsByName) {
  ticker.ScheduleRepeating(Ticker::kTick, 1.0, 0.5);
  ticker.Schedule(Ticker::kTock, 1.0);
  tw.Seconds(2.01);
  // First after the delay of 1.0 s, then every 0.5 s; the next would be due at 2.5 s.
  EXPECT_EQ(ticker.ticks.size(), 3u);  // 1.0, 1.5, 2.0
  tw.world.Time().TimeScale(0);
  tw.Seconds(5);
  EXPECT_EQ(ticker.ticks.size(), 3u);
  tw.world.Time().TimeScale(1);
  // Cancelled before game time moves again, so the repeat due at 2.5 s never comes.
  ticker.CancelScheduled(Ticker::kTick);
  tw.Seconds(2);
  EXPECT_EQ(ticker.ticks.size(), 3u);
  EXPECT_EQ(ticker.tocks, 1);
}

TEST_F(CallFixture, CallsRunWhileInactiveAndEndWithDestruction) {
  ticker.Schedule(Ticker::kTock, 0.1);
  object.Deactivate();
  tw.Seconds(0.2);
  // Scheduled calls differ from tasks here: deactivating the object does not end them.
  EXPECT_EQ(ticker.tocks, 1);
  ticker.Schedule(Ticker::kTock, 0.1);
  object.Destroy();
  tw.Seconds(0.2);  // nothing runs on the destroyed behaviour (ASan would catch it)
}

TEST_F(CallFixture, UnknownNameIsLoggedNotScheduled) {
  ticker.Schedule("Nope", 0.1);
  // The name is looked up when scheduling, so an unknown one leaves nothing pending.
  EXPECT_FALSE(ticker.IsScheduled("Nope"));
  EXPECT_TRUE(tw.log.Contains("No operation \"Nope\" to schedule on \"o\""));
}

// ---- The frame ----

TEST(Frame, FirstFrameHasZeroFrameTimeThenScaledSteps) {
  TestWorld tw;
  tw.Frames(1);
  EXPECT_DOUBLE_EQ(tw.world.Time().FrameTime(), 0.0);
  EXPECT_DOUBLE_EQ(tw.world.Time().Now(), 0.0);
  EXPECT_DOUBLE_EQ(tw.world.Time().RealNow(), 0.0);
  tw.world.Time().TimeScale(0.5);
  tw.Frames(1);
  // The scale applies to game time only: at 0.5 the frame time is half a frame, while real time
  // moves on by a whole one.
  EXPECT_DOUBLE_EQ(tw.world.Time().FrameTime(), kFrame * 0.5);
  EXPECT_DOUBLE_EQ(tw.world.Time().RealNow(), kFrame);
}

// Logs each place in the frame where game code runs.
class Stages : public Behaviour {
 public:
  static constexpr std::string_view kCall = "Call";
  const OperationTable& Operations() const override {
    static const OperationTable table{{Bind<&Stages::Call>(kCall)}, &Behaviour::Operations()};
    return table;
  }
  void OnFirstFrame() override {
    trace->push_back("first-frame");
    Schedule(kCall, 0);
    // The task first waits for the end of this frame, then for zero game seconds, which ends only
    // in the second frame.
    StartTask(Waits());
  }
  void OnPhysicsStep() override { trace->push_back("physics"); }
  void OnEveryFrame() override { trace->push_back("every-frame"); }
  void Call() { trace->push_back("scheduled-call"); }
  Task Waits() {
    co_await EndOfFrame();
    trace->push_back("end-of-frame");
    co_await GameSeconds(0);
    trace->push_back("game-wait");
  }
  // The hooks use it unchecked, so it must be set before the first frame is stepped.
  Trace* trace = nullptr;
};

class StageSystem : public EngineSystem {
 public:
  explicit StageSystem(Trace* t) : trace(t) {}
  void DeliverInput() override { trace->push_back("input"); }
  void PhysicsStep(double) override { trace->push_back("physics-system"); }
  void AfterEveryFrame() override { trace->push_back("after-every-frame"); }
  Trace* trace;
};

class CommitCountingStore : public MemoryPreferenceStore {
 public:
  explicit CommitCountingStore(Trace* t) : trace(t) {}
  void CommitFrame() override { trace->push_back("commit"); }
  Trace* trace;
};

TEST(Frame, StagesRunInTheDocumentedOrder) {
  // Declared first so that it is destroyed last; the store, the system and the behaviour all hold
  // its address.
  Trace trace;
  RecordingLog log;
  CommitCountingStore prefs(&trace);
  ManualClock clock;
  Random random(1);
  Application app("/tmp");
  World world({log, prefs, clock, random, app});
  StageSystem system(&trace);
  world.AddSystem(system);
  world.MainThread().Post([&trace] { trace.push_back("main-thread"); });
  world.CreateObject("o").Add<Stages>().trace = &trace;

  world.StepFrame(0.03);  // the first frame: frame time 0, no physics
  world.StepFrame(0.03);
  // The posted action, the first-frame hook and the end-of-frame wait appear once only. The call
  // scheduled with delay 0 in the first frame runs in the second, after the every-frame hooks and
  // before the game wait ends.
  EXPECT_EQ(trace, (Trace{"main-thread", "input", "first-frame", "every-frame", "after-every-frame",
                          "end-of-frame", "commit",
                          // second frame
                          "input", "physics", "physics-system", "every-frame", "after-every-frame",
                          "scheduled-call", "game-wait", "commit"}));
}

TEST(Frame, ActionsPostedFromAnotherThreadRunOnTheNextFrame) {
  TestWorld tw;
  int ran = 0;
  std::thread poster([&] { tw.world.MainThread().Post([&ran] { ++ran; }); });
  // Joining first makes sure the action is queued; the count still being 0 shows that Post did not
  // run it on the posting thread.
  poster.join();
  EXPECT_EQ(ran, 0);
  tw.Frames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace police
