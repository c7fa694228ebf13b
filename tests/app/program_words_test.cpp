// The police-game program's words: argument errors, the nearest valid word to a mistyped one,
// the prefs command, help and version.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "content/mission_catalogue.h"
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

TEST_F(Program, ArgumentErrorsExitWithTwoAndOneLineBeforeAnythingRuns) {
  // The play gives the prefs cases a store with content, whose listing is compared before and
  // after.
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const std::string stored = runner.Run({"prefs", "--data-dir", data, "list"}).out;
  // This directory is only named, never made by the test, so finding it at the end would mean that
  // a refused command had begun its work.
  const std::string fresh = (root / "fresh").string();
  // The second seed has twenty digits and is more than 64 unsigned bits hold
  // (18446744073709551615), so it must be refused and not wrapped or cut. The prefs rows cover
  // keys and values with control characters, floats that are not finite, and a type that is
  // missing or unknown.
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
  // Each case is copied, because the data directory is appended to it. That also gives the
  // shortest case, "--bogus", the three words that the message below reads.
  for (std::vector<std::string> args : cases) {
    const bool prefs = args.front() == "prefs";
    args.insert(args.end(), {"--data-dir", prefs ? data : fresh});
    const ProgramRun run = runner.Run(args);
    const std::string shown = args[0] + " " + args[1] + " " + args[2];
    EXPECT_EQ(run.status, exit_status::kUsage) << shown;
    // The error has to fit on one line even when the refused word itself holds a newline.
    EXPECT_EQ(Lines(run.err).size(), 1u) << shown << "\n" << run.err;
    EXPECT_TRUE(run.err.starts_with("police-game")) << run.err;
    EXPECT_TRUE(run.out.empty()) << shown << "\n" << run.out;
  }
  EXPECT_FALSE(fs::exists(fresh));
  // The same listing as before shows that none of the refused set commands changed a value.
  EXPECT_EQ(runner.Run({"prefs", "--data-dir", data, "list"}).out, stored);
}

// A word the program does not take is named back in the order it was typed, with the nearest
// command or option of the command it was typed for; words after "--" are values only.
TEST_F(Program, AMistypedWordIsAnsweredWithTheNearestValidOne) {
  const std::string fresh = (root / "fresh").string();
  // The expected text is searched for right after "police-game: ", so a row may stop before the
  // message ends, as the last one does at its open bracket. One mistyped word gets the bare
  // suggestion; with two, each suggestion says which word it is for. Words with nothing near them
  // are pointed to --help.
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
    // These rows run exactly as written, since an option added by the test would change the words
    // that the message lists.
    const ProgramRun run = runner.Run(c.args);
    EXPECT_EQ(run.status, exit_status::kUsage) << c.args.front();
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.err, "police-game: " + c.said)) << run.err;
  }
  // Two rows name this directory, one behind a mistyped option and one after "--". In neither may
  // it be taken as the data directory and created.
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(Program, PrefsTakesItsOptionsBeforeOrAfterTheActionAndNegativeValuesAfterDashes) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  const ProgramRun first = runner.Run({"prefs", "--data-dir", data, "list"});
  ASSERT_EQ(first.status, exit_status::kDone) << first.err;
  EXPECT_TRUE(Has(first.out, "Cash\tint\t600\n")) << first.out;
  // The same request with the options after the action, and with them before the command itself,
  // has to give the same output as the form above.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"prefs", "list", "--data-dir", data},
        {"--data-dir", data, "prefs", "list"}}) {
    const ProgramRun run = runner.Run(args);
    EXPECT_EQ(run.status, exit_status::kDone) << run.err;
    EXPECT_EQ(run.out, first.out) << args[0] << " " << args[1];
  }
  // After "--" a negative number is always a value; the second and fourth rows show that it is
  // also taken without the dashes, although it begins like an option. Each value differs from the
  // one stored before it, so a set that did nothing would be noticed.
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
    // The row does not carry its key; it is told from the value, as only the float row stores
    // -0.5. A new row for another key needs a change here too.
    const std::string key = c.stored == "-0.5" ? "MusicVolume" : "Cash";
    EXPECT_EQ(runner.Run({"prefs", "get", key, "--data-dir", data}).out, c.stored + "\n");
  }
  EXPECT_EQ(runner.Run({"prefs", "delete", "Cash", "--data-dir", data}).status, exit_status::kDone);
  // A key that is not there is a failure, not an empty value with a good status.
  EXPECT_EQ(runner.Run({"prefs", "get", "Cash", "--data-dir", data}).status, exit_status::kFailed);
}

