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
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "app/run_log.h"
#include "content/mission_catalogue.h"
#include "content/vehicle_catalogue.h"
#include "engine/sqlite_preference_store.h"
#include "tests/app/program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using testing::Has;
using testing::ProgramRun;
using testing::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value after a summary label ("  log file           /x/y.log").
std::string SummaryValue(const std::string& out, const std::string& label) {
  for (const std::string& line : Lines(out))
    if (line.starts_with("  " + label)) {
      const std::size_t start = line.find_first_not_of(' ', 2 + label.size());
      return start == std::string::npos ? "" : line.substr(start);
    }
  return {};
}

// Waits until the data directory's lock file names the process as its holder.
bool WaitForLockHolder(const std::string& data, pid_t pid) {
  const fs::path file = fs::path(data) / "prefs" / "game.lock";
  for (int i = 0; i < 2000; ++i) {
    if (ReadFile(file) == std::to_string(pid) + "\n") return true;
    ::usleep(5000);
  }
  return false;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { testing::RemoveTestTree(root); }

  // A play of the first mission on the fixture's data directory, with more arguments.
  ProgramRun PlayFirstMission(std::vector<std::string> more = {},
                              const testing::Credentials* as = nullptr) {
    std::vector<std::string> args{"play", "--data-dir", data, "--missions", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return runner.Run(args, as);
  }

  const fs::path root =
      fs::temp_directory_path() / ("police-program-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string data = (root / "data").string();
  testing::ProgramRunner runner{root / "runs"};
};

TEST_F(Program, TheGameLogGoesToItsFileAndToTheTerminalOnlyWhenVerbose) {
  const ProgramRun plain = PlayFirstMission();
  ASSERT_EQ(plain.status, exit_status::kDone) << plain.err;
  EXPECT_TRUE(plain.err.empty()) << plain.err;
  EXPECT_TRUE(Has(plain.out, "Mission 1/1: \"Patrol Route\" won")) << plain.out;
  const std::string logPath = SummaryValue(plain.out, "log file");
  ASSERT_TRUE(fs::path(logPath).parent_path() == fs::path(data) / "logs") << plain.out;
  std::vector<std::string> gameLines;
  for (const std::string& line : Lines(ReadFile(logPath)))
    if (!line.starts_with("error: ") && !line.starts_with("police-game: "))
      gameLines.push_back(line);
  ASSERT_FALSE(gameLines.empty());
  EXPECT_EQ(SummaryValue(plain.out, "log lines written"),
            std::to_string(Lines(ReadFile(logPath)).size()));
  // Whole lines: some game lines are bare numbers that also end summary lines.
  const std::vector<std::string> shown = Lines(plain.out);
  for (const std::string& line : gameLines)
    EXPECT_EQ(std::find(shown.begin(), shown.end(), line), shown.end()) << line;

  const ProgramRun verbose = PlayFirstMission({"--verbose"});
  ASSERT_EQ(verbose.status, exit_status::kDone) << verbose.err;
  for (const std::string& line : Lines(ReadFile(SummaryValue(verbose.out, "log file")))) {
    if (!line.starts_with("error: ") && !line.starts_with("police-game: ")) {
      EXPECT_TRUE(Has(verbose.out, line + "\n")) << line;
    }
  }
  EXPECT_TRUE(Has(verbose.out, "Mission 1/1:"));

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
  for (int day = 10; day < 22; ++day)
    std::ofstream(logs / ("police-game-200001" + std::to_string(day) + "T000000Z-1.log"))
        << "old\n";
  std::ofstream(logs / "notes.txt") << "not a log of ours\n";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), static_cast<std::size_t>(RunLog::kKeptFiles) + 1);
  EXPECT_EQ(names.front(), "notes.txt");
  EXPECT_EQ(names[1], "police-game-20000113T000000Z-1.log");  // the three oldest are gone
  EXPECT_EQ(fs::path(SummaryValue(run.out, "log file")).filename(), names.back());
}

TEST_F(Program, ASaveThatCannotBeKeptIsSaidOnStderrAndInTheSummaryEvenWhenQuiet) {
  std::ofstream(data) << "a file where the data directory should be\n";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kSaveNotKept);
  EXPECT_TRUE(Has(run.err, data + "/prefs")) << run.err;
  EXPECT_TRUE(Has(run.err, "Not a directory")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "Not a directory")) << run.out;
  EXPECT_EQ(SummaryValue(run.out, "missions won"), "1 / 1");
}

