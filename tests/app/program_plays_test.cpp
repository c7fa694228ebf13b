// Plays of the police-game program as the README shows them: its samples, continued saves, the
// missions chosen and the layouts moved by a seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "content/mission_catalogue.h"
#include "content/vehicle_catalogue.h"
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
    // A save left by the previous sample would make this one a continued play with a later day
    // number, so each sample starts without one.
    fs::remove_all(data);
    std::vector<std::string> args;
    std::istringstream words(readme[at].substr(prompt.size()));
    for (std::string w; words >> w;) args.push_back(w == "/tmp/pg" ? data : w);
    const ProgramRun run = runner.Run(args);
    ASSERT_EQ(run.status, exit_status::kDone) << readme[at] << "\n" << run.err;
    const std::vector<std::string> printed = Lines(run.out);
    // Two cursors move through the sample and the output together: `line` over the README block up
    // to its closing fence, `next` over the printed lines. Each expected line uses up one printed
    // line, so order counts as well as content.
    std::size_t next = 0;
    bool skipping = false;
    for (std::size_t line = at + 1; line < readme.size() && readme[line] != "```"; ++line) {
      std::string expected = readme[line];
      if (expected == "...") {
        skipping = true;
        continue;
      }
      // The search restarts from the front after each replacement, so the loop ends only because
      // the data path does not itself contain the text replaced. The 7 is that text's length and
      // must change with it.
      for (std::size_t p; (p = expected.find("/tmp/pg")) != std::string::npos;)
        expected.replace(p, 7, data);
      // Reads `expected` by reference, after its path has been replaced. For the two labels that
      // vary, only the label is compared and the rest of the line is ignored.
      auto matches = [&expected](const std::string& real) {
        for (const char* varies : {"  wall time ", "  log file "})
          if (expected.starts_with(varies)) return real.starts_with(varies);
        return real == expected;
      };
      while (skipping && next < printed.size() && !matches(printed[next])) ++next;
      // Fails when the output ran out, either because fewer lines were printed or because the skip
      // after "..." reached the end without a match.
      ASSERT_LT(next, printed.size()) << readme[at] << ": not printed: " << readme[line];
      EXPECT_TRUE(matches(printed[next]))
          << readme[at] << ", README line " << line + 1 << "\n  README: " << readme[line]
          << "\n  played: " << printed[next];
      ++next;
      skipping = false;
    }
    // A sample ending in "..." accepts any remaining output; otherwise the last expected line must
    // also be the last one printed.
    if (!skipping) {
      EXPECT_EQ(next, printed.size()) << readme[at] << ": more lines were printed";
    }
  }
  // Without this count, a changed prompt in the README would match nothing and the test would pass
  // without running a play.
  EXPECT_EQ(samples, 2);
}

// A continued save goes on counting its days where the last play stopped.
TEST_F(Program, AContinuedSaveSaysWhichDayOfTheSaveItIs) {
  // Both plays use the fixture's one data directory, so two days here make the next play the
  // third.
  const ProgramRun first = PlayFirstMission({"--days", "2"});
  ASSERT_EQ(first.status, exit_status::kDone) << first.err;
  EXPECT_TRUE(Has(first.out, "Day 1: the app starts.\n")) << first.out;
  EXPECT_TRUE(Has(first.out, "Day 2: the app starts.\n")) << first.out;
  const ProgramRun next = PlayFirstMission();
  ASSERT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.out.starts_with("Day 3: the app starts.\n")) << next.out;
}

// Parsing with exceptions off turns a missing or broken report into a value that is not an object,
// which callers check before reading fields.
nlohmann::json ReadReport(const fs::path& path) {
  return nlohmann::json::parse(ReadFile(path), nullptr, false);
}

TEST_F(Program, MissionsArePlayedInTheOrderGivenAndPaidWhatWasAddedUpToTheMaximum) {
  // Uses up the first start, so that the play under test is a continued one and gets a chest.
  ASSERT_EQ(PlayFirstMission({"--quiet"}).status, exit_status::kDone);
  // Starting at kMax - 300, the chest brings the cash to kMax - 200. The first mission can then
  // add only 200 before the maximum, and the two after it add 0.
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
  // The index is the mission's place in the catalogue, not its turn in the play, and a mission
  // listed twice is played twice.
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
    // The plays run side by side, so each needs its own data directory and report file, both named
    // after its seed.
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
    // A fresh directory starts with no cash, so the total is the rewards plus the 100 of free
    // cash.
    EXPECT_EQ(doc["cash"], cash + 100);
  }
}

}  // namespace
}  // namespace police
