// A window session, paced by the machine's clock and read from its real clock, is recorded in
// the data directory's recordings/ and replays headless to the same digests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/exit_status.h"
#include "tests/app/program_runner.h"
#include "tests/desktop/virtual_display.h"

namespace police {
namespace {

namespace fs = std::filesystem;

TEST(WindowRecording, AWindowSessionReplaysHeadlessFrameForFrame) {
  const std::string server = testing::VirtualDisplay::Find();
  if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  testing::VirtualDisplay display(server, 1024, 640);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const fs::path folder =
      fs::temp_directory_path() / ("police-window-recording-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const std::string data = (folder / "data").string();
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string saved = sanitizer ? sanitizer : "";
  ::setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("detect_leaks=0").c_str(), 1);
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  testing::ProgramRunner runner(folder / "runs");
  // The start-up scene, the privacy popup and the menu, three seconds of them.
  const testing::ProgramRun window = runner.Run(
      {"window", "--data-dir", data, "--autopilot", "--missions", "0", "--frames", "180"});
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(window.status, exit_status::kDone) << window.err;

  std::vector<fs::path> recordings;
  for (const auto& e : fs::directory_iterator(fs::path(data) / "recordings"))
    recordings.push_back(e.path());
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_TRUE(testing::Has(window.out, "Recorded in " + recordings[0].string())) << window.out;
  const testing::ProgramRun replay = runner.Run({"replay", recordings[0].string()});
  if (sanitizer)
    ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(replay.status, exit_status::kDone) << replay.out << replay.err;
  EXPECT_TRUE(testing::Has(replay.out, "a window of 1 session")) << replay.out;
  EXPECT_TRUE(testing::Has(replay.out, "identical through frame ")) << replay.out;
  testing::RemoveTestTree(folder);
}

}  // namespace
}  // namespace police
