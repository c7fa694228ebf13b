// The catalogue files as a designer edits them: each kind of fault is named by `police-game
// check` and, in the same words, refuses a play; a mission added to the data alone is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "tests/app/program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::Has;
using testing::ProgramRun;

// Splits program output for comparison line by line. The newline at the end adds no empty last
// line, and empty output gives an empty list, which the tests rule out before they call front() or
// back().
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test its own copy of the shipped catalogue to edit, and runs the program as a
// separate process against that copy, so the source tree is never written to.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    // The copy below creates the content folder but not its parents, so the root has to exist
    // first.
    fs::create_directories(root);
    fs::copy(fs::path(POLICE_SOURCE_DIR) / "content" / "catalogue", content);
  }
  void TearDown() override { testing::RemoveTestTree(root); }

  // Reads one catalogue file, lets the caller change the parsed document and writes it back whole.
  // The ordered JSON type keeps the fields in the order they were written in. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before a program
  // run reads it.
  void Edit(const std::string& file, const std::function<void(Json&)>& change) {
    const fs::path path = fs::path(content) / file;
    Json doc = Json::parse(testing::ReadFile(path));
    change(doc);
    std::ofstream(path) << doc.dump(2);
  }

  // Process id and test name together keep tests that run at the same time out of each other's
  // folders. It is declared before the paths below because members are initialised in order and
  // those are built from it.
  const fs::path root =
      fs::temp_directory_path() / ("police-catalogue-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string content = (root / "content").string();
  // SetUp does not create this folder: the fault test takes its absence after a play as proof that
  // the play stopped before touching any saves.
  const std::string data = (root / "data").string();
  testing::ProgramRunner runner{root / "runs"};
};

TEST_F(Catalogue, TheShippedDataPassesTheCheck) {
  // Without a folder the command checks its default catalogue; the second run names the copy,
  // which shows that the fixture's starting point is sound before other tests spoil it.
  const ProgramRun run = runner.Run({"check"});
  EXPECT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_TRUE(Has(run.out, "sound: 9 missions, 7 vehicles, 7 reward days; 0 warnings")) << run.out;
  const ProgramRun copy = runner.Run({"check", content});
  EXPECT_EQ(copy.status, exit_status::kDone) << copy.err;
}

