/*
 * Steps a test world frame by frame and checks when animation clips advance, fire their events and
 * change state. A test gives a scene object a state machine, adds states to it, runs a counted
 * number of frames and compares the result with hand-computed times. Events reach the tests
 * through a recording behaviour, called by operation name, which keeps the clock time or a label
 * of the calls. The fixtures register the animation system before they make a machine; the last
 * test does it the other way round.
 */
#include "platform/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation_system.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

// Notes the game clock of every call it receives, as an animation event's target would.
class EventTarget : public Behaviour {
 public:
  // Hit keeps times and Named keeps labels, so a test can check the moment of an event or the
  // order of several.
  void Hit() { times.push_back(GetWorld().Time().Now()); }
  void Named(std::string name) { names.push_back(std::move(name)); }
  // The label is noted before the object goes inactive, so the call can still be checked
  // afterwards.
  void HideSelf() {
    names.push_back("hide");
    Object().Deactivate();
  }
  // Events find their target methods by the strings in this table, so a renamed string must change
  // in the EventAt calls too. The qualified Behaviour::Operations() is not a virtual call, so it
  // yields the base table instead of re-entering this function while its static is being built.
  const OperationTable& Operations() const override {
    static const OperationTable table{
        {Bind<&EventTarget::Hit>("Hit"), Bind<&EventTarget::Named>("Named"),
         Bind<&EventTarget::HideSelf>("HideSelf")},
        &Behaviour::Operations()};
    return table;
  }

  std::vector<double> times;
  std::vector<std::string> names;
};

// Builds an event with a single call. Time is in seconds from the clip's start, and -1.0 stands
// for the clip's end: on a 0.5 s clip it fires at 0.5 s.
AnimationEvent EventAt(double time, Behaviour& target, std::string operation,
                       Argument argument = {}) {
  AnimationEvent e;
  e.time = time;
  e.calls.Add(target, std::move(operation), std::move(argument));
  return e;
}

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    // The system is added first, so machines made later in a test start under it. The last test
    // covers the opposite order.
    tw.world.AddSystem(system);
    recorder = &tw.Object("recorder").Add<EventTarget>();
  }

  // A machine whose first state "get_in" is a one-shot clip of 0.5 s calling Hit at its end.
  AnimationStateMachine& OneShot(SceneObject& object) {
    auto& m = object.Add<AnimationStateMachine>();
    // The braces give name, length in seconds, looping, events and transitions. The first state
    // added is the one the machine starts in, so get_in must come before idle.
    AnimationState s{"get_in", 0.5, false, {}, {}};
    s.events.push_back(EventAt(-1.0, *recorder, "Hit"));
    // EXPECT is needed here because gtest's ASSERT macros return without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(m.AddState(std::move(s)));
    EXPECT_TRUE(m.AddState({"idle", 1.0, true, {}, {}}));
    return m;
  }

  // Counts all error lines since the world was made, so a test that provokes errors in several
  // steps must compare running totals.
  int Errors() const {
    int n = 0;
    for (const auto& l : tw.log.Lines()) n += l.level == LogLevel::Error;
    return n;
  }

  testing::TestWorld tw;
  // Built from tw.world, so it must stay declared after tw.
  AnimationSystem system{tw.world};
  EventTarget* recorder = nullptr;
};

// Frames of 1/60 s; the first frame is at game time 0, so frame k ends at (k - 1) / 60 s.
TEST_F(AnimationTest, EndEventFiresOnceWhenTheClipReachesItsLength) {
  // Starting late shows that the clip is timed from the machine's own start and not from the
  // world's: the end is due at 10/60 + 0.5 = 0.667 s.
  tw.Frames(11);  // game time 10/60 s
  auto& m = OneShot(tw.Object("door"));
  tw.Frames(29);  // 29/60 s after the machine started
  EXPECT_TRUE(recorder->times.empty());
  EXPECT_LT(m.NormalisedTime(), 1.0);
  EXPECT_FALSE(m.ClipFinished());
  tw.Frames(1);  // 0.5 s after
  ASSERT_EQ(recorder->times.size(), 1u);
  EXPECT_NEAR(recorder->times[0], 10.0 / 60 + 0.5, 1e-9);
  EXPECT_TRUE(m.ClipFinished());
  EXPECT_DOUBLE_EQ(m.NormalisedTime(), 1.0);
  // Two more seconds must bring no second end event: a finished one-shot stays in its state with
  // its normalised time held at 1.
  tw.Frames(120);
  EXPECT_EQ(recorder->times.size(), 1u);
  EXPECT_TRUE(m.IsInState("get_in"));

  // Playing the state again earns one more end event, 0.5 s after the play.
  m.PlayState("get_in");
  const double played = tw.world.Time().Now();
  tw.Frames(29);
  EXPECT_EQ(recorder->times.size(), 1u);
  tw.Frames(1);
  ASSERT_EQ(recorder->times.size(), 2u);
  EXPECT_NEAR(recorder->times[1] - played, 0.5, 1e-9);
}