TEST_F(Program, AReadOnlyDataDirectoryKeepsNoSaveForAUserWhoIsNotRoot) {
  const testing::Credentials nobody;
  const testing::Credentials* as = nullptr;
  if (::geteuid() == 0) {
    as = &nobody;  // root writes anywhere: play as nobody
  } else if (::access("/", W_OK) == 0) {
    GTEST_SKIP() << "this user can write everywhere and cannot drop that right";
  }
  fs::create_directories(data);
  fs::permissions(root, fs::perms::all);  // reachable by nobody
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const ProgramRun run = PlayFirstMission({"--quiet"}, as);
  if (run.status == testing::kCouldNotStart)
    GTEST_SKIP() << "could not start the program as nobody";
  EXPECT_EQ(run.status, exit_status::kSaveNotKept) << run.err;
  EXPECT_TRUE(Has(run.err, "Permission denied")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "Permission denied")) << run.out;
  EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(Program, ACorruptStoreIsMovedAsideWithAWarningAndTheNewSaveIsKept) {
  fs::create_directories(fs::path(data) / "prefs");
  const fs::path store = fs::path(data) / "prefs" / "preferences.db";
  std::ofstream(store) << "scribbled over by something else";
  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_TRUE(Has(run.err, "moved it to " + store.string() + ".corrupt-1")) << run.err;
  EXPECT_EQ(ReadFile(store.string() + ".corrupt-1"), "scribbled over by something else");
  EXPECT_EQ(SummaryValue(run.out, "save kept in"), store.string()) << run.out;
  const ProgramRun cash = runner.Run({"prefs", "--data-dir", data, "get", "Cash"});
  EXPECT_EQ(cash.out, "600\n") << "the mission and the menu's video";
}

TEST_F(Program, AStoreOfANewerFormatIsRefusedAndLeftAsItIs) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const std::string store = SqlitePreferenceStore::DatabasePath(data);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  const std::string newer =
      "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion + 1);
  ASSERT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string bytes = ReadFile(store);

  const ProgramRun run = PlayFirstMission({"--quiet"});
  EXPECT_EQ(run.status, exit_status::kSaveNotKept);
  EXPECT_TRUE(Has(run.err, store)) << run.err;
  EXPECT_TRUE(Has(run.err, "newer format")) << run.err;
  EXPECT_TRUE(Has(SummaryValue(run.out, "save NOT KEPT"), "newer format")) << run.out;
  const ProgramRun list = runner.Run({"prefs", "--data-dir", data, "list"});
  EXPECT_EQ(list.status, exit_status::kFailed);
  EXPECT_TRUE(Has(list.err, "newer format")) << list.err;
  EXPECT_TRUE(ReadFile(store) == bytes) << "the store was changed";
  for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
    EXPECT_FALSE(Has(entry.path().filename(), "corrupt")) << entry.path();
}

TEST_F(Program, AReportThatCannotBeWrittenHasItsOwnStatus) {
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
  const ProgramRun lost = PlayFirstMission({"--quiet", "--report", "/dev/full"});
  EXPECT_EQ(lost.status, exit_status::kReportNotWritten);
  EXPECT_TRUE(Has(lost.err, "report to /dev/full")) << lost.err;
  EXPECT_TRUE(Has(SummaryValue(lost.out, "save NOT KEPT"), "Not a directory")) << lost.out;
}

// A lost mission cannot be staged through a play, so the order of 5, 4 and 1 is checked here.
TEST(ExitStatusAfterPlay, TheFirstOfReportSaveAndMissionsThatFailedIsTheStatus) {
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
  const pid_t first = runner.Start({"play", "--data-dir", data}, nullptr, pipe.WriteEnd());
  ASSERT_TRUE(WaitForLockHolder(data, first));
  const ProgramRun second = PlayFirstMission();
  const ProgramRun list = runner.Run({"prefs", "--data-dir", data, "list"});
  const ProgramRun get = runner.Run({"prefs", "--data-dir", data, "get", "Cash"});
  const ProgramRun set =
      runner.Run({"prefs", "--data-dir", data, "set", "Cash", "1", "--type", "int"});
  const ProgramRun remove = runner.Run({"prefs", "--data-dir", data, "delete", "Cash"});
  const std::string firstOut = pipe.Drain();
  const ProgramRun played = runner.Wait(first);

  EXPECT_EQ(second.status, exit_status::kBusy);
  EXPECT_TRUE(second.out.empty()) << second.out;
  ASSERT_EQ(Lines(second.err).size(), 1u) << second.err;
  EXPECT_TRUE(Has(second.err, data)) << second.err;
  EXPECT_TRUE(Has(second.err, "(pid " + std::to_string(first) + ")")) << second.err;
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
  EXPECT_EQ(runner.Run({"prefs", "--data-dir", data, "get", "Cash"}).out, "7900\n");
}

