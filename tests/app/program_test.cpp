// The police-game program as a player meets it from a shell: what reaches the terminal, the log
// files, exit statuses, and a save that cannot be kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/run_log.h"
#include "engine/sqlite_preference_store.h"
#include "tests/app/program_fixture.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using testing::Has;
using testing::Lines;
using testing::Program;
using testing::ProgramRun;
using testing::ReadFile;
using testing::SummaryValue;

// Waits until the data directory's lock file names the process as its holder.
bool WaitForLockHolder(const std::string& data, pid_t pid) {
  const fs::path file = fs::path(data) / "prefs" / "game.lock";
  // The wait ends after 2000 tries of 5 ms, about ten seconds, so a program that never takes the
  // lock fails the test instead of hanging it.
  for (int i = 0; i < 2000; ++i) {
    // The whole content must match, newline included, so neither a half-written number nor another
    // holder's pid passes. A file that is not there yet reads as an empty string, which lets the
    // polling begin before the program has created it.
    if (ReadFile(file) == std::to_string(pid) + "\n") return true;
    ::usleep(5000);
  }
  return false;
}

TEST_F(Program, TheGameLogGoesToItsFileAndToTheTerminalOnlyWhenVerbose) {
  const ProgramRun plain = PlayFirstMission();
  ASSERT_EQ(plain.status, exit_status::kDone) << plain.err;
  EXPECT_TRUE(plain.err.empty()) << plain.err;
  EXPECT_TRUE(Has(plain.out, "Mission 1/1: \"Patrol Route\" won")) << plain.out;
  const std::string logPath = SummaryValue(plain.out, "log file");
  ASSERT_TRUE(fs::path(logPath).parent_path() == fs::path(data) / "logs") << plain.out;
  std::vector<std::string> gameLines;
  // Only the game's own lines are held to the rule. Lines with the two prefixes are set aside here
  // and again in the verbose half below, so the two filters must stay alike.
  for (const std::string& line : Lines(ReadFile(logPath)))
    if (!line.starts_with("error: ") && !line.starts_with("police-game: "))
      gameLines.push_back(line);
  // With an empty log the loop below would compare nothing and pass.
  ASSERT_FALSE(gameLines.empty());
  // The count in the summary covers every line of the file, also the prefixed ones left out of
  // gameLines.
  EXPECT_EQ(SummaryValue(plain.out, "log lines written"),
            std::to_string(Lines(ReadFile(logPath)).size()));
  // Whole lines: some game lines are bare numbers that also end summary lines.
  const std::vector<std::string> shown = Lines(plain.out);
  for (const std::string& line : gameLines)
    EXPECT_EQ(std::find(shown.begin(), shown.end(), line), shown.end()) << line;

  const ProgramRun verbose = PlayFirstMission({"--verbose"});
  ASSERT_EQ(verbose.status, exit_status::kDone) << verbose.err;
  // Here a line has to be present, so a substring search is enough; the added newline makes the
  // match run to the line's end.
  for (const std::string& line : Lines(ReadFile(SummaryValue(verbose.out, "log file")))) {
    if (!line.starts_with("error: ") && !line.starts_with("police-game: ")) {
      EXPECT_TRUE(Has(verbose.out, line + "\n")) << line;
    }
  }
  EXPECT_TRUE(Has(verbose.out, "Mission 1/1:"));

  // This third play continues the same save. The earned figure is the mission's 500 alone, while
  // the balance also takes in chest and video: 600 after the first play, 600 + 500 + 100 + 100 =
  // 1300 after the second, 1300 + 500 + 200 + 100 = 2100 now.
  const ProgramRun quiet = PlayFirstMission({"--quiet"});
  ASSERT_EQ(quiet.status, exit_status::kDone) << quiet.err;
  EXPECT_FALSE(Has(quiet.out, "Mission 1/1")) << quiet.out;
  EXPECT_TRUE(quiet.out.starts_with("Summary\n")) << quiet.out;
  // Each continued play comes a day later and claims the daily chest: 100, then 200; every
  // play ends with the menu's free-cash video (100).
  EXPECT_EQ(SummaryValue(quiet.out, "cash earned"), "500 (balance 2100)");

  // One file per run, each in its own name.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(fs::path(data) / "logs"), fs::directory_iterator()), 3);
}