TEST_F(AnimationTest, EventsInsideTheClipFireInTimeOrderAtTheirTimes) {
  auto& m = tw.Object("officer").Add<AnimationStateMachine>();
  AnimationState s{"walk", 1.0, false, {}, {}};
  // The events are added out of time order on purpose, so the expected start, half, end can only
  // come from sorting by time.
  s.events.push_back(EventAt(-1.0, *recorder, "Named", std::string("end")));
  s.events.push_back(EventAt(0.5, *recorder, "Named", std::string("half")));
  s.events.push_back(EventAt(0.0, *recorder, "Named", std::string("start")));
  s.events.push_back(EventAt(0.25, *recorder, "Hit"));
  ASSERT_TRUE(m.AddState(std::move(s)));
  tw.Frames(1);
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"start"}));
  tw.Frames(16);  // 0.2667 s
  ASSERT_EQ(recorder->times.size(), 1u);
  // 0.25 s is 15/60, the 15th of these 16 frames. A tolerance of one frame also accepts the event
  // on the 16th, should rounding delay it.
  EXPECT_NEAR(recorder->times[0], 0.25, 1.0 / 60);
  tw.Frames(60);
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"start", "half", "end"}));
}

TEST_F(AnimationTest, LoopingClipFiresItsEndEventOncePerLoop) {
  auto& m = tw.Object("wheel").Add<AnimationStateMachine>();
  AnimationState s{"spin", 0.25, true, {}, {}};
  s.events.push_back(EventAt(-1.0, *recorder, "Hit"));
  ASSERT_TRUE(m.AddState(std::move(s)));
  tw.Frames(61);  // 1.0 s
  ASSERT_EQ(recorder->times.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(recorder->times[i], 0.25 * (i + 1), 1e-9);
  // NormalisedTime counts finished loops, 1.0 / 0.25 = 4, whereas StateTime further down is the
  // position inside the current loop.
  EXPECT_NEAR(m.NormalisedTime(), 4.0, 1e-6);
  EXPECT_FALSE(m.ClipFinished());

  // One long frame that covers several loops still fires once per loop.
  tw.world.StepFrame(0.6);
  EXPECT_EQ(recorder->times.size(), 6u);
  EXPECT_NEAR(m.StateTime(), 0.1, 1e-6);
}

TEST_F(AnimationTest, NothingAdvancesAtTimeScaleZero) {
  auto& m = OneShot(tw.Object("door"));
  tw.Frames(13);  // 0.2 s
  tw.world.Time().TimeScale(0);
  tw.Frames(120);
  EXPECT_TRUE(recorder->times.empty());
  EXPECT_NEAR(m.StateTime(), 0.2, 1e-9);
  tw.world.Time().TimeScale(1);
  tw.Frames(17);  // 0.2 + 17/60 = 0.4833 s of game time
  EXPECT_TRUE(recorder->times.empty());
  // The 18th frame reaches 0.2 + 18/60 = 0.5 s, so the stopped stretch neither used up nor lost
  // any clip time.
  tw.Frames(1);
  EXPECT_EQ(recorder->times.size(), 1u);
}

TEST_F(AnimationTest, DisabledMachineHoldsAndRestartsWhenEnabledAgain) {
  auto& m = OneShot(tw.Object("door"));
  m.AddBoolParameter("IsOpen", false);
  m.BoolParameter("IsOpen", true);
  tw.Frames(13);  // 0.2 s
  m.Enabled(false);
  tw.Frames(120);
  EXPECT_TRUE(recorder->times.empty());
  EXPECT_NEAR(m.StateTime(), 0.2, 1e-9);

  // Leaves get_in while the machine is off. Without this the check for the entry state below would
  // pass even if enabling restarted nothing.
  m.PlayState("idle");
  m.Enabled(true);
  // Enabling starts afresh: the entry state from 0, parameters at their defaults.
  EXPECT_TRUE(m.IsInState("get_in"));
  EXPECT_EQ(m.StateTime(), 0.0);
  EXPECT_FALSE(m.BoolParameter("IsOpen"));
  const double enabled = tw.world.Time().Now();
  // The end is due on the 30th frame after enabling. The extra frame leaves room for rounding and
  // shows that the event does not repeat.
  tw.Frames(31);
  ASSERT_EQ(recorder->times.size(), 1u);
  EXPECT_NEAR(recorder->times[0] - enabled, 0.5, 1e-9);
}

TEST_F(AnimationTest, MachineOnAnInactiveObjectHoldsUntilShown) {
  SceneObject& officer = tw.Object("officer");
  auto& m = OneShot(officer);
  officer.Deactivate();
  tw.Frames(120);
  EXPECT_TRUE(recorder->times.empty());
  // Shown for each get-in, the clip plays from its start every time.
  for (int round = 1; round <= 2; ++round) {
    officer.Activate();
    // 31 frames cover the 0.5 s clip once, so the total must equal the round number. A clip that
    // resumed where it stopped would add nothing in round two.
    tw.Frames(31);
    EXPECT_EQ(recorder->times.size(), static_cast<std::size_t>(round));
    officer.Deactivate();
  }
  EXPECT_FALSE(m.IsRunning());
}

// The walk cycle of an animal: idle -> walk on "IsWalk", walk -> stop on "IsStop".
class AnimationTransitionTest : public AnimationTest {
 protected:
  // A transition names its target state, a bool parameter and the value that parameter must have.
  // Naming IsWalk and IsStop here is enough to make them settable, without AddBoolParameter. The
  // frame at the end puts the machine in idle before a test begins.
  AnimationTransitionTest() : m(tw.Object("animal").Add<AnimationStateMachine>()) {
    m.AddState({"idle", 1.0, true, {}, {{"walk", "IsWalk", true}}});
    m.AddState({"walk", 0.8, true, {}, {{"stop", "IsStop", true}, {"idle", "IsWalk", false}}});
    m.AddState({"stop", 0.5, false, {}, {}});
    tw.Frames(1);
  }
  AnimationStateMachine& m;
};

TEST_F(AnimationTransitionTest, BoolParametersMoveTheMachineOnItsNextFrame) {
  struct Case {
    std::vector<std::pair<std::string, bool>> sets;
    std::string state;
  };
  // The cases run in order on one machine and build on each other: a parameter keeps its value
  // until a later case sets it, so IsStop from the fourth case still counts in the sixth.
  const std::vector<Case> cases = {
      {{}, "idle"},
      {{{"IsWalk", true}}, "walk"},
      {{{"IsWalk", false}}, "idle"},
      {{{"IsStop", true}}, "idle"},                     // no way from idle to stop
      {{{"IsWalk", true}}, "walk"},                     // one transition per frame ...
      {{}, "stop"},                                     // ... then "IsStop" still holds
      {{{"IsWalk", false}, {"IsStop", false}}, "stop"}  // stop is final
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const auto& [name, value] : cases[i].sets) m.BoolParameter(name, value);
    tw.Frames(1);
    EXPECT_EQ(m.CurrentState(), cases[i].state) << "case " << i;
  }
}

