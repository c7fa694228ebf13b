#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/options.h"
#include "app/play.h"
#include "content/mission_catalogue.h"
#include "engine/content_files.h"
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
    days_status_ = Play("days", 7, report_days_, 3);
    after_days_status_ = Play("days", 7, report_after_days_, 1, "0");
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static int Play(const std::string& dir, std::uint64_t seed, nlohmann::json& report, int days = 1,
                  const std::string& missions = "") {
    Options o;
    o.data_dir = (root_ / dir).string();
    o.seed = seed;
    o.days = days;
    o.missions = missions;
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
  static int LedgerSum(const nlohmann::json& report) {
    int sum = 0;
    for (const auto& e : report["ledger"]) sum += e["amount"].get<int>();
    return sum;
  }

  static inline int first_status_ = -1, second_status_ = -1, continued_status_ = -1;
  static inline int days_status_ = -1, after_days_status_ = -1;
  static inline nlohmann::json report_first_, report_second_, report_continued_, report_days_,
      report_after_days_;
};

TEST_F(PlayedCatalogue, AFreshPlayWinsEveryMissionWithItsRewardAndStoresTheCash) {
  EXPECT_EQ(first_status_, 0);
  ASSERT_TRUE(report_first_.is_object());
  EXPECT_EQ(report_first_["version"], 2);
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
  // Back in the menu, the free-cash video.
  EXPECT_EQ(report_first_["sessions"][0]["free_cash"], 100);
  EXPECT_EQ(report_first_["cash"], cash + 100);
}

TEST_F(PlayedCatalogue, TheSameSeedGivesTheSameReportButForWallTime) {
  EXPECT_EQ(second_status_, 0);
  nlohmann::json a = report_first_, b = report_second_;
  ASSERT_TRUE(a.is_object() && b.is_object());
  a.erase("wall_seconds");
  b.erase("wall_seconds");
  EXPECT_EQ(a, b);
}

// A continued save comes a day after its last play: the first daily chest is ready, and with
// its cash the garage sells the dearest vehicle it can.
TEST_F(PlayedCatalogue, AContinuedPlayStartsFromTheStoredProfile) {
  EXPECT_EQ(continued_status_, 0);
  ASSERT_TRUE(report_continued_.is_object());
  const int firstCash = report_first_["cash"];
  EXPECT_EQ(report_continued_["starting_cash"], firstCash);
  const auto& day = report_continued_["sessions"][0];
  EXPECT_EQ(day["privacy_popup"], "not shown");
  EXPECT_EQ(day["chest_reward"], 100);
  ASSERT_EQ(day["vehicle_bought"], 1) << "the dearest within " << firstCash + 100;
  EXPECT_EQ(day["vehicle_used"], 1);
  const auto& ledger = report_continued_["ledger"];
  ASSERT_GE(ledger.size(), 3u);
  EXPECT_EQ(ledger[0], (nlohmann::json{{"what", "chest"}, {"amount", 100}}));
  EXPECT_EQ(ledger[1]["what"], "vehicle");
  EXPECT_EQ(report_continued_["missions"][0]["cash_after"],
            firstCash + 100 + ledger[1]["amount"].get<int>() + MissionCatalogue()[0].win_amount);
  EXPECT_EQ(report_continued_["cash"], firstCash + LedgerSum(report_continued_));
  EXPECT_EQ(StoredCash("first"), report_continued_["cash"].get<int>());
  EXPECT_EQ(StoredCash("second"), report_second_["cash"].get<int>());
}

