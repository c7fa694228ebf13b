// The report's ads section: each reward's count under its receiver's class in the JSON and its
// word in the summary.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/play_report.h"

namespace police {
namespace {

// Distinct counts, so a reward counted under another's name shows.
PlayReport ReportWithRewards() {
  PlayReport report;
  report.ads.Paid(Reward::Fuel) = 4;
  report.ads.Paid(Reward::Garage) = 5;
  report.ads.Paid(Reward::Menu) = 6;
  return report;
}

TEST(PlayReport, EachRewardIsReportedUnderItsOwnName) {
  PlayReport report = ReportWithRewards();
  AdsReport more;
  more.Paid(Reward::Garage) = 10;
  report.ads.Add(more);

  const std::string summary = SummaryTable(report);
  EXPECT_NE(summary.find("  rewards paid       fuel 4, garage 15, menu 6\n"), std::string::npos)
      << summary;

  const std::string path = (std::filesystem::path(::testing::TempDir()) /
                            ("play_report_" + std::to_string(::getpid()) + ".json"))
                               .string();
  ReportFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  ASSERT_TRUE(file.Write(report, error)) << error;
  std::ifstream in(path);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::filesystem::remove(path);
  EXPECT_EQ(
      doc["ads"]["rewards"],
      (nlohmann::json{{"GameplayManager", 4}, {"VehicleLockHander", 15}, {"MainmenuManager", 6}}));
}

}  // namespace
}  // namespace police
