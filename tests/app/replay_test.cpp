// Plays recorded and replayed: a play replays frame for frame, a recording changed at a frame
// (its digest, or an input) fails there and says what differs, a recording cut short by a kill
// replays up to its last whole frame, and the golden recording of one mission still replays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/exit_status.h"
#include "app/options.h"
#include "app/play.h"
#include "app/recording_files.h"
#include "app/recording_replay.h"
#include "program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using recording::Category;

// The process id keeps test processes that run at once apart, while the calls within one process
// keep getting the same path.
fs::path Folder() {
  return fs::temp_directory_path() / ("police-replay-test-" + std::to_string(::getpid()));
}

// One recorded play for the whole suite: the first mission, from a fresh save.
class Replays : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The play is made in this process and its file
  // read into bytes_, which the tests then share without changing it.
  static void SetUpTestSuite() {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    Options options;
    options.data_dir = (Folder() / "data").string();
    options.missions = "0";
    options.quiet = true;
    options.record = (Folder() / "play.rec").string();
    ASSERT_EQ(RunPlay(options), exit_status::kDone);
    bytes_ = testing::ReadFile(options.record);
  }
  static void TearDownTestSuite() { testing::RemoveTestTree(Folder()); }

  // Hands out a new Recording per call, so a test can alter its copy and leave bytes_ and the
  // other tests alone. The default argument is read at the call, after SetUpTestSuite has filled
  // bytes_.
  static recording::Recording Parsed(std::string_view bytes = bytes_) {
    recording::Recording rec;
    EXPECT_EQ(recording::Parse(bytes, rec), "");
    return rec;
  }
  static std::size_t FrameCount(const recording::Recording& rec) {
    std::size_t n = 0;
    for (const auto& s : rec.sessions) n += s.frames.size();
    return n;
  }
  static ReplayResult Replayed(const recording::Recording& rec) {
    // A new folder for each replay (work-1, work-2 and so on), so no files left by one replay can
    // change the next.
    const fs::path work = Folder() / ("work-" + std::to_string(++works_));
    fs::create_directories(work);
    return Replay(rec, work.string());
  }

  static inline std::string bytes_;
  static inline int works_ = 0;
};

TEST_F(Replays, APlayReplaysFrameForFrameWithinItsSizeBudget) {
  const recording::Recording rec = Parsed();
  EXPECT_FALSE(rec.cut_short);
  EXPECT_EQ(rec.header.kind, "play");
  ASSERT_EQ(rec.sessions.size(), 1u);
  EXPECT_GT(FrameCount(rec), 3000u);
  const ReplayResult result = Replayed(rec);
  EXPECT_TRUE(result.identical) << result.Line();
  EXPECT_EQ(result.frames, FrameCount(rec));
  EXPECT_EQ(result.Line(), "identical through frame " + std::to_string(FrameCount(rec)));
  // At most 16 KB a minute of play, inputs and digests together.
  const double minutes = static_cast<double>(FrameCount(rec)) / 60.0 / 60.0;
  // 3600 frames count as one minute, at 60 a second, so a play of 7200 frames may take 32768
  // bytes.
  EXPECT_LE(static_cast<double>(bytes_.size()), 16 * 1024 * minutes);
}