TEST_F(Program, AKilledPlayLeavesTheDirectoryFreeAndItsSaveReadable) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  testing::FullPipe pipe;  // it stops mid-run, with the store open
  const pid_t killed = runner.Start({"play", "--data-dir", data}, nullptr, pipe.WriteEnd());
  ASSERT_TRUE(WaitForLockHolder(data, killed));
  ::kill(killed, SIGKILL);
  EXPECT_EQ(runner.Wait(killed).status, 128 + SIGKILL);
  const ProgramRun next = PlayFirstMission({"--quiet"});
  EXPECT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.err.empty()) << next.err;
  // A day after the first play (the killed one kept no clock): its first chest pays 100.
  EXPECT_EQ(SummaryValue(next.out, "cash earned"), "500 (balance 1300)") << next.out;
  EXPECT_EQ(SummaryValue(next.out, "save kept in"), data + "/prefs/preferences.db");
}

TEST_F(Program, ArgumentErrorsExitWithTwoAndOneLineBeforeAnythingRuns) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const std::string stored = runner.Run({"prefs", "--data-dir", data, "list"}).out;
  const std::string fresh = (root / "fresh").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "-1"},
      {"--seed", "99999999999999999999"},
      {"--seed", ""},
      {"--seed", "12abc"},
      {"--layout-seed", "-3"},
      {"--missions", ","},
      {"--missions", "0,,1"},
      {"--missions", ""},
      {"--missions", "flying"},
      {"--quiet", "--verbose"},
      {"--bogus"},
      {"prefs", "set", "Cash", "5"},
      {"prefs", "set", "", "5", "--type", "string"},
      {"prefs", "set", "Odd\tKey", "5", "--type", "int"},
      {"prefs", "set", "Odd\nKey", "5", "--type", "int"},
      {"prefs", "set", "Bell\aKey", "5", "--type", "int"},
      {"prefs", "set", "Username", "two\tfields", "--type", "string"},
      {"prefs", "set", "Username", "two\nlines", "--type", "string"},
      {"prefs", "set", "MusicVolume", "nan", "--type", "float"},
      {"prefs", "set", "MusicVolume", "inf", "--type", "float"},
      {"prefs", "set", "MusicVolume", "-infinity", "--type", "float"},
      {"prefs", "set", "Cash", "lots", "--type", "int"},
      {"prefs", "set", "Cash", "5", "--type", "double"},
  };
  for (std::vector<std::string> args : cases) {
    const bool prefs = args.front() == "prefs";
    args.insert(args.end(), {"--data-dir", prefs ? data : fresh});
    const ProgramRun run = runner.Run(args);
    const std::string shown = args[0] + " " + args[1] + " " + args[2];
    EXPECT_EQ(run.status, exit_status::kUsage) << shown;
    EXPECT_EQ(Lines(run.err).size(), 1u) << shown << "\n" << run.err;
    EXPECT_TRUE(run.err.starts_with("police-game")) << run.err;
    EXPECT_TRUE(run.out.empty()) << shown << "\n" << run.out;
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(runner.Run({"prefs", "--data-dir", data, "list"}).out, stored);
}

