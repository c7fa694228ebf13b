/*
 * Exercises the command line from three sides: parsing arguments into options, turning a mission
 * list into catalogue indices, and running the preference command against a store on disk. Parsing
 * returns -1 when the program should carry on and 2 for a usage error, so those tests check both
 * the status and the filled options. The preference tests go through one fixture that fills the
 * options, runs the command and keeps its two output streams; each run replaces the captured text,
 * so it has to be checked before the next run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play.h"
#include "app/prefs_command.h"
#include "engine/recording_log.h"
#include "engine/sqlite_preference_store.h"

namespace police {
namespace {

namespace fs = std::filesystem;

// The argv pointers refer to the characters of the strings in args, which live until the call
// returns. The program name goes in first because inserting moves the strings and would leave
// earlier pointers dangling.
int Parse(std::vector<std::string> args, Options& options) {
  args.insert(args.begin(), "police-game");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLine, PlayIsTheDefaultAndUsageErrorsExitWithTwo) {
  Options o;
  EXPECT_EQ(Parse({"--seed", "7", "--missions", "0,speed_trap", "--quiet"}, o), -1);
  EXPECT_EQ(o.command, Command::Play);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.missions, "0,speed_trap");
  EXPECT_EQ(o.days, 1);
  EXPECT_FALSE(o.system_clock);
  Options d;
  EXPECT_EQ(Parse({"play", "--days", "3", "--clock", "system", "--consent", "required",
                   "--feed-url", "http://127.0.0.1:8080/ad/1.json"},
                  d),
            -1);
  EXPECT_EQ(d.days, 3);
  EXPECT_EQ(d.feed_url, "http://127.0.0.1:8080/ad/1.json");
  EXPECT_TRUE(d.system_clock);
  EXPECT_EQ(d.consent, "required");
  Options p;
  EXPECT_EQ(Parse({"prefs", "--data-dir", "/tmp/x", "set", "Cash", "5", "--type", "int"}, p), -1);
  EXPECT_EQ(p.command, Command::Prefs);
  EXPECT_EQ(p.prefs_action, PrefsAction::Set);
  EXPECT_EQ(p.data_dir, "/tmp/x");
  // Each list breaks one rule and must end in 2, not in a silently used default: for instance,
  // zero days is just below the smallest useful count, and a bare path is refused as a feed URL
  // because it has no scheme.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"},
                                       {"prefs", "set", "Cash", "5", "--type", "double"},
                                       {"prefs"},
                                       {"--seed", "many"},
                                       {"--days", "0"},
                                       {"--clock", "moon"},
                                       {"--consent", "maybe"},
                                       {"--feed-url", "javascript:alert(1)"},
                                       {"--feed-url", "/ad/1.json"}}) {
    Options q;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(bad, q), 2) << bad.front();
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(CommandLine, MissionsByIndexOrObjectiveInTheOrderGivenAsOftenAsGiven) {
  std::vector<int> chosen;
  std::string error;
  ASSERT_TRUE(SelectMissions("stones,0,speed_trap,0", chosen, error));
  // "stones" is index 8 and "speed_trap" index 4, so the list becomes 8, 0, 4, 0, with the second
  // 0 kept.
  EXPECT_EQ(chosen, (std::vector<int>{8, 0, 4, 0}));
  chosen.clear();
  ASSERT_TRUE(SelectMissions("", chosen, error));
  EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Empty entries fail wherever they stand, although a wholly empty list means all missions. 9 is
  // one past the last index, 8.
  for (const char* bad : {"0,flying", ",", "0,,1", "0,", "9"}) {
    chosen.clear();
    error.clear();
    EXPECT_FALSE(SelectMissions(bad, chosen, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // The message left over is that of the last list in the loop, so "9" has to stay last.
  EXPECT_NE(error.find("\"9\""), std::string::npos) << error;
}

struct PrefsCommandFixture : ::testing::Test {
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // directories.
    dir = fs::temp_directory_path() /
          ("police-prefs-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    options.command = Command::Prefs;
    options.data_dir = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The defaulted arguments overwrite all three fields, so a key or value from an earlier run
  // cannot reach the next one.
  int Run(PrefsAction action, std::string key = {}, std::string value = {}, std::string type = {}) {
    options.prefs_action = action;
    options.key = std::move(key);
    options.value = std::move(value);
    options.type = std::move(type);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunPrefsCommand(options);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return status;
  }
  fs::path dir;
  Options options;
  std::string out, err;
};

TEST_F(PrefsCommandFixture, AMissingStoreIsReportedAndNotCreated) {
  EXPECT_EQ(Run(PrefsAction::List), 1);
  EXPECT_NE(err.find("no preference store"), std::string::npos) << err;
  EXPECT_EQ(Run(PrefsAction::Set, "Cash", "5", "int"), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs"));
}

TEST_F(PrefsCommandFixture, ACorruptStoreIsReportedAndLeftWhereItIs) {
  fs::create_directories(dir / "prefs");
  const fs::path file = SqlitePreferenceStore::DatabasePath(dir.string());
  { std::ofstream(file) << "not a database, just words"; }
  EXPECT_EQ(Run(PrefsAction::List), 1);
  EXPECT_NE(err.find("not a preference store"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(file));
  // A single entry shows that the bad file was neither copied aside nor joined by a new database.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "prefs"), fs::directory_iterator()), 1);
}

TEST_F(PrefsCommandFixture, APopulatedStoreIsListedReadChangedAndTrimmed) {
  {
    // The block ends the store's life before the command opens the same file, and the log is
    // declared first so that it outlives the store.
    RecordingLog log;
    auto store = SqlitePreferenceStore::Open(dir.string(), log);
    store->SetInt("Cash", 1500);
    store->SetFloat("MusicVolume", 0.25f);
    store->SetString("Username", "Officer");
    store->Save();
  }
  ASSERT_EQ(Run(PrefsAction::List), 0) << err;
  EXPECT_EQ(out, "Cash\tint\t1500\nMusicVolume\tfloat\t0.25\nUsername\tstring\tOfficer\n");
  ASSERT_EQ(Run(PrefsAction::Get, "Cash"), 0);
  EXPECT_EQ(out, "1500\n");
  EXPECT_EQ(Run(PrefsAction::Get, "Nope"), 1);
  ASSERT_EQ(Run(PrefsAction::Set, "Cash", "-20", "int"), 0) << err;
  // A value that does not fit its type is a usage error, 2, while an absent key gives 1. The read
  // that follows shows that the refused write left -20 in place.
  EXPECT_EQ(Run(PrefsAction::Set, "Cash", "lots", "int"), 2);
  ASSERT_EQ(Run(PrefsAction::Get, "Cash"), 0);
  EXPECT_EQ(out, "-20\n");
  ASSERT_EQ(Run(PrefsAction::Delete, "Username"), 0);
  EXPECT_EQ(Run(PrefsAction::Delete, "Username"), 1);
  ASSERT_EQ(Run(PrefsAction::List), 0);
  EXPECT_EQ(out, "Cash\tint\t-20\nMusicVolume\tfloat\t0.25\n");
}

}  // namespace
}  // namespace police
