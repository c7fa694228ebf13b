/*
 * Runs the program's play command through a runner and judges it from outside, by exit status,
 * printed text and log files. Each play has its own data directory under a shared root, so a
 * consent answer saved by one cannot affect the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;

struct FrontEndPlay : ::testing::Test {
  void SetUp() override { fs::remove_all(root); }
  void TearDown() override { fs::remove_all(root); }
  // One mission keeps a play short; the caller's options follow the fixed ones.
  testing::ProgramRun Play(const std::string& dir, std::vector<std::string> more) {
    std::vector<std::string> args{"play", "--data-dir", (root / dir).string(), "--missions", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return runner.Run(args);
  }
  // Directory order is unspecified, so the joined text suits searching for a message but not
  // checking the order of messages across files.
  static std::string LogOf(const fs::path& dir) {
    std::string all;
    for (const auto& file : fs::directory_iterator(dir / "logs")) {
      std::ifstream in(file.path());
      std::stringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }
  // Declared before the runner, whose initialiser uses it: members are initialised in declaration
  // order.
  const fs::path root =
      fs::temp_directory_path() / ("police-front-end-" + std::to_string(::getpid()));
  testing::ProgramRunner runner{root / "runs"};
};

// The consent network's answer is the program's to set: its form is shown while it asks for
// consent, and an unreachable network is an error line in the log while the game goes on.
TEST_F(FrontEndPlay, TheConsentNetworkAnswersAsTheProgramSays) {
  const testing::ProgramRun required = Play("required", {"--consent", "required"});
  EXPECT_EQ(required.status, 0) << required.err;
  EXPECT_NE(required.out.find("Start-up: the consent network showed its form 1 time"),
            std::string::npos)
      << required.out;
  const testing::ProgramRun plain = Play("plain", {});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("consent network"), std::string::npos) << plain.out;
  const testing::ProgramRun down = Play("down", {"--consent", "unavailable"});
  EXPECT_EQ(down.status, 0) << down.err;
  EXPECT_NE(LogOf(root / "down").find("error: Consent information could not be updated"),
            std::string::npos);
  EXPECT_NE(down.out.find("Mission 1/1: \"Patrol Route\" won"), std::string::npos) << down.out;
}

}  // namespace
}  // namespace police
