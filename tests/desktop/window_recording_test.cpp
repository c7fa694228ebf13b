// A window session, paced by the machine's clock and read from its real clock, is recorded in
// the data directory's recordings/ and replays headless to the same digests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "tests/desktop/window_session.h"

namespace police {
namespace {

namespace fs = std::filesystem;

class WindowRecording : public testing::WindowSession {};

TEST_F(WindowRecording, AWindowSessionReplaysHeadlessFrameForFrame) {
  if (!OnVirtualDisplay(1024, 640)) GTEST_SKIP() << "Xvfb (Debian package xvfb) did not start";
  const std::string data = Data();
  // The start-up scene, the privacy popup and the menu, three seconds of them.
  const testing::ProgramRun window = Window({"--autopilot", "--missions", "0", "--frames", "180"});
  ASSERT_EQ(window.status, exit_status::kDone) << window.err;

  std::vector<fs::path> recordings;
  for (const auto& e : fs::directory_iterator(fs::path(data) / "recordings"))
    recordings.push_back(e.path());
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_TRUE(testing::Has(window.out, "Recorded in " + recordings[0].string())) << window.out;
  const testing::ProgramRun replay = Run({"replay", recordings[0].string()});
  EXPECT_EQ(replay.status, exit_status::kDone) << replay.out << replay.err;
  EXPECT_TRUE(testing::Has(replay.out, "a window of 1 session")) << replay.out;
  EXPECT_TRUE(testing::Has(replay.out, "identical through frame ")) << replay.out;
}

}  // namespace
}  // namespace police