TEST_F(AnimationTransitionTest, TransitionStartsTheNewStateFromItsBeginning) {
  // Lets idle run for a while first, so that time carried over into walk would show up as a
  // StateTime other than 0.
  tw.Frames(20);
  m.RaiseBool("IsWalk");
  EXPECT_TRUE(m.IsInState("idle"));
  tw.Frames(1);
  EXPECT_TRUE(m.IsInState("walk"));
  EXPECT_EQ(m.StateTime(), 0.0);
  // Taking a transition does not use up its parameter; it stays true until someone sets it back.
  EXPECT_TRUE(m.BoolParameter("IsWalk"));
}

TEST_F(AnimationTransitionTest, UnknownParameterIsRefusedAndReadsFalse) {
  // A refused name is not created by the attempt: it logs one error, and reading it still gives
  // false.
  m.BoolParameter("IsRun", true);
  EXPECT_EQ(Errors(), 1);
  EXPECT_FALSE(m.BoolParameter("IsRun"));
  tw.Frames(5);
  EXPECT_TRUE(m.IsInState("idle"));
}

TEST_F(AnimationTest, ClipEndTransitionFollowsTheEndEvent) {
  auto& m = tw.Object("door").Add<AnimationStateMachine>();
  m.AddState({"closed", 1.0, true, {}, {}});
  // Declares the move to opened that is taken when this clip ends. The machine starts in closed,
  // so only PlayState below brings it here.
  AnimationState open{"dooropen", 0.5, false, {}, {{"opened", "", true}}};
  open.events.push_back(EventAt(-1.0, *recorder, "Named", std::string("open end")));
  m.AddState(std::move(open));
  AnimationState opened{"opened", 1.0, true, {}, {}};
  opened.events.push_back(EventAt(0.0, *recorder, "Named", std::string("opened start")));
  m.AddState(std::move(opened));
  tw.Frames(10);
  m.PlayState("dooropen");
  tw.Frames(29);
  EXPECT_TRUE(m.IsInState("dooropen"));
  // The 30th frame after the play reaches 0.5 s. In that one frame the end event fires, the
  // machine moves on, and the event at time 0 of the new state fires as well, in that order.
  tw.Frames(1);
  EXPECT_TRUE(m.IsInState("opened"));
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"open end", "opened start"}));
}