// The README's sample plays ("$ ./play.sh ARGS" and the lines it prints) are what the program
// prints for the same arguments: "..." stands for any lines, and only the wall time and the
// log file's name may differ.
TEST_F(Program, TheReadmeSamplesAreWhatThePlayPrints) {
  const std::vector<std::string> readme = Lines(ReadFile(POLICE_SOURCE_DIR "/README.md"));
  const std::string prompt = "$ ./play.sh ";
  int samples = 0;
  for (std::size_t at = 0; at < readme.size(); ++at) {
    if (!readme[at].starts_with(prompt)) continue;
    ++samples;
    fs::remove_all(data);
    std::vector<std::string> args;
    std::istringstream words(readme[at].substr(prompt.size()));
    for (std::string w; words >> w;) args.push_back(w == "/tmp/pg" ? data : w);
    const ProgramRun run = runner.Run(args);
    ASSERT_EQ(run.status, exit_status::kDone) << readme[at] << "\n" << run.err;
    const std::vector<std::string> printed = Lines(run.out);
    std::size_t next = 0;
    bool skipping = false;
    for (std::size_t line = at + 1; line < readme.size() && readme[line] != "```"; ++line) {
      std::string expected = readme[line];
      if (expected == "...") {
        skipping = true;
        continue;
      }
      for (std::size_t p; (p = expected.find("/tmp/pg")) != std::string::npos;)
        expected.replace(p, 7, data);
      auto matches = [&expected](const std::string& real) {
        for (const char* varies : {"  wall time ", "  log file "})
          if (expected.starts_with(varies)) return real.starts_with(varies);
        return real == expected;
      };
      while (skipping && next < printed.size() && !matches(printed[next])) ++next;
      ASSERT_LT(next, printed.size()) << readme[at] << ": not printed: " << readme[line];
      EXPECT_TRUE(matches(printed[next]))
          << readme[at] << ", README line " << line + 1 << "\n  README: " << readme[line]
          << "\n  played: " << printed[next];
      ++next;
      skipping = false;
    }
    if (!skipping) {
      EXPECT_EQ(next, printed.size()) << readme[at] << ": more lines were printed";
    }
  }
  EXPECT_EQ(samples, 2);
}

// A continued save goes on counting its days where the last play stopped.
TEST_F(Program, AContinuedSaveSaysWhichDayOfTheSaveItIs) {
  const ProgramRun first = PlayFirstMission({"--days", "2"});
  ASSERT_EQ(first.status, exit_status::kDone) << first.err;
  EXPECT_TRUE(Has(first.out, "Day 1: the app starts.\n")) << first.out;
  EXPECT_TRUE(Has(first.out, "Day 2: the app starts.\n")) << first.out;
  const ProgramRun next = PlayFirstMission();
  ASSERT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.out.starts_with("Day 3: the app starts.\n")) << next.out;
}

// A word the program does not take is named back in the order it was typed, with the nearest
// command or option of the command it was typed for; words after "--" are values only.
TEST_F(Program, AMistypedWordIsAnsweredWithTheNearestValidOne) {
  const std::string fresh = (root / "fresh").string();
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"plya"}, "not expected: plya; did you mean play?"},
      {{"fed", "--url", "x"}, "not expected: fed --url x; did you mean feed?"},
      {{"--seeed", "3"}, "not expected: --seeed 3; did you mean --seed?"},
      {{"play", "--dyas", "2", "--sed", "4"},
       "not expected: --dyas 2 --sed 4; did you mean --days for --dyas, --seed for --sed?"},
      {{"prefs", "lst"}, "not expected: lst; did you mean list?"},
      {{"prefs", "--data-dri", fresh, "list"},
       "not expected: --data-dri " + fresh + "; did you mean --data-dir?"},
      {{"window", "--autopliot", "--frame", "9"},
       "not expected: --autopliot --frame 9; did you mean --autopilot for --autopliot, --frames "
       "for --frame?"},
      {{"missions", "--jsn"}, "not expected: --jsn; did you mean --json?"},
      {{"map", "--scene", "01_Startup", "--out", "x.png", "--szie", "64"},
       "not expected: --szie 64; did you mean --size?"},
      {{"play", "extra", "words"}, "not expected: extra words (see --help)"},
      {{"prefs", "set", "--type", "int", "Cash", "--", "-250", "--data-dir", fresh},
       "not expected after \"--\": --data-dir " + fresh + " (\"--\" stands last"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runner.Run(c.args);
    EXPECT_EQ(run.status, exit_status::kUsage) << c.args.front();
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.err, "police-game: " + c.said)) << run.err;
  }
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(Program, PrefsTakesItsOptionsBeforeOrAfterTheActionAndNegativeValuesAfterDashes) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const ProgramRun first = runner.Run({"prefs", "--data-dir", data, "list"});
  ASSERT_EQ(first.status, exit_status::kDone) << first.err;
  EXPECT_TRUE(Has(first.out, "Cash\tint\t600\n")) << first.out;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"prefs", "list", "--data-dir", data},
        {"--data-dir", data, "prefs", "list"}}) {
    const ProgramRun run = runner.Run(args);
    EXPECT_EQ(run.status, exit_status::kDone) << run.err;
    EXPECT_EQ(run.out, first.out) << args[0] << " " << args[1];
  }
  const struct {
    std::vector<std::string> set;
    std::string stored;
  } sets[] = {
      {{"prefs", "--data-dir", data, "set", "--type", "int", "Cash", "--", "-250"}, "-250"},
      {{"prefs", "set", "Cash", "-40", "--type", "int", "--data-dir", data}, "-40"},
      {{"prefs", "set", "--data-dir", data, "Cash", "--type", "int", "--", "-7"}, "-7"},
      {{"prefs", "set", "MusicVolume", "-0.5", "--data-dir", data, "--type", "float"}, "-0.5"},
  };
  for (const auto& c : sets) {
    const ProgramRun set = runner.Run(c.set);
    EXPECT_EQ(set.status, exit_status::kDone) << set.err;
    const std::string key = c.stored == "-0.5" ? "MusicVolume" : "Cash";
    EXPECT_EQ(runner.Run({"prefs", "get", key, "--data-dir", data}).out, c.stored + "\n");
  }
  EXPECT_EQ(runner.Run({"prefs", "delete", "Cash", "--data-dir", data}).status, exit_status::kDone);
  EXPECT_EQ(runner.Run({"prefs", "get", "Cash", "--data-dir", data}).status, exit_status::kFailed);
}