// Each fault: the line `check` prints, and a play of that folder refused with the same line,
// before its data directory is made.
TEST_F(Catalogue, EachFaultIsNamedByTheCheckAndRefusesAPlay) {
  // The file that is edited and the file that gets the blame can differ: lowering the top speed of
  // vehicle 6 to 105 in vehicles.json is reported against the camera of mission 4 in
  // missions.json. A null spoil means that the file is overwritten with broken text instead of
  // edited.
  const struct Case {
    const char* name;
    const char* file;
    std::function<void(Json&)> spoil;
    const char* line;  // after "police-game: <folder>/"
  } cases[] = {
      {"a missing field", "missions.json", [](Json& d) { d["missions"][2].erase("reward"); },
       "missions.json /missions/2: has no \"reward\""},
      {"a wrong type", "missions.json", [](Json& d) { d["missions"][0]["reward"] = "500"; },
       "missions.json /missions/0/reward: is a string, not an integer"},
      {"an unknown objective", "missions.json",
       [](Json& d) { d["missions"][1]["objective"] = "jaywalking"; },
       "missions.json /missions/1/objective: names no objective: \"jaywalking\" is not one of "
       "checkpoints, follow, pursuit, collectables, speed_trap, bank_robbers, animals, boxes, "
       "stones"},
      {"a negative price", "garage.json", [](Json& d) { d["offers"][2]["price"] = -5; },
       "garage.json /offers/2/price: is negative (-5); it runs from 0 to 1000000"},
      {"a duplicate id", "vehicles.json", [](Json& d) { d["vehicles"][3]["id"] = "patrol_sedan"; },
       "vehicles.json /vehicles/3/id: repeats the id \"patrol_sedan\" of /vehicles/0/id"},
      {"a zone inside a building", "missions.json",
       [](Json& d) {
         // Two plain numbers in braces become a JSON array, the form a zone has in the file.
         d["missions"][4]["zone"] = {-120, -120};
       },
       "missions.json /missions/4/zone: lies inside a block of buildings, not on a street"},
      {"a reward day out of order", "rewards.json",
       [](Json& d) { std::swap(d["days"][1], d["days"][2]); },
       "rewards.json /days/1/day: is day 3 in place 2: the days run 1, 2, 3 ... in order"},
      {"a zone on the vehicles' street", "missions.json",
       [](Json& d) {
         d["missions"][0]["zone"] = {-240, -300};
       },
       "missions.json /missions/0/zone: stands on the street of the garage's vehicles"},
      {"a speed camera a vehicle cannot beat", "vehicles.json",
       [](Json& d) { d["vehicles"][6]["top_speed_kmh"] = 105; },
       "missions.json /missions/4/objects/required_speed_kmh: cannot be beaten by RiotTruck (top "
       "speed 105 km/h): a camera must be 10 km/h below every garage vehicle's top speed"},
      {"a reference to no vehicle", "garage.json",
       [](Json& d) { d["offers"][1]["vehicle"] = "hovercraft"; },
       "garage.json /offers/1/vehicle: names no vehicle of vehicles.json: \"hovercraft\""},
      {"a misspelt field", "feed.json", [](Json& d) { d["backscren_limit"] = 3; },
       "feed.json /backscren_limit: is not a field of this file (a misspelt name?)"},
      {"not JSON at all", "rewards.json", nullptr, "rewards.json: is not JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the shipped files, otherwise the faults of earlier cases would
    // pile up and the first line reported could belong to one of them.
    fs::remove_all(content);
    fs::copy(fs::path(POLICE_SOURCE_DIR) / "content" / "catalogue", content);
    // The replacement text opens an array and an object and closes neither, so the parser fails at
    // the end of the file.
    if (c.spoil)
      Edit(c.file, c.spoil);
    else
      std::ofstream(fs::path(content) / c.file) << "{\"days\": [";
    // Compared as a prefix further down, because the JSON case goes on with the parser's own words
    // after "is not JSON: ".
    const std::string expected = "police-game: " + content + "/" + c.line;

    const ProgramRun check = runner.Run({"check", content});
    // The two commands answer the same fault with different statuses: kFailed from the check,
    // kContentFaulty from the play.
    EXPECT_EQ(check.status, exit_status::kFailed);
    const std::vector<std::string> checkLines = Lines(check.err);
    ASSERT_FALSE(checkLines.empty());
    // Just the first line is tied to the case. Lines that follow it are covered by comparing the
    // two commands' whole lists below.
    EXPECT_TRUE(checkLines.front().starts_with(expected)) << check.err;
    EXPECT_TRUE(Has(check.out, content + ": ")) << check.out;

    const ProgramRun play = runner.Run({"--content", content, "--data-dir", data});
    EXPECT_EQ(play.status, exit_status::kContentFaulty);
    std::vector<std::string> playLines = Lines(play.err);
    ASSERT_FALSE(playLines.empty());
    EXPECT_EQ(playLines.back(),
              "police-game: the content in " + content + " has faults; nothing is played");
    // The play adds one closing line of its own. With that taken off, what is left must equal the
    // check's output line for line, including any further faults.
    playLines.pop_back();
    EXPECT_EQ(playLines, checkLines);
    EXPECT_TRUE(play.out.empty()) << play.out;
    EXPECT_FALSE(fs::exists(data));
  }
}

// Saves name vehicles by index: an entry moved is warned of, yet the content plays.
TEST_F(Catalogue, AMovedVehicleIsWarnedOfAndAnAppendedDayIsNot) {
  // Swapping entries 1 and 2 moves two vehicles, "interceptor" from 1 to 2 and "police_suv" from 2
  // to 1, so two warnings are due. No garage fault follows from it, since offers name their
  // vehicle by id and not by place.
  Edit("vehicles.json", [](Json& d) { std::swap(d["vehicles"][1], d["vehicles"][2]); });
  Edit("rewards.json", [](Json& d) {
    // The shipped days run from 1 to 7, so day 8 at the end keeps the unbroken order that the
    // check demands.
    d["days"].push_back({{"day", 8},
                         {"caption", "Day 8"},
                         {"picture", "chest_gold"},
                         {"amount", 1500},
                         {"sound", "chest_jackpot"}});
  });
  const ProgramRun check = runner.Run({"check", content});
  EXPECT_EQ(check.status, exit_status::kDone) << check.err;
  // The whole list is compared, so a warning about the appended day would fail here as an extra
  // line.
  EXPECT_EQ(Lines(check.err),
            (std::vector<std::string>{
                "police-game: " + content +
                    "/save_keys.json /vehicles/1: warning: \"interceptor\" has moved in "
                    "vehicles.json from entry 1 to 2: saves that name entry 1 now mean another",
                "police-game: " + content +
                    "/save_keys.json /vehicles/2: warning: \"police_suv\" has moved in "
                    "vehicles.json from entry 2 to 1: saves that name entry 2 now mean another"}));
  EXPECT_TRUE(Has(check.out, "8 reward days; 2 warnings")) << check.out;
}

// A tenth mission written into the data alone: listed, and won by the autopilot.
TEST_F(Catalogue, AMissionAddedToTheDataIsOfferedPlayedAndWon) {
  Edit("missions.json", [](Json& d) {
    // Pairs that begin with a string make the outer list a JSON object, while {0, 60} stays an
    // array. The null time limit is written as JSON null, so the field is present without a
    // number.
    d["missions"].push_back({{"id", "night_patrol"},
                             {"title", "Night Patrol"},
                             {"short_description", "Drive the night round"},
                             {"description", "Check every corner of the quiet block."},
                             {"objective", "checkpoints"},
                             {"reward", 321},
                             {"time_limit_seconds", nullptr},
                             {"zone", {0, 60}}});
  });
  const ProgramRun listed = runner.Run({"missions", "--content", content});
  ASSERT_EQ(listed.status, exit_status::kDone) << listed.err;
  // Missions are numbered from 0 and nine are shipped, so the appended one is number 9.
  EXPECT_TRUE(Has(listed.out, "9      Night Patrol")) << listed.out;

  const ProgramRun play = runner.Run({"--content", content, "--data-dir", data, "--missions", "9"});
  EXPECT_EQ(play.status, exit_status::kDone) << play.out << play.err;
  EXPECT_TRUE(Has(play.out, "missions won       1 / 1")) << play.out;
  EXPECT_TRUE(Has(play.out, "\"Night Patrol\" won after")) << play.out;
  // The reward of 321 is unlike a round amount, which ties the sum to this mission. The balance is
  // 421 because it holds 100 that does not count as earned in this play.
  EXPECT_TRUE(Has(play.out, "cash earned        321 (balance 421)")) << play.out;
}

// A play recorded with edited catalogue files replays only with those files: with the shipped
// ones it would be another game, so it is refused rather than reported as differing frames.
TEST_F(Catalogue, ARecordingReplaysOnlyWithTheCatalogueItWasPlayedWith) {
  // The changed reward shows up in the recorded play's earnings, which proves that the edited file
  // was really in use before the replays are compared.
  Edit("missions.json", [](Json& d) { d["missions"][0]["reward"] = 777; });
  const std::string recorded = (root / "edited.rec").string();
  const ProgramRun play = runner.Run(
      {"--content", content, "--data-dir", data, "--missions", "0", "--record", recorded});
  ASSERT_EQ(play.status, exit_status::kDone) << play.err;
  EXPECT_TRUE(Has(play.out, "cash earned        777")) << play.out;

  const ProgramRun shipped = runner.Run({"replay", recorded});
  // A usage status sets the refusal apart from a replay that ran and came out different.
  EXPECT_EQ(shipped.status, exit_status::kUsage) << shipped.out;
  EXPECT_TRUE(Has(shipped.err, "was recorded with other catalogue files than this replay reads"))
      << shipped.err;
  // The same recording with the folder it was made from: this shows that the refusal above was
  // down to the catalogue and not to the recording.
  const ProgramRun same = runner.Run({"replay", recorded, "--content", content});
  EXPECT_EQ(same.status, exit_status::kDone) << same.out << same.err;
  EXPECT_TRUE(Has(same.out, "identical through frame ")) << same.out;
}

}  // namespace
}  // namespace police