TEST_F(AnimationTest, PlayStateByName) {
  auto& m = OneShot(tw.Object("door"));
  tw.Frames(20);
  m.PlayState("idle");
  EXPECT_TRUE(m.IsInState("idle"));
  EXPECT_EQ(m.StateTime(), 0.0);
  // One second is well past the 0.5 s at which get_in would have ended had it kept running.
  tw.Frames(60);
  // The one-shot clip that was left never reaches its end event.
  EXPECT_TRUE(recorder->times.empty());

  // A name the machine does not know leaves it as it was, with a log line.
  const double time = m.StateTime();
  m.PlayState("dooropen");
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(m.IsInState("idle"));
  EXPECT_EQ(m.StateTime(), time);

  // Bound as a named operation, as buttons and events call it.
  EXPECT_TRUE(m.InvokeOperation(AnimationStateMachine::kPlayState, std::string("get_in")));
  EXPECT_TRUE(m.IsInState("get_in"));
}

TEST_F(AnimationTest, BadConfigurationIsRefused) {
  auto& m = tw.Object("door").Add<AnimationStateMachine>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Refused are an empty name, a negative or NaN length, a looping clip of length 0, which would
  // reach its end endlessly within one frame, and an event at a NaN time.
  const std::vector<AnimationState> bad = {
      {"", 1.0, false, {}, {}},
      {"a", -1.0, false, {}, {}},
      {"a", nan, false, {}, {}},
      {"a", 0.0, true, {}, {}},
      {"a", 1.0, false, {EventAt(nan, *recorder, "Hit")}, {}},
  };
  for (const AnimationState& s : bad) EXPECT_FALSE(m.AddState(s)) << s.name << " " << s.length;
  // One error per refused state. This is checked before the duplicate name below is tried.
  EXPECT_EQ(Errors(), static_cast<int>(bad.size()));
  EXPECT_TRUE(m.AddState({"a", 1.0, false, {}, {}}));
  EXPECT_FALSE(m.AddState({"a", 2.0, false, {}, {}}));
  // None of the refused states took the place of the entry state.
  EXPECT_TRUE(m.IsInState("a"));
}

TEST_F(AnimationTest, EventThatReplacesItsOwnStateStopsTheOldClip) {
  auto& m = tw.Object("door").Add<AnimationStateMachine>();
  AnimationState a{"a", 0.5, false, {}, {}};
  // Both events are due at the same moment, 0.5 s. The first switches the machine to b, so the
  // second belongs to a clip that is no longer playing and must be dropped.
  a.events.push_back(
      EventAt(0.5, m, std::string(AnimationStateMachine::kPlayState), std::string("b")));
  a.events.push_back(EventAt(0.5, *recorder, "Named", std::string("stale")));
  m.AddState(std::move(a));
  AnimationState b{"b", 0.5, false, {}, {}};
  b.events.push_back(EventAt(-1.0, *recorder, "Named", std::string("b end")));
  m.AddState(std::move(b));
  // 61 frames reach 1.0 s: 0.5 s of a, then 0.5 s of b up to its own end event.
  tw.Frames(61);
  EXPECT_TRUE(m.IsInState("b"));
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"b end"}));
}