TEST_F(Program, PrefsListShowsEveryRowOnItsOwnLineAndNamesTheUnreadableOnes) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(SqlitePreferenceStore::DatabasePath(data).c_str(), &db), SQLITE_OK);
  // Rows the game or an older build might have left: a tab and a newline, a type it does not
  // know, a number stored as text.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('Odd\tKey', 2, 'line one\nline two\\'),"
                         "('Broken', 7, 'x'), ('TotalKills', 0, 'eleven')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const ProgramRun list = runner.Run({"prefs", "list", "--data-dir", data});
  EXPECT_EQ(list.status, exit_status::kDone) << list.err;
  for (const char* line :
       {"Broken\tunreadable\ttype code 7 with a text value",
        "Odd\\tKey\tstring\tline one\\nline two\\\\",
        "TotalKills\tunreadable\ttype code 0 with a text value", "Cash\tint\t600"})
    EXPECT_TRUE(Has(list.out, std::string(line) + "\n")) << line << "\n" << list.out;
  for (const std::string& line : Lines(list.out))
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
  const ProgramRun get = runner.Run({"prefs", "get", "Broken", "--data-dir", data});
  EXPECT_EQ(get.status, exit_status::kFailed);
  EXPECT_TRUE(Has(get.err, "\"Broken\" is unreadable")) << get.err;
}

TEST_F(Program, MissionsHelpAndVersionDescribeTheProgram) {
  const ProgramRun table = runner.Run({"missions"});
  ASSERT_EQ(table.status, exit_status::kDone);
  const ProgramRun json = runner.Run({"missions", "--json"});
  ASSERT_EQ(json.status, exit_status::kDone);
  const nlohmann::json list = nlohmann::json::parse(json.out, nullptr, false);
  const auto catalogue = MissionCatalogue();
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), catalogue.size());
  ASSERT_EQ(Lines(table.out).size(), catalogue.size() + 1);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const MissionEntry& m = catalogue[i];
    const std::string objective(ObjectiveName(m.objective));
    EXPECT_EQ(list[i]["index"], i);
    EXPECT_EQ(list[i]["title"], std::string(m.title));
    EXPECT_EQ(list[i]["objective"], objective);
    EXPECT_EQ(list[i]["reward"], m.win_amount);
    if (m.time_limited) {
      EXPECT_EQ(list[i]["time_limit_seconds"], m.time_seconds);
    } else {
      EXPECT_TRUE(list[i]["time_limit_seconds"].is_null());
    }
    const std::string row = Lines(table.out)[i + 1];
    EXPECT_TRUE(row.starts_with(std::to_string(i) + " ")) << row;
    for (const std::string& field : {std::string(m.title), objective, std::to_string(m.win_amount)})
      EXPECT_TRUE(Has(row, field)) << row;
  }

  const ProgramRun help = runner.Run({"--help"});
  EXPECT_EQ(help.status, exit_status::kDone);
  EXPECT_TRUE(Has(help.out, exit_status::kTable)) << help.out;
  EXPECT_TRUE(Has(help.out, "--seed UINT=1")) << help.out;
  EXPECT_TRUE(Has(help.out, "--data-dir TEXT=")) << help.out;
  for (const MissionEntry& m : catalogue)
    EXPECT_TRUE(Has(help.out, std::string(ObjectiveName(m.objective))))
        << ObjectiveName(m.objective);
  const ProgramRun version = runner.Run({"--version"});
  EXPECT_EQ(version.status, exit_status::kDone);
  EXPECT_TRUE(version.out.starts_with("police-game ")) << version.out;
  EXPECT_EQ(Lines(version.out).size(), 1u);
}