// Three days from a first start: the popup on the first, a chest on each later day, a vehicle
// bought whenever the cash allows, every mission won each day.
TEST_F(PlayedCatalogue, ThreeDaysFromAFirstStart) {
  EXPECT_EQ(days_status_, 0);
  ASSERT_TRUE(report_days_.is_object());
  const auto& sessions = report_days_["sessions"];
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(report_days_["starting_cash"], 0);
  const auto catalogue = MissionCatalogue();
  ASSERT_EQ(report_days_["missions"].size(), 3 * catalogue.size());
  for (const auto& m : report_days_["missions"]) EXPECT_EQ(m["result"], "won") << m["title"];
  int used = 0;
  for (std::size_t d = 0; d < 3; ++d) {
    const auto& day = sessions[d];
    EXPECT_EQ(day["day"], static_cast<int>(d + 1));
    EXPECT_EQ(day["privacy_popup"], d == 0 ? "accepted" : "not shown");
    EXPECT_EQ(day["chest_reward"], d == 0 ? 0 : 100 * static_cast<int>(d)) << "day " << d + 1;
    EXPECT_EQ(day["vehicle_bought"].is_null(), d == 0) << "day " << d + 1;
    if (!day["vehicle_bought"].is_null()) used = day["vehicle_bought"];
    EXPECT_EQ(day["vehicle_used"], used) << "day " << d + 1;
  }
  EXPECT_EQ(sessions[2]["cash_after"], report_days_["cash"]);
  EXPECT_EQ(report_days_["cash"], LedgerSum(report_days_));
  int missionsPaid = 0;
  for (const auto& e : report_days_["ledger"])
    if (e["what"] == "mission") missionsPaid += e["amount"].get<int>();
  int rewards = 0;
  for (const auto& m : report_days_["missions"]) rewards += m["reward"].get<int>();
  EXPECT_EQ(missionsPaid, rewards);

  // Each day: the menu's free cash, a garage video towards the motorbike (three unlock it) and
  // a double-fuel video, each paid once to the screen that asked; the first banner slot never
  // fills, so each start-up's banner comes from the next slot.
  const auto& ads = report_days_["ads"];
  EXPECT_EQ(
      ads["rewards"],
      (nlohmann::json{{"GameplayManager", 3}, {"VehicleLockHander", 3}, {"MainmenuManager", 3}}));
  EXPECT_EQ(ads["shown"]["rewarded"], 9);
  EXPECT_GE(ads["shown"]["interstitial"].get<int>(), 3 * static_cast<int>(catalogue.size()));
  EXPECT_GE(ads["shown"]["banner"].get<int>(), 3);
  EXPECT_EQ(ads["failed_loads"], 3);
  int videoCash = 0;
  for (const auto& e : report_days_["ledger"])
    if (e["what"] == "video") videoCash += e["amount"].get<int>();
  EXPECT_EQ(videoCash, 300);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(sessions[d]["free_cash"], 100);
    EXPECT_EQ(sessions[d]["garage_video"],
              (nlohmann::json{{"vehicle", 3}, {"watched", d + 1}, {"needed", 3}}));
  }
}

// Each day the menu shows the embedded feed's house ads: a banner on every main slot, the same
// apps each day (no screen saves its rotation), and three different apps on the back screen.
TEST_F(PlayedCatalogue, EachDayTheMenuShowsTheEmbeddedHouseAds) {
  std::ifstream in(fs::path(ContentDirectory()) / "crosspromo/ad/1.json");
  const nlohmann::json feed = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(feed.is_object());
  std::set<std::string> feedApps;
  for (const auto& slot : feed["slots"]) feedApps.insert(slot["adurl"].get<std::string>());
  const auto& ads = report_days_["house_ads"];
  ASSERT_EQ(ads.size(), 3u * 6u);
  std::vector<std::string> firstMain;
  for (int day = 1; day <= 3; ++day) {
    std::vector<std::string> main;
    std::set<std::string> back;
    for (const auto& ad : ads) {
      if (ad["day"] != day) continue;
      EXPECT_TRUE(ad["textured"].get<bool>()) << ad;
      EXPECT_EQ(feedApps.count(ad["adurl"].get<std::string>()), 1u) << ad;
      if (ad["screen"] == "main")
        main.push_back(ad["adurl"]);
      else
        back.insert(ad["adurl"].get<std::string>());
    }
    EXPECT_EQ(std::set<std::string>(main.begin(), main.end()).size(), 3u) << "day " << day;
    EXPECT_EQ(back.size(), 3u) << "day " << day;
    if (day == 1) firstMain = main;
    EXPECT_EQ(main, firstMain) << "day " << day;
  }
}

// The next play on that save is the fourth day: no popup, the third chest, and the clock of
// plays went on from where the last one ended.
TEST_F(PlayedCatalogue, TheDeviceClockGoesOnAcrossPlays) {
  EXPECT_EQ(after_days_status_, 0);
  ASSERT_TRUE(report_after_days_.is_object());
  const auto& day = report_after_days_["sessions"][0];
  EXPECT_EQ(day["privacy_popup"], "not shown");
  EXPECT_EQ(day["chest_reward"], 300);
  EXPECT_EQ(report_after_days_["starting_cash"], report_days_["cash"]);
  EXPECT_EQ(report_after_days_["cash"],
            report_days_["cash"].get<int>() + LedgerSum(report_after_days_));
  EXPECT_EQ(StoredCash("days"), report_after_days_["cash"].get<int>());
}

}  // namespace
}  // namespace police