TEST_F(AnimationTest, EndEventMayHideOrDestroyTheAnimatedObject) {
  // The get-in clip's end hides the animated officer that plays it.
  SceneObject& officer = tw.Object("animated officer");
  auto& hider = officer.Add<EventTarget>();
  auto& m = officer.Add<AnimationStateMachine>();
  AnimationState s{"get_in", 0.5, false, {}, {}};
  s.events.push_back(EventAt(-1.0, hider, "HideSelf"));
  // Due at the same moment as the hiding. Unlike a change of state, hiding the object does not
  // drop the remaining events of that moment.
  s.events.push_back(EventAt(-1.0, *recorder, "Hit"));
  m.AddState(std::move(s));
  tw.Frames(31);
  EXPECT_FALSE(officer.IsActive());
  EXPECT_EQ(hider.names, (std::vector<std::string>{"hide"}));
  EXPECT_EQ(recorder->times.size(), 1u);  // the other end event still fires

  // A machine destroyed by its own event is never touched again.
  SceneObject& doomed = tw.Object("doomed");
  auto& d = doomed.Add<AnimationStateMachine>();
  AnimationState loop{"spin", 0.1, true, {}, {}};
  AnimationEvent kill;
  kill.time = 0.05;
  class Destroyer : public Behaviour {
   public:
    void Kill() { GetWorld().Destroy(Object()); }
    const OperationTable& Operations() const override {
      static const OperationTable table{{Bind<&Destroyer::Kill>("Kill")}};
      return table;
    }
  };
  // The Destroyer sits on the machine's own object, so Kill removes the machine while its event is
  // being fired. At 0.05 s that happens in the first loop.
  kill.calls.Add(doomed.Add<Destroyer>(), "Kill");
  loop.events.push_back(std::move(kill));
  d.AddState(std::move(loop));
  tw.Frames(60);
  EXPECT_EQ(tw.world.FindObject("doomed"), nullptr);
  // Neither machine may count as running: the officer is hidden and the other object is destroyed.
  EXPECT_EQ(system.RunningCount(), 0u);
}

TEST_F(AnimationTest, CopiesOfATemplateAnimateOnTheirOwn) {
  SceneObject& original = tw.Object("robber");
  OneShot(original);
  tw.Frames(15);
  // Made at 14/60 s, the copy begins its clip at 0 instead of taking over the original's progress.
  // Its event still calls the same recorder, which lies outside the copied object.
  SceneObject& copy = tw.world.Copy(original, nullptr);
  auto* m = copy.Component<AnimationStateMachine>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(system.RunningCount(), 2u);
  tw.Frames(16);
  EXPECT_EQ(recorder->times.size(), 1u);  // the original's end
  tw.world.Destroy(original);
  // The copy ends at 14/60 + 30/60 = 44/60 s, 14 frames after the original's end. Destroying the
  // original must not take the copy's event with it.
  tw.Frames(15);
  ASSERT_EQ(recorder->times.size(), 2u);  // the copy's, 0.5 s after it was made
  EXPECT_NEAR(recorder->times[1] - recorder->times[0], 14.0 / 60, 1e-9);
  EXPECT_TRUE(m->ClipFinished());
}

// Uses a world of its own because the fixture would already have added the system. The machine
// starts first, yet its clip must still end at 0.5 s, with no time lost to the late joining.
TEST(AnimationSystemTest, ComponentsRunningBeforeTheSystemIsAddedJoinOnItsFirstFrame) {
  testing::TestWorld tw;
  auto& recorder = tw.Object("recorder").Add<EventTarget>();
  auto& m = tw.Object("door").Add<AnimationStateMachine>();
  AnimationState s{"open", 0.5, false, {}, {}};
  s.events.push_back(EventAt(-1.0, recorder, "Hit"));
  m.AddState(std::move(s));
  AnimationSystem system(tw.world);
  tw.world.AddSystem(system);
  tw.Frames(31);
  ASSERT_EQ(recorder.times.size(), 1u);
  EXPECT_NEAR(recorder.times[0], 0.5, 1e-9);
}

}  // namespace
}  // namespace police
