/*
 * Checks that the game's clock moves on by a day from session to session and that the moment
 * reached survives in a file between plays. Most tests build a DeviceClock over one temporary
 * directory: building it reads the stored moment, StartSession takes a source of elapsed seconds,
 * Now adds those to the session's start, and EndSession closes the session. Building a second
 * clock on the same directory plays the part of the next run of the program. The last test runs
 * the real program and reads the file it leaves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/device_clock.h"
#include "app/exit_status.h"
#include "engine/local_clocks.h"
#include "tests/app/program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;

struct DeviceClockTest : ::testing::Test {
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }
  const std::string dir =
      (fs::temp_directory_path() / ("police-clock-" + std::to_string(::getpid()))).string();
  // The elapsed seconds that a session's source returns. The lambdas capture the fixture, so
  // changing this moves the clock without waiting.
  double real = 0;
};

TEST_F(DeviceClockTest, SessionsComeADayAfterTheLastEndedAndThePlayIsKept) {
  std::string warning;
  {
    DeviceClock clock(dir, false, true, warning);
    EXPECT_TRUE(warning.empty());
    clock.StartSession([this] { return real; });
    EXPECT_EQ(clock.Now(), DeviceClock::kFreshStart);
    real = 90;
    EXPECT_EQ(clock.Now(), DeviceClock::kFreshStart + 90 * timespan::kTicksPerSecond);
    clock.EndSession();
    // The second session's source begins at 0 again, so the 90 seconds expected below can come
    // only from what the clock itself kept.
    real = 0;
    clock.StartSession([this] { return real; });
    EXPECT_EQ(clock.Now(),
              DeviceClock::kFreshStart + 90 * timespan::kTicksPerSecond + timespan::kTicksPerDay);
    real = 10;
    clock.EndSession();
    EXPECT_TRUE(clock.StoreError().empty()) << clock.StoreError();
  }
  // The next play on this directory starts a day after that.
  DeviceClock next(dir, false, true, warning);
  real = 0;
  next.StartSession([this] { return real; });
  // 90 + 10 seconds played, plus one day for the second session and one for this one.
  EXPECT_EQ(next.Now(), DeviceClock::kFreshStart + 100 * timespan::kTicksPerSecond +
                            2 * timespan::kTicksPerDay);
}

// Killed mid-session: the next play still comes a day after that session's start.
TEST_F(DeviceClockTest, ASessionThatNeverEndedStillMovesTheNextPlayOn) {
  std::string warning;
  {
    DeviceClock clock(dir, false, true, warning);
    // The block ends without EndSession, so what the next clock finds was stored when the session
    // started.
    clock.StartSession([] { return 0.0; });
  }
  DeviceClock next(dir, false, true, warning);
  next.StartSession([] { return 0.0; });
  EXPECT_EQ(next.Now(), DeviceClock::kFreshStart + timespan::kTicksPerDay);
  // A play that keeps nothing leaves the file as it was.
  {
    DeviceClock loose(dir, false, false, warning);
    // Had this play been kept, its 5000 seconds and its extra day would show in the moment checked
    // below.
    loose.StartSession([] { return 5000.0; });
    loose.EndSession();
  }
  DeviceClock after(dir, false, true, warning);
  after.StartSession([] { return 0.0; });
  // Two days on: one for the session of `next` and one for this session, with nothing from the
  // play in between.
  EXPECT_EQ(after.Now(), DeviceClock::kFreshStart + 2 * timespan::kTicksPerDay);
}

TEST_F(DeviceClockTest, AnUnreadableMomentIsSaidAndTheClockStartsAfresh) {
  // An empty line, a word, a negative number and two numbers on a line. The file is written anew
  // each round, because the session of the round before has stored a valid moment.
  for (const char* text : {"", "tomorrow", "-5", "12 34"}) {
    fs::create_directories(fs::path(DeviceClock::Path(dir)).parent_path());
    std::ofstream(DeviceClock::Path(dir)) << text << "\n";
    std::string warning;
    DeviceClock clock(dir, false, true, warning);
    EXPECT_FALSE(warning.empty()) << text;
    clock.StartSession([] { return 0.0; });
    EXPECT_EQ(clock.Now(), DeviceClock::kFreshStart) << text;
  }
}

TEST_F(DeviceClockTest, TheSystemClockMovesOnByADayEachSession) {
  std::string warning;
  DeviceClock clock(dir, true, true, warning);
  clock.StartSession([] { return 0.0; });
  const Ticks first = clock.Now();
  // The machine's clock runs on during the test, hence a few seconds of tolerance instead of
  // equality.
  EXPECT_NEAR(static_cast<double>(first - SystemLocalClock().Now()), 0.0,
              5.0 * timespan::kTicksPerSecond);
  clock.EndSession();
  clock.StartSession([] { return 0.0; });
  EXPECT_NEAR(static_cast<double>(clock.Now() - first), static_cast<double>(timespan::kTicksPerDay),
              5.0 * timespan::kTicksPerSecond);
}

// A machine clock behind the stored moment does not take the plays back with it: the next play
// on the fixed clock still starts a day after the latest moment one reached, so after the last
// daily claim.
TEST_F(DeviceClockTest, ASystemClockPlayNeverMovesTheStoredMomentBack) {
  // Thirty days either way is far more than the test can take, so the stored moment stays clearly
  // ahead of or behind the play.
  const Ticks machine = SystemLocalClock().Now();
  const struct {
    Ticks stored;
    bool kept;  // false: the play's own moments replace it
  } cases[] = {{machine + 30 * timespan::kTicksPerDay, true},
               {machine - 30 * timespan::kTicksPerDay, false}};
  testing::ProgramRunner runner(fs::path(dir) / "runs");
  for (const auto& c : cases) {
    const std::string data = (fs::path(dir) / "data").string();
    // Clears the saves of the first case along with its moment, so that the second play starts
    // fresh.
    fs::remove_all(data);
    fs::create_directories(fs::path(DeviceClock::Path(data)).parent_path());
    std::ofstream(DeviceClock::Path(data)) << c.stored << "\n";
    const Ticks before = SystemLocalClock().Now();
    const testing::ProgramRun run =
        runner.Run({"play", "--data-dir", data, "--missions", "0", "--clock", "system", "--quiet"});
    const Ticks after = SystemLocalClock().Now();
    ASSERT_EQ(run.status, exit_status::kDone) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::string text = testing::ReadFile(DeviceClock::Path(data));
    if (c.kept) {
      // Compared as text, newline included: a stored moment that lies ahead is left exactly as it
      // was.
      EXPECT_EQ(text, std::to_string(c.stored) + "\n");
    } else {
      const Ticks reached = std::stoll(text);
      // The play ran between the two readings, so the moment it stored must lie between them; a
      // session begun a day ahead would break the upper bound.
      EXPECT_GE(reached, before);
      EXPECT_LE(reached, after);
    }
  }
}

}  // namespace
}  // namespace police
