/*
 * Checks that a TimelinePlayer runs its steps at their game times, counted from the moment it is
 * enabled. The fixture adds an AnimationSystem to the world and gives a disabled player two steps:
 * show the panel at 0.5 s and call the recorder's Hit at 1.0 s. Tests enable the player, step a
 * counted number of 1/60 s frames and look at the panel, at the times StepTarget recorded and at
 * the player's own state. Frame counts are exact, so the very first frame, which takes no time,
 * matters to the sums.
 */
#include "platform/timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation_system.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

// Hit records the game time of the call and Named its argument, so tests can check when steps ran
// and in which order.
class StepTarget : public Behaviour {
 public:
  void Hit() { times.push_back(GetWorld().Time().Now()); }
  void Named(std::string name) { names.push_back(std::move(name)); }
  const OperationTable& Operations() const override {
    static const OperationTable table{
        {Bind<&StepTarget::Hit>("Hit"), Bind<&StepTarget::Named>("Named")},
        &Behaviour::Operations()};
    return table;
  }
  std::vector<double> times;
  std::vector<std::string> names;
};

// A briefing sequence: the info panel shows at 0.5 s, the camera-move call at 1.0 s.
class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest() {
    // Both start switched off: no timeline time passes until a test enables the player, and an
    // active panel then proves that the 0.5 s step ran.
    player.Enabled(false);
    panel.Deactivate();
    player.AddActivation(0.5, panel);
    player.AddCall(1.0, recorder, "Hit");
  }

  int Errors() const {
    int n = 0;
    for (const auto& l : tw.log.Lines()) n += l.level == LogLevel::Error;
    return n;
  }

  testing::TestWorld tw;
  AnimationSystem system{tw.world};
  // The comma expression turns the AddSystem call into a member initializer. Members are
  // initialized in declaration order, so this line must stay below system and above the
  // components.
  bool added = (tw.world.AddSystem(system), true);  // before any component starts running
  StepTarget& recorder = tw.Object("recorder").Add<StepTarget>();
  SceneObject& panel = tw.Object("MissionInfoPanel");
  TimelinePlayer& player = tw.Object("mission timeline").Add<TimelinePlayer>();
};

TEST_F(TimelineTest, StepsRunAtTheirTimesFromEnabling) {
  tw.Frames(10);  // game time 9/60 s
  EXPECT_TRUE(recorder.times.empty());
  player.Enabled(true);
  const double start = tw.world.Time().Now();
  // 29 frames are 0.483 s, just short of the panel step; the 30th reaches 0.5 s. The same pair of
  // counts then brackets the call at 1.0 s.
  tw.Frames(29);
  EXPECT_FALSE(panel.IsActive());
  tw.Frames(1);
  EXPECT_TRUE(panel.IsActive());
  tw.Frames(29);
  EXPECT_TRUE(recorder.times.empty());
  tw.Frames(1);
  ASSERT_EQ(recorder.times.size(), 1u);
  EXPECT_NEAR(recorder.times[0] - start, 1.0, 1e-9);
  EXPECT_TRUE(player.Finished());
  tw.Frames(120);
  EXPECT_EQ(recorder.times.size(), 1u);
}

TEST_F(TimelineTest, ReenablingStartsAgainFromZero) {
  player.Enabled(true);
  tw.Frames(40);  // past the panel step, before the call
  EXPECT_TRUE(panel.IsActive());
  player.Enabled(false);  // declined
  // Hidden again by hand, so that the panel can only become active through a step of the second
  // run.
  panel.Deactivate();
  tw.Frames(120);
  EXPECT_TRUE(recorder.times.empty());
  EXPECT_FALSE(panel.IsActive());

  player.Enabled(true);  // the next briefing
  EXPECT_EQ(player.Time(), 0.0);
  const double start = tw.world.Time().Now();
  tw.Frames(30);
  EXPECT_TRUE(panel.IsActive());
  tw.Frames(30);
  ASSERT_EQ(recorder.times.size(), 1u);
  EXPECT_NEAR(recorder.times[0] - start, 1.0, 1e-9);
}