TEST_F(Program, OnlyTheNewestLogFilesAreKept) {
  const fs::path logs = fs::path(data) / "logs";
  fs::create_directories(logs);
  // Days 10 to 21 make twelve old files, and the run adds its own as the thirteenth. Ten stay, so
  // days 10, 11 and 12 have to go.
  for (int day = 10; day < 22; ++day)
    std::ofstream(logs / ("police-game-200001" + std::to_string(day) + "T000000Z-1.log"))
        << "old\n";
  // A file with a foreign name must survive and must not count towards the limit.
  std::ofstream(logs / "notes.txt") << "not a log of ours\n";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename());
  // A directory iterator promises no order. The stamps in the names have a fixed width, so sorting
  // by name is sorting by age, and "notes.txt" comes before every "police-game-" name.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), static_cast<std::size_t>(RunLog::kKeptFiles) + 1);
  EXPECT_EQ(names.front(), "notes.txt");
  EXPECT_EQ(names[1], "police-game-20000113T000000Z-1.log");  // the three oldest are gone
  EXPECT_EQ(fs::path(SummaryValue(run.out, "log file")).filename(), names.back());
}

TEST_F(Program, ASaveThatCannotBeKeptIsSaidOnStderrAndInTheSummaryEvenWhenQuiet) {
  // With a plain file in the directory's place, every path below it fails with "Not a directory",
  // for root as well, so this test needs no change of user.
  std::ofstream(data) << "a file where the data directory should be\n";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kSaveNotKept);
  EXPECT_TRUE(Has(run.err, data + "/prefs")) << run.err;
  EXPECT_TRUE(Has(run.err, "Not a directory")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "Not a directory")) << run.out;
  // The play still runs to its end: a save that cannot be kept costs the save, not the mission.
  EXPECT_EQ(SummaryValue(run.out, "missions won"), "1 / 1");
}

TEST_F(Program, AReadOnlyDataDirectoryKeepsNoSaveForAUserWhoIsNotRoot) {
  const testing::Credentials nobody;
  const testing::Credentials* as = nullptr;
  if (::geteuid() == 0) {
    as = &nobody;  // root writes anywhere: play as nobody
  } else if (::access("/", W_OK) == 0) {
    // A user other than root who can write to "/" is not held back by ordinary permissions, so the
    // read-only directory below would prove nothing.
    GTEST_SKIP() << "this user can write everywhere and cannot drop that right";
  }
  fs::create_directories(data);
  fs::permissions(root, fs::perms::all);  // reachable by nobody
  // This replaces the mode instead of adding to it: everyone may list and enter the directory, and
  // no one, its owner included, may write to it.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const ProgramRun run = PlayFirstMission({"--quiet"}, as);
  // The child exits with this status when it cannot drop its groups and ids or cannot execute the
  // program. That says nothing about saving, so the test is skipped, not failed.
  if (run.status == testing::kCouldNotStart)
    GTEST_SKIP() << "could not start the program as nobody";
  EXPECT_EQ(run.status, exit_status::kSaveNotKept) << run.err;
  EXPECT_TRUE(Has(run.err, "Permission denied")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "Permission denied")) << run.out;
  // The refused play must leave nothing half made behind, neither a folder nor a lock or log file.
  EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(Program, ACorruptStoreIsMovedAsideWithAWarningAndTheNewSaveIsKept) {
  // The stream below creates the file but not its folders, so they have to exist first.
  fs::create_directories(fs::path(data) / "prefs");
  const fs::path store = fs::path(data) / "prefs" / "preferences.db";
  std::ofstream(store) << "scribbled over by something else";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_TRUE(Has(run.err, "moved it to " + store.string() + ".corrupt-1")) << run.err;
  // The old bytes must be whole under the new name, so that whatever they held is still there for
  // its owner.
  EXPECT_EQ(ReadFile(store.string() + ".corrupt-1"), "scribbled over by something else");
  EXPECT_EQ(SummaryValue(run.out, "save kept in"), store.string()) << run.out;
  // A separate process reads the value back, which shows that the new store reached the disk: 500
  // for the mission and 100 for the video.
  const ProgramRun cash = runner.Run({"prefs", "--data-dir", data, "get", "Cash"});
  EXPECT_EQ(cash.out, "600\n") << "the mission and the menu's video";
}