// Each category changed at a frame of its own is named at that very frame.
TEST_F(Replays, AChangedDigestFailsAtItsFrameAndSaysWhatDiffers) {
  // The recorded play has to reach frame 4321, the latest one named here, as the loop below
  // indexes straight into its frames.
  const struct {
    Category category;
    std::size_t frame;  // 1 on
    const char* what;
  } cases[] = {
      {Category::Bodies, 2500, "moving bodies"},  {Category::Cash, 1200, "cash"},
      {Category::Store, 40, "store values"},      {Category::Panels, 3001, "panels"},
      {Category::Mission, 4321, "mission state"}, {Category::Scene, 7, "scene and time scale"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsed anew for each case; otherwise the changes would add up and an earlier one could be
    // named instead.
    recording::Recording rec = Parsed();
    recording::Frame& f = rec.sessions[0].frames[c.frame - 1];
    // XOR with a value other than zero changes the digest whatever it was, and leaves the other
    // categories of the frame matching.
    f.digests[static_cast<std::size_t>(c.category)] ^= 0x5a;
    const ReplayResult result = Replayed(rec);
    EXPECT_FALSE(result.identical);
    EXPECT_EQ(result.differing_frame, c.frame);
    EXPECT_EQ(result.what, c.what);
    EXPECT_EQ(result.Line(), "frame " + std::to_string(c.frame) + " (day 1, frame " +
                                 std::to_string(c.frame) + " of its session) differs: " + c.what);
  }
}

// A changed input is no longer what the player did: the car goes elsewhere from that frame on.
TEST_F(Replays, AChangedInputShowsInTheBodiesFromItsFrame) {
  recording::Recording rec = Parsed();
  auto& frames = rec.sessions[0].frames;
  const auto steer = static_cast<std::size_t>(recording::Axis::Steer);
  // Looks from element 2000 on for a frame that marks the steering as changed, since the axis
  // value counts only where its bit is set. The search can reach the end, so the ASSERT comes
  // before the element is used.
  std::size_t at = 2000;
  while (at < frames.size() && !((frames[at].axes_changed >> steer) & 1)) ++at;
  ASSERT_LT(at, frames.size());
  // Full steering to the side away from the recorded value; 0 becomes 1. The result differs from
  // the recorded value in either case, so there is something to find.
  frames[at].axes[steer] = frames[at].axes[steer] > 0 ? -1.0f : 1.0f;
  const ReplayResult result = Replayed(rec);
  EXPECT_FALSE(result.identical);
  // differing_frame counts from 1, so element 2000 is frame 2001. The change must not show
  // earlier, and has until frame 2003 to reach the bodies.
  EXPECT_GE(result.differing_frame, at + 1);
  EXPECT_LE(result.differing_frame, at + 3);
  EXPECT_NE(result.what.find("moving bodies"), std::string::npos) << result.what;
}

TEST_F(Replays, ARecordingCutShortByAKillReplaysUpToItsLastWholeFrame) {
  const recording::Recording rec = Parsed(std::string_view(bytes_).substr(0, bytes_.size() / 2));
  EXPECT_TRUE(rec.cut_short);
  const std::size_t frames = FrameCount(rec);
  EXPECT_GT(frames, 1000u);
  EXPECT_LT(frames, FrameCount(Parsed()));
  const ReplayResult result = Replayed(rec);
  EXPECT_TRUE(result.identical) << result.Line();
  EXPECT_EQ(result.frames, frames);
}

TEST_F(Replays, TheProgramSaysWhatItFoundAndExitsWithItsStatus) {
  const fs::path cut = Folder() / "cut.rec";
  const fs::path other = Folder() / "other.rec";
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before the program is started.
    std::ofstream(cut, std::ios::binary) << bytes_.substr(0, bytes_.size() / 3);
    std::string v2 = bytes_;
    v2[recording::kMagic.size()] = 2;
    std::ofstream(other, std::ios::binary) << v2;
  }
  testing::ProgramRunner program(Folder() / "runs");
  const testing::ProgramRun whole = program.Run({"replay", (Folder() / "play.rec").string()});
  EXPECT_EQ(whole.status, exit_status::kDone) << whole.err;
  EXPECT_TRUE(testing::Has(whole.out, "identical through frame ")) << whole.out;
  const testing::ProgramRun shortened = program.Run({"replay", cut.string()});
  // A cut recording is no failure: the notice goes to err and the status is the same as for a
  // whole one.
  EXPECT_EQ(shortened.status, exit_status::kDone) << shortened.err;
  EXPECT_TRUE(testing::Has(shortened.err, "was cut short; replaying its ")) << shortened.err;
  const testing::ProgramRun refused = program.Run({"replay", other.string()});
  EXPECT_EQ(refused.status, exit_status::kUsage);
  EXPECT_TRUE(testing::Has(refused.err,
                           "the recording is of format version 2; this build reads "
                           "version 1 only"))
      << refused.err;
  const testing::ProgramRun missing = program.Run({"replay", (Folder() / "none.rec").string()});
  EXPECT_EQ(missing.status, exit_status::kUsage);
}

// Made from an autopilot play (see the README, "Record and replay"); a change to the game that
// alters any frame of it fails here, naming the first frame that differs.
TEST_F(Replays, TheGoldenRecordingStillReplays) {
  // Found from the path of this source file as compiled, so the source tree must be in its place
  // when the test runs.
  const fs::path golden = fs::path(__FILE__).parent_path() / "golden" / "first_mission.rec";
  const std::string bytes = testing::ReadFile(golden);
  ASSERT_FALSE(bytes.empty()) << "no golden recording at " << golden;
  const recording::Recording rec = Parsed(bytes);
  ASSERT_FALSE(rec.cut_short);
  const ReplayResult result = Replayed(rec);
  EXPECT_TRUE(result.identical) << golden << ": " << result.Line()
                                << " (if the change is meant, remake the recording as the "
                                   "README says)";
  // A replay that stopped early without a difference would still count as identical, so the number
  // of frames is compared too.
  EXPECT_EQ(result.frames, FrameCount(rec));
}

TEST(RecordingFiles, TheWindowKeepsItsLastThreeSessions) {
  const fs::path data = Folder() / "kept";
  fs::remove_all(data);
  fs::create_directories(data / "recordings");
  std::ofstream(data / "recordings" / "notes.txt") << "mine";
  for (int i = 1; i <= 5; ++i)
    std::ofstream(data / "recordings" / ("session-2027010" + std::to_string(i) + "T000000Z-1.rec"))
        << i;
  std::string error;
  const std::string next = NewSessionRecording(data.string(), error);
  EXPECT_EQ(fs::path(next).parent_path(), data / "recordings") << error;
  PruneRecordings(data.string());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(data / "recordings"))
    left.push_back(e.path().filename().string());
  // The order of a directory_iterator is unspecified, so the names are sorted before the
  // comparison. Days 1 and 2 are gone, 3 to 5 stay, and the file that is no session is left alone.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "session-20270103T000000Z-1.rec",
                                            "session-20270104T000000Z-1.rec",
                                            "session-20270105T000000Z-1.rec"}));
  fs::remove_all(data);
}

}  // namespace
}  // namespace police