TEST_F(TimelineTest, StepAtZeroRunsInTheFrameOfEnabling) {
  // Enabled from OnEveryFrame, as a zone's callback would; the step at 0 follows in that frame.
  class Enabler : public Behaviour {
   public:
    void OnEveryFrame() override {
      // Enables the target once and notes that frame; later frames return here, so the number
      // stays.
      if (!target || target->Enabled()) return;
      target->Enabled(true);
      frame = GetWorld().Time().FrameCount();
    }
    TimelinePlayer* target = nullptr;
    std::uint64_t frame = 0;
  };
  player.AddCall(0.0, recorder, "Hit");
  player.AddCall(0.0, recorder, "Named", std::string("first"));
  player.AddCall(0.0, recorder, "Named", std::string("second"));
  tw.Frames(3);
  auto& enabler = tw.Object("enabler").Add<Enabler>();
  enabler.target = &player;
  tw.Frames(1);
  ASSERT_NE(enabler.frame, 0u);
  EXPECT_EQ(enabler.frame, tw.world.Time().FrameCount());
  EXPECT_EQ(recorder.times.size(), 1u);
  // Steps at one time run in the order they were added.
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimelineTest, NothingRunsAtTimeScaleZero) {
  player.Enabled(true);
  // The first frame adds nothing, so 13 frames are 12/60 s.
  tw.Frames(13);  // 0.2 s
  tw.world.Time().TimeScale(0);
  tw.Frames(300);
  EXPECT_FALSE(panel.IsActive());
  EXPECT_NEAR(player.Time(), 0.2, 1e-9);
  tw.world.Time().TimeScale(1);
  // 0.2 s plus 17 frames is 0.483 s; the 18th reaches 0.5 s, as if the 300 stopped frames had not
  // happened.
  tw.Frames(17);
  EXPECT_FALSE(panel.IsActive());
  tw.Frames(1);
  EXPECT_TRUE(panel.IsActive());
}

TEST_F(TimelineTest, EndActions) {
  struct Case {
    TimelineEnd end;
    bool enabled_after;
    // Counted after 72 + 60 frames, which is 2.2 s from enabling.
    std::size_t calls_after_two_seconds;
  };
  tw.Frames(1);  // the first frame takes no time
  for (const Case c : {Case{TimelineEnd::Hold, true, 1}, Case{TimelineEnd::Stop, false, 1},
                       Case{TimelineEnd::Loop, true, 2}}) {
    recorder.times.clear();
    player.Duration(1.2);
    player.EndAction(c.end);
    player.Enabled(true);
    tw.Frames(72);  // 1.2 s
    EXPECT_EQ(player.Enabled(), c.enabled_after) << static_cast<int>(c.end);
    EXPECT_EQ(player.Finished(), c.end != TimelineEnd::Loop) << static_cast<int>(c.end);
    tw.Frames(60);  // a loop runs its 1.0 s step again at 2.2 s
    EXPECT_EQ(recorder.times.size(), c.calls_after_two_seconds) << static_cast<int>(c.end);
    // Hold and Loop leave the player enabled; switching it off makes the next case's enabling a
    // fresh start from zero.
    player.Enabled(false);
  }
}

TEST_F(TimelineTest, StepsAfterTheDurationNeverRun) {
  player.Duration(0.8);
  player.Enabled(true);
  tw.Frames(120);
  EXPECT_TRUE(panel.IsActive());
  EXPECT_TRUE(recorder.times.empty());
  EXPECT_DOUBLE_EQ(player.Time(), 0.8);
}

TEST_F(TimelineTest, PlayerDisabledByAStepStopsThere) {
  // Accepting the mission from the briefing disables the sequence mid-way.
  class Acceptor : public Behaviour {
   public:
    void Accept() { timeline->Enabled(false); }
    const OperationTable& Operations() const override {
      static const OperationTable table{{Bind<&Acceptor::Accept>("Accept")}};
      return table;
    }
    TimelinePlayer* timeline = nullptr;
  };
  auto& acceptor = tw.Object("accept button").Add<Acceptor>();
  acceptor.timeline = &player;
  // The constructor added the panel step at 0.5 s first, so it runs before this one; the call at
  // 1.0 s is never reached.
  player.AddCall(0.5, acceptor, "Accept");
  player.Enabled(true);
  tw.Frames(120);
  EXPECT_TRUE(panel.IsActive());  // the step of the same moment still ran
  EXPECT_TRUE(recorder.times.empty());
  EXPECT_FALSE(player.Enabled());
  EXPECT_EQ(system.RunningCount(), 0u);
}

TEST_F(TimelineTest, BadTimesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double t : {-0.1, nan, inf}) EXPECT_FALSE(player.AddCall(t, recorder, "Hit"));
  EXPECT_EQ(player.Steps().size(), 2u);
  player.Duration(3.0);
  for (double t : {-1.0, nan, inf}) player.Duration(t);
  EXPECT_EQ(player.Duration(), 3.0);
  // Three refused steps and three refused durations make six.
  EXPECT_EQ(Errors(), 6);
}

}  // namespace
}  // namespace police
