// The recording's file format: what is written reads back the same, a file cut anywhere reads
// up to its last whole block, and another format version or another kind of file is refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/recording_format.h"

namespace police {
namespace {

using namespace recording;

Header SomeHeader() {
  Header h;
  h.build_version = "9.9.9";
  h.kind = "play";
  h.settings = {{"seed", "7"}, {"feed_url", "file://{content}/crosspromo/ad/1.json"}};
  h.content_digest = 0x1234567890abcdefULL;
  return h;
}

// Frames with something of every kind: each input, axes moved smoothly and jumping, a changed
// step, the clock off its prediction, web answers and digests.
Frame MakeFrame(int i) {
  Frame f;
  // Frames 49, 99, 149 and so on take a double step, so the stored step has to change and change
  // back.
  f.step = i % 50 == 49 ? 1.0 / 30 : 1.0 / 60;
  f.clock = 0;  // set by the caller
  if (i % 7 == 0) {
    InputEvent down{InputEvent::Kind::TouchDown, i / 7, 10.5f + i, 20.0f, 0, {}};
    InputEvent move{InputEvent::Kind::TouchMoveBy, i / 7, -3.25f, 0.0f, 0, {}};
    InputEvent key{InputEvent::Kind::Key, 0, 0, 0, static_cast<std::uint8_t>(i % 4), {}};
    InputEvent button{InputEvent::Kind::Button, 0, 0, 0, 0, {{3, 0, 12}, 2}};
    InputEvent slider{InputEvent::Kind::Slider, 0, 0.37f, 0, 0, {{1, 4}, 1}};
    InputEvent up{InputEvent::Kind::TouchUp, i / 7, 0, 0, 0, {}};
    f.inputs = {down, move, key, button, slider, up};
  }
  f.axes_changed =
      static_cast<std::uint8_t>(i % 3 == 0 ? 0x3f : 1u << static_cast<int>(Axis::Steer));
  // Values are filled in for unmarked axes too, but ExpectSameFrame compares only those whose bit
  // is set.
  f.axes = {0.5f, -0.25f, 1.0f, i % 2 ? 1.0f : 0.0f, 0.0f, 0.01f * static_cast<float>(i % 90)};
  // The flags and texts vary on different divisors so that they combine: i = 0 gives an immediate
  // answer from content with the error "timed out", i = 11 one that is neither and has no error.
  if (i % 11 == 0)
    f.answers.push_back({static_cast<std::uint32_t>(i), i % 2 == 0,
                         "http://x.example/" + std::to_string(i), i % 3 ? "" : "timed out",
                         i % 5 == 0, "body" + std::to_string(i), 42});
  // Category 0 differs from frame to frame, since 37 is added modulo 256; the others rise slowly,
  // category 1 once in 20 frames and category 2 once in 30.
  for (std::size_t c = 0; c < kCategories; ++c)
    f.digests[c] = static_cast<std::uint8_t>(c == 0 ? i * 37 : i / (10 * (c + 1)));
  return f;
}

struct Written {
  std::string bytes;
  std::vector<std::vector<Frame>> sessions;
};

Written WriteSome() {
  Written w;
  Writer writer;
  writer.OpenInMemory(SomeHeader());
  for (int s = 0; s < 2; ++s) {
    SessionStart start;
    start.day = static_cast<std::uint32_t>(s + 1);
    start.scene = 2;
    start.clock = 638000000000000000LL + s;
    start.store = {{"Cash", 500}, {"Volume", 0.75f}, {"VehicleName", std::string("Sedan")}};
    start.cache = {{"banner_3.png", 638000000000001234LL}};
    start.answers_before = {{0, true, "bad://x", "unsupported", false, "", 0}};
    writer.BeginSession(start);
    std::vector<Frame> frames;
    Ticks clock = start.clock;
    double real = 0;
    for (int i = 0; i < 700; ++i) {
      Frame f = MakeFrame(i);
      // The first frame sits at real time 0 and later ones add their own step, so with i = 1 the
      // clock is predicted from 0 to 1/60.
      const double next = i == 0 ? 0.0 : real + f.step;
      // An extra 17 ticks on every thirteenth frame puts the clock off its prediction. The shifted
      // value is the base for the next frame, so the error is not taken back.
      clock = PredictClock(clock, real, next) + (i % 13 == 0 ? 17 : 0);
      real = next;
      f.clock = clock;
      // i + 1 counts frames from 1, so the first checkpoint falls on frame number
      // kCheckpointFrames; frames without one keep the default value, which is compared as well.
      if ((i + 1) % kCheckpointFrames == 0) f.checkpoint = 0xfeedULL * static_cast<unsigned>(i);
      writer.AddFrame(f);
      frames.push_back(f);
    }
    writer.EndSession();
    w.sessions.push_back(std::move(frames));
  }
  writer.Close();
  w.bytes = writer.Bytes();
  return w;
}

// b is the frame as written and decides which axes count. The ASSERT on the number of answers
// leaves only this function, so a mismatch does not index past the shorter list, and the caller
// goes on to the next frame.
void ExpectSameFrame(const Frame& a, const Frame& b, std::size_t i) {
  SCOPED_TRACE("frame " + std::to_string(i));
  EXPECT_EQ(a.inputs, b.inputs);
  for (std::size_t x = 0; x < kAxes; ++x)
    if ((b.axes_changed >> x) & 1) {
      EXPECT_EQ(a.axes[x], b.axes[x]) << "axis " << x;
    }
  EXPECT_EQ(a.axes_changed, b.axes_changed);
  EXPECT_EQ(a.step, b.step);
  EXPECT_EQ(a.clock, b.clock);
  ASSERT_EQ(a.answers.size(), b.answers.size());
  for (std::size_t k = 0; k < a.answers.size(); ++k) {
    EXPECT_EQ(a.answers[k].request, b.answers[k].request);
    EXPECT_EQ(a.answers[k].at_once, b.answers[k].at_once);
    EXPECT_EQ(a.answers[k].url, b.answers[k].url);
    EXPECT_EQ(a.answers[k].error, b.answers[k].error);
    EXPECT_EQ(a.answers[k].body, b.answers[k].body);
    EXPECT_EQ(a.answers[k].from_content, b.answers[k].from_content);
  }
  EXPECT_EQ(a.digests, b.digests);
  EXPECT_EQ(a.checkpoint, b.checkpoint);
}

TEST(RecordingFormat, ReadsBackWhatWasWritten) {
  const Written w = WriteSome();
  Recording rec;
  ASSERT_EQ(Parse(w.bytes, rec), "");
  EXPECT_FALSE(rec.cut_short);
  EXPECT_EQ(rec.header.build_version, "9.9.9");
  EXPECT_EQ(rec.header.Setting("seed"), "7");
  EXPECT_EQ(rec.header.content_digest, 0x1234567890abcdefULL);
  ASSERT_EQ(rec.sessions.size(), 2u);
  for (std::size_t s = 0; s < 2; ++s) {
    const Session& session = rec.sessions[s];
    EXPECT_TRUE(session.ended);
    EXPECT_EQ(session.start.day, s + 1);
    EXPECT_EQ(session.start.clock, 638000000000000000LL + static_cast<Ticks>(s));
    ASSERT_EQ(session.start.store.size(), 3u);
    EXPECT_EQ(std::get<float>(session.start.store[1].second), 0.75f);
    EXPECT_EQ(session.start.cache[0].written, 638000000000001234LL);
    EXPECT_EQ(session.start.answers_before[0].error, "unsupported");
    ASSERT_EQ(session.frames.size(), w.sessions[s].size());
    for (std::size_t i = 0; i < session.frames.size(); ++i)
      ExpectSameFrame(session.frames[i], w.sessions[s][i], i);
  }
}

// A kill can stop the file anywhere: every prefix reads, and what it reads is a prefix of the
// frames written, ending at a whole block.
TEST(RecordingFormat, AFileCutAnywhereReadsUpToItsLastWholeBlock) {
  const Written w = WriteSome();
  Writer headerOnly;
  headerOnly.OpenInMemory(SomeHeader());
  // A writer that has been opened and given no session holds just what comes before the first one;
  // a cut at this length or beyond must parse.
  const std::size_t header = headerOnly.Bytes().size();
  std::size_t lastCount = 0;
  // Single bytes through the header and just past it, where errors turn into readable files, then
  // strides of 7, which keeps the number of parses down. The last cut can stop up to six bytes
  // short of the end, and the final count of 1400 must hold there too.
  for (std::size_t cut = 0; cut <= w.bytes.size(); cut += cut < header + 8 ? 1 : 7) {
    Recording rec;
    const std::string error = Parse(std::string_view(w.bytes).substr(0, cut), rec);
    if (!error.empty()) {
      EXPECT_LT(cut, header) << error;  // only inside the magic or the header
      continue;
    }
    EXPECT_EQ(rec.cut_short, cut < w.bytes.size()) << cut;
    std::size_t count = 0;
    for (std::size_t s = 0; s < rec.sessions.size(); ++s) {
      ASSERT_LE(rec.sessions[s].frames.size(), w.sessions[s].size());
      count += rec.sessions[s].frames.size();
      for (std::size_t i = 0; i < rec.sessions[s].frames.size(); i += 97)
        ExpectSameFrame(rec.sessions[s].frames[i], w.sessions[s][i], i);
    }
    EXPECT_GE(count, lastCount) << cut;
    lastCount = count;
  }
  EXPECT_EQ(lastCount, 1400u);
}

TEST(RecordingFormat, RefusesOtherVersionsAndOtherFiles) {
  std::string bytes = WriteSome().bytes;
  // The byte after the magic holds the format version. The expected text names 2 and 1 outright,
  // so it has to change with kFormatVersion.
  bytes[kMagic.size()] = static_cast<char>(kFormatVersion + 1);
  Recording rec;
  EXPECT_EQ(Parse(bytes, rec),
            "the recording is of format version 2; this build reads version 1 only");
  EXPECT_EQ(Parse("SQLite format 3", rec), "not a recording of this game");
  EXPECT_EQ(Parse("", rec), "not a recording of this game");
  // The magic alone is enough to be taken for a recording, so the message changes from a foreign
  // file to a missing header.
  EXPECT_EQ(Parse(kMagic, rec), "the recording is cut short before its header");
}

}  // namespace
}  // namespace police