TEST_F(Program, AStoreOfANewerFormatIsRefusedAndLeftAsItIs) {
  // A real play makes the store, so that the version number raised below is the only thing wrong
  // with it.
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const std::string store = SqlitePreferenceStore::DatabasePath(data);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  const std::string newer =
      "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion + 1);
  ASSERT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // The bytes are taken after the edit and after the connection is closed, so the comparison
  // further down covers just what the play and the prefs command do to the file.
  const std::string bytes = ReadFile(store);

  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kSaveNotKept);
  EXPECT_TRUE(Has(run.err, store)) << run.err;
  EXPECT_TRUE(Has(run.err, "newer format")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "newer format")) << run.out;
  // The same refusal has another status here: the prefs command has no play to finish, so it
  // simply fails.
  const ProgramRun list = runner.Run({"prefs", "--data-dir", data, "list"});
  EXPECT_EQ(list.status, exit_status::kFailed);
  EXPECT_TRUE(Has(list.err, "newer format")) << list.err;
  EXPECT_TRUE(ReadFile(store) == bytes) << "the store was changed";
  // Moving a store aside is meant for damaged ones. A newer store is sound, and a renamed copy in
  // this folder would mean it had been taken for a corrupt one.
  for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
    EXPECT_FALSE(Has(entry.path().filename(), "corrupt")) << entry.path();
}

TEST_F(Program, AReportThatCannotBeWrittenHasItsOwnStatus) {
  // /dev/full can be opened, but writes to it fail for lack of space, so that error shows only
  // once the report is written after the play. A missing folder, or a directory given as the file,
  // already fails at the opening.
  const struct {
    std::string report;
    bool played;  // a path that cannot be opened fails before the play
  } cases[] = {{"/dev/full", true},
               {(root / "missing" / "report.json").string(), false},
               {root.string(), false}};
  for (const auto& c : cases) {
    const ProgramRun run = PlayFirstMission({"--quiet", "--report", c.report});
    EXPECT_EQ(run.status, exit_status::kReportNotWritten) << c.report;
    EXPECT_TRUE(Has(run.err, "report to " + c.report)) << run.err;
    EXPECT_EQ(Has(run.out, "Summary"), c.played) << c.report << "\n" << run.out;
  }
  // It comes before a save that was not kept: the earlier plays' directory makes way for a
  // file, so this save really is lost.
  fs::remove_all(data);
  std::ofstream(data) << "a file where the data directory should be\n";
  // Now both the report and the save fail. The exit status can name only one of them, so the lost
  // save has to be found in the summary.
  const ProgramRun lost = PlayFirstMission({"--quiet", "--report", "/dev/full"});
  EXPECT_EQ(lost.status, exit_status::kReportNotWritten);
  EXPECT_TRUE(Has(lost.err, "report to /dev/full")) << lost.err;
  EXPECT_TRUE(Has(SummaryValue(lost.out, "save NOT KEPT"), "Not a directory")) << lost.out;
}

// A lost mission cannot be staged through a play, so the order of 5, 4 and 1 is checked here.
TEST(ExitStatusAfterPlay, TheFirstOfReportSaveAndMissionsThatFailedIsTheStatus) {
  // The rows are all eight combinations of the three flags, so each precedence is pinned. With the
  // save lost and a mission lost, for example, the status is kSaveNotKept, not kFailed.
  const struct {
    bool reportWritten, saveKept, everyMissionWon;
    int status;
  } cases[] = {
      {true, true, true, exit_status::kDone},
      {true, true, false, exit_status::kFailed},
      {true, false, true, exit_status::kSaveNotKept},
      {true, false, false, exit_status::kSaveNotKept},
      {false, true, true, exit_status::kReportNotWritten},
      {false, true, false, exit_status::kReportNotWritten},
      {false, false, true, exit_status::kReportNotWritten},
      {false, false, false, exit_status::kReportNotWritten},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exit_status::AfterPlay(c.reportWritten, c.saveKept, c.everyMissionWon), c.status)
        << c.reportWritten << c.saveKept << c.everyMissionWon;
}

