#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/options.h"
#include "app/play.h"
#include "content/mission_catalogue.h"
#include "engine/preference_inspector.h"

namespace police {
namespace {

namespace fs = std::filesystem;

// Plays the whole catalogue into fresh data directories once for the binary, then reads the
// reports: every test below looks at the same plays.
class PlayedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("police-play-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    first_status_ = Play("first", 7, report_first_);
    second_status_ = Play("second", 7, report_second_);
    continued_status_ = Play("first", 7, report_continued_);  // the first directory again
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static int Play(const std::string& dir, std::uint64_t seed, nlohmann::json& report) {
    Options o;
    o.data_dir = (root_ / dir).string();
    o.seed = seed;
    o.quiet = true;
    o.report = (root_ / (dir + "-report-" + std::to_string(++plays_) + ".json")).string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunPlay(o);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    std::ifstream in(o.report);
    report = nlohmann::json::parse(in, nullptr, false);
    return status;
  }

  static int StoredCash(const std::string& dir) {
    auto inspector = PreferenceInspector::Open((root_ / dir).string());
    if (!inspector.ok()) return -1;
    auto cash = inspector.value->Get("Cash");
    return cash.ok() && cash.value ? std::stoi(cash.value->value) : -1;
  }

  static inline fs::path root_;
  static inline int plays_ = 0;
  static inline int first_status_ = -1, second_status_ = -1, continued_status_ = -1;
  static inline nlohmann::json report_first_, report_second_, report_continued_;
};

TEST_F(PlayedCatalogue, AFreshPlayWinsEveryMissionWithItsRewardAndStoresTheCash) {
  EXPECT_EQ(first_status_, 0);
  ASSERT_TRUE(report_first_.is_object());
  EXPECT_EQ(report_first_["version"], 1);
  EXPECT_EQ(report_first_["seed"], 7);
  const auto catalogue = MissionCatalogue();
  const auto& missions = report_first_["missions"];
  ASSERT_EQ(missions.size(), catalogue.size());
  int cash = 0;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const auto& m = missions[i];
    EXPECT_EQ(m["index"], static_cast<int>(i));
    EXPECT_EQ(m["title"], std::string(catalogue[i].title));
    EXPECT_EQ(m["objective"], std::string(ObjectiveName(catalogue[i].objective)));
    EXPECT_EQ(m["result"], "won") << catalogue[i].title;
    EXPECT_EQ(m["reward"], catalogue[i].win_amount);
    cash += catalogue[i].win_amount;
    EXPECT_EQ(m["cash_after"], cash);
    if (catalogue[i].time_limited) {
      // Won within the limit: the play is the drive to the zone, the briefing and the run.
      EXPECT_LT(m["game_seconds"].get<double>(), catalogue[i].time_seconds + 90);
    }
  }
  EXPECT_EQ(report_first_["cash"], cash);
}

TEST_F(PlayedCatalogue, TheSameSeedGivesTheSameReportButForWallTime) {
  EXPECT_EQ(second_status_, 0);
  nlohmann::json a = report_first_, b = report_second_;
  ASSERT_TRUE(a.is_object() && b.is_object());
  a.erase("wall_seconds");
  b.erase("wall_seconds");
  EXPECT_EQ(a, b);
}

TEST_F(PlayedCatalogue, AContinuedPlayStartsFromTheStoredProfile) {
  EXPECT_EQ(continued_status_, 0);
  ASSERT_TRUE(report_continued_.is_object());
  const int firstCash = report_first_["cash"];
  EXPECT_EQ(report_continued_["missions"][0]["cash_after"],
            firstCash + MissionCatalogue()[0].win_amount);
  EXPECT_EQ(report_continued_["cash"], 2 * firstCash);
  EXPECT_EQ(StoredCash("first"), report_continued_["cash"].get<int>());
  EXPECT_EQ(StoredCash("second"), report_second_["cash"].get<int>());
}

}  // namespace
}  // namespace police