TEST_F(Program, PrefsListShowsEveryRowOnItsOwnLineAndNamesTheUnreadableOnes) {
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  sqlite3* db = nullptr;
  // The rows are written straight into the database, since the set command refuses such keys and
  // values. The play has ended by now, so nothing else holds the store.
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
  // Unreadable rows do not make the listing fail; they are shown in their place with the reason.
  EXPECT_EQ(list.status, exit_status::kDone) << list.err;
  // Tab, newline and backslash come out as two-character escapes. The stored text ends in one
  // backslash and is shown with two, so an escaped character cannot be mistaken for a real
  // backslash followed by a letter.
  for (const char* line :
       {"Broken\tunreadable\ttype code 7 with a text value",
        "Odd\\tKey\tstring\tline one\\nline two\\\\",
        "TotalKills\tunreadable\ttype code 0 with a text value", "Cash\tint\t600"})
    EXPECT_TRUE(Has(list.out, std::string(line) + "\n")) << line << "\n" << list.out;
  // Two tabs mean three fields: key, type and value. An unescaped tab in the odd key would make a
  // third, and an unescaped newline would split the row into lines with too few.
  for (const std::string& line : Lines(list.out))
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
  // Asking for one unreadable key is an error, unlike listing it among others, because there is no
  // value to print.
  const ProgramRun get = runner.Run({"prefs", "get", "Broken", "--data-dir", data});
  EXPECT_EQ(get.status, exit_status::kFailed);
  EXPECT_TRUE(Has(get.err, "\"Broken\" is unreadable")) << get.err;
}

TEST_F(Program, MissionsHelpAndVersionDescribeTheProgram) {
  const ProgramRun table = runner.Run({"missions"});
  ASSERT_EQ(table.status, exit_status::kDone);
  const ProgramRun json = runner.Run({"missions", "--json"});
  ASSERT_EQ(json.status, exit_status::kDone);
  // With exceptions turned off, bad JSON gives a discarded value, which fails the array check
  // below instead of throwing out of the test.
  const nlohmann::json list = nlohmann::json::parse(json.out, nullptr, false);
  const auto catalogue = MissionCatalogue();
  ASSERT_TRUE(list.is_array());
  // The sizes are asserted, not just expected, because the loop indexes both outputs by the
  // catalogue. The table has one line more, its heading.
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
      // A mission without a limit has to carry an explicit null, so that a reader cannot take it
      // for a limit of zero seconds.
      EXPECT_EQ(list[i]["time_limit_seconds"], m.time_seconds);
    } else {
      EXPECT_TRUE(list[i]["time_limit_seconds"].is_null());
    }
    // The first line is the heading, so mission i stands on line i + 1.
    const std::string row = Lines(table.out)[i + 1];
    // The space after the number keeps row 1 from matching a row that begins with 10.
    EXPECT_TRUE(row.starts_with(std::to_string(i) + " ")) << row;
    for (const std::string& field : {std::string(m.title), objective, std::to_string(m.win_amount)})
      EXPECT_TRUE(Has(row, field)) << row;
  }

  const ProgramRun help = runner.Run({"--help"});
  EXPECT_EQ(help.status, exit_status::kDone);
  EXPECT_TRUE(Has(help.out, exit_status::kTable)) << help.out;
  // The help also shows defaults, here 1 for the seed; a changed default has to be changed here as
  // well.
  EXPECT_TRUE(Has(help.out, "--seed UINT=1")) << help.out;
  EXPECT_TRUE(Has(help.out, "--data-dir TEXT=")) << help.out;
  // The names come from the catalogue, so a mission with a new objective fails this test until the
  // help mentions it.
  for (const MissionEntry& m : catalogue)
    EXPECT_TRUE(Has(help.out, std::string(ObjectiveName(m.objective))))
        << ObjectiveName(m.objective);
  const ProgramRun version = runner.Run({"--version"});
  EXPECT_EQ(version.status, exit_status::kDone);
  EXPECT_TRUE(version.out.starts_with("police-game ")) << version.out;
  EXPECT_EQ(Lines(version.out).size(), 1u);
}

}  // namespace
}  // namespace police
