#pragma once
// The fixture of the tests that run the police-game program: a fresh data directory per test,
// and readers of what the play printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/program_runner.h"

namespace police::testing {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value after a summary label ("  log file           /x/y.log").
inline std::string SummaryValue(const std::string& out, const std::string& label) {
  for (const std::string& line : Lines(out))
    if (line.starts_with("  " + label)) {
      const std::size_t start = line.find_first_not_of(' ', 2 + label.size());
      return start == std::string::npos ? "" : line.substr(start);
    }
  return {};
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { RemoveTestTree(root); }

  // A play of the first mission on the fixture's data directory, with more arguments.
  ProgramRun PlayFirstMission(std::vector<std::string> more = {}, const Credentials* as = nullptr) {
    std::vector<std::string> args{"play", "--data-dir", data, "--missions", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return runner.Run(args, as);
  }

  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("police-program-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string data = (root / "data").string();
  ProgramRunner runner{root / "runs"};
};

}  // namespace police::testing