nlohmann::json ReadReport(const fs::path& path) {
  return nlohmann::json::parse(ReadFile(path), nullptr, false);
}

TEST_F(Program, MissionsArePlayedInTheOrderGivenAndPaidWhatWasAddedUpToTheMaximum) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  constexpr int kMax = std::numeric_limits<int>::max();
  // The day's chest pays 100 first; every vehicle is owned, so the garage buys nothing.
  ASSERT_EQ(runner
                .Run({"prefs", "set", "Cash", std::to_string(kMax - 300), "--type", "int",
                      "--data-dir", data})
                .status,
            exit_status::kDone);
  for (int i = 1; i < kGarageVehicleCount; ++i)
    ASSERT_EQ(runner
                  .Run({"prefs", "set", "Vehicle" + std::to_string(i), "1", "--type", "int",
                        "--data-dir", data})
                  .status,
              exit_status::kDone);
  const fs::path report = root / "report.json";
  const ProgramRun run =
      runner.Run({"--data-dir", data, "--missions", "speed_trap,0,0", "--report", report.string()});
  ASSERT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_TRUE(Has(run.out, "Mission 1/3: \"Speed Camera Check\" won")) << run.out;
  EXPECT_TRUE(Has(run.out, "; paid 200, cash at its maximum\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "Mission 3/3: \"Patrol Route\" won after")) << run.out;
  EXPECT_TRUE(Has(run.out, "; paid 0, cash at its maximum\n")) << run.out;
  const nlohmann::json doc = ReadReport(report);
  ASSERT_TRUE(doc.is_object());
  std::vector<int> indices;
  int paid = 0;
  for (const auto& m : doc["missions"]) {
    indices.push_back(m["index"]);
    paid += m["reward"].get<int>();
    EXPECT_EQ(m["cash_after"], kMax);
  }
  EXPECT_EQ(indices, (std::vector<int>{4, 0, 0}));
  EXPECT_EQ(paid, 200);
  EXPECT_EQ(doc["cash"], kMax);
}

TEST_F(Program, EveryMissionIsWonOnMovedLayoutsAndTheReportCarriesTheSeed) {
  // Seeds the autopilot wins today; it must win on any.
  const std::uint64_t seeds[] = {4, 11, 29};
  std::vector<pid_t> plays;
  for (std::uint64_t seed : seeds) {
    const std::string name = "layout-" + std::to_string(seed);
    plays.push_back(
        runner.Start({"--quiet", "--data-dir", (root / name).string(), "--layout-seed",
                      std::to_string(seed), "--report", (root / (name + ".json")).string()}));
  }
  const auto catalogue = MissionCatalogue();
  for (std::size_t n = 0; n < plays.size(); ++n) {
    SCOPED_TRACE("layout seed " + std::to_string(seeds[n]));
    const ProgramRun run = runner.Wait(plays[n]);
    EXPECT_EQ(run.status, exit_status::kDone) << run.err;
    const nlohmann::json doc = ReadReport(root / ("layout-" + std::to_string(seeds[n]) + ".json"));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["layout_seed"], seeds[n]);
    ASSERT_EQ(doc["missions"].size(), catalogue.size());
    int cash = 0;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      EXPECT_EQ(doc["missions"][i]["result"], "won") << catalogue[i].title;
      cash += doc["missions"][i]["reward"].get<int>();
    }
    EXPECT_EQ(doc["sessions"][0]["free_cash"], 100);
    EXPECT_EQ(doc["cash"], cash + 100);
  }
}

}  // namespace
}  // namespace police