TEST_F(Program, TwoPlaysOnOneDirectoryAtOnceRunOneAndRefuseTheOther) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);  // a store to look into
  // The first play stops at its first progress line, with the directory locked and the store
  // open, until its output is read.
  testing::FullPipe pipe;
  // Start gives the child a duplicate of the pipe's write end and closes its own copy of that
  // duplicate, so after Drain has closed the test's end only the child keeps the pipe open.
  const pid_t first = runner.Start({"play", "--data-dir", data}, nullptr, pipe.WriteEnd());
  // Without this wait the second play could take the lock first, and the test would see the wrong
  // one refused.
  ASSERT_TRUE(WaitForLockHolder(data, first));
  const ProgramRun second = PlayFirstMission();
  const ProgramRun list = runner.Run({"prefs", "--data-dir", data, "list"});
  const ProgramRun get = runner.Run({"prefs", "--data-dir", data, "get", "Cash"});
  const ProgramRun set =
      runner.Run({"prefs", "--data-dir", data, "set", "Cash", "1", "--type", "int"});
  const ProgramRun remove = runner.Run({"prefs", "--data-dir", data, "delete", "Cash"});
  // The drain must come before the wait. The first play is blocked on the full pipe and cannot end
  // until it is read, so waiting first would hang for good. Its output has to be kept from here,
  // since played.out is read from a file that was never made for this run.
  const std::string firstOut = pipe.Drain();
  const ProgramRun played = runner.Wait(first);

  EXPECT_EQ(second.status, exit_status::kBusy);
  EXPECT_TRUE(second.out.empty()) << second.out;
  ASSERT_EQ(Lines(second.err).size(), 1u) << second.err;
  EXPECT_TRUE(Has(second.err, data)) << second.err;
  EXPECT_TRUE(Has(second.err, "(pid " + std::to_string(first) + ")")) << second.err;
  // Reading is allowed beside a running play, and shows the 600 of the last finished one; only the
  // changes below need the lock.
  EXPECT_EQ(list.status, exit_status::kDone) << list.err;
  EXPECT_TRUE(Has(list.out, "Cash\tint\t600\n")) << list.out;
  EXPECT_EQ(get.out, "600\n");
  for (const ProgramRun* refused : {&set, &remove}) {
    EXPECT_EQ(refused->status, exit_status::kBusy);
    EXPECT_TRUE(Has(refused->err, "(pid " + std::to_string(first) + ")")) << refused->err;
  }

  ASSERT_EQ(played.status, exit_status::kDone) << played.err;
  // A day later: the first daily chest (100) and the menu's video (100) on top of the missions.
  EXPECT_EQ(SummaryValue(firstOut, "cash earned"), "7100 (balance 7900)") << firstOut;
  // 600 + 7100 + 100 + 100 is 7900, so neither the refused set to 1 nor the refused delete has
  // touched the balance.
  EXPECT_EQ(runner.Run({"prefs", "--data-dir", data, "get", "Cash"}).out, "7900\n");
}

TEST_F(Program, AKilledPlayLeavesTheDirectoryFreeAndItsSaveReadable) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  testing::FullPipe pipe;  // it stops mid-run, with the store open
  const pid_t killed = runner.Start({"play", "--data-dir", data}, nullptr, pipe.WriteEnd());
  ASSERT_TRUE(WaitForLockHolder(data, killed));
  ::kill(killed, SIGKILL);
  // Wait reports a death by signal as 128 plus its number, here 137. It also returns only when the
  // process is gone, so the next play cannot meet a holder that is still alive.
  EXPECT_EQ(runner.Wait(killed).status, 128 + SIGKILL);
  // The lock must go with the process that held it, whatever pid its file still names. The killed
  // play added nothing to the 600, so this one ends at 600 + 500 + 100 + 100 = 1300.
  const ProgramRun next = PlayFirstMission({"--quiet"});
  EXPECT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.err.empty()) << next.err;
  // A day after the first play (the killed one kept no clock): its first chest pays 100.
  EXPECT_EQ(SummaryValue(next.out, "cash earned"), "500 (balance 1300)") << next.out;
  EXPECT_EQ(SummaryValue(next.out, "save kept in"), data + "/prefs/preferences.db");
}

}  // namespace
}  // namespace police
