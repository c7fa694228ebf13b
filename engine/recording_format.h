#pragma once
// The file format of a recorded play: what a play took from outside the game, frame by frame,
// and a digest of the game's state after every frame, so that a replay feeds the same values
// and says at which frame the state first differs.
//
// Layout: the magic "PGREC\n", the format version (varint), then blocks of
// [tag byte][varint length][payload]: one header, then per session a start, chunks of frames
// and an end, and last an end of the recording (whose absence says the file was cut short). A chunk
// holds up to kFramesPerChunk frames, deflated together (the steering and the per-frame digests
// dominate; the flags around them pack well). The length prefix makes a file cut short by a kill
// readable up to its last whole block: the frames of an unfinished chunk are lost, at most four
// seconds of play.
//
// A frame's record: the inputs queued for it, the player's axes that changed, its real step
// (when it changed), the device clock against its prediction, the web requests that finished
// in it, and for each state category whose digest changed, the low 8 bits of its new digest;
// every kCheckpointFrames frames the whole 64-bit state digest too. Eight bits a frame keep a
// driving minute within 16 KB; a difference they miss (one in 256) shows a frame later, and
// the checkpoint bounds what can slip through to a second.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/clock.h"

namespace police::recording {

inline constexpr std::string_view kMagic = "PGREC\n";
inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::uint32_t kFramesPerChunk = 240;
inline constexpr std::uint32_t kCheckpointFrames = 60;

// What a frame's digest is made of, in the order they are named when they differ.
enum class Category : std::uint8_t { Bodies, Store, Cash, Mission, Panels, Scene };
inline constexpr std::size_t kCategories = 6;
std::string_view CategoryName(Category category);

using StoreValue = std::variant<int, float, std::string>;

struct Header {
  std::string build_version;
  std::string kind;  // "play" or "window"
  // The options the play was started with, as name and value (seed, consent, missions, ...).
  std::vector<std::pair<std::string, std::string>> settings;
  // Digest of the build's content files that a replay may have to read back.
  std::uint64_t content_digest = 0;

  std::string Setting(std::string_view name, std::string_view fallback = {}) const;
};

struct CacheFile {
  std::string name;
  Ticks written = 0;
};

// A web request's answer, in the order the game asked (ordinal). A body that is one of the
// build's content files is kept as its relative path and digest, anything else whole.
struct WebAnswer {
  std::uint32_t request = 0;
  bool at_once = false;  // finished inside the call that started it
  std::string url;
  std::string error;
  bool from_content = false;
  std::string body;  // the body, or the content file's relative path
  std::uint64_t body_digest = 0;
};

struct SessionStart {
  std::uint32_t day = 1;
  std::uint32_t scene = 0;
  Ticks clock = 0;  // the device clock before the first frame
  std::vector<std::pair<std::string, StoreValue>> store;
  std::vector<CacheFile> cache;           // the image cache's files, for the replay to lay out
  std::vector<WebAnswer> answers_before;  // requests that finished before the first frame
};

// A reference to a component: the child indices from a root object, then the component index.
struct ComponentPath {
  std::vector<std::uint32_t> objects;  // root index first
  std::uint32_t component = 0;
  bool operator==(const ComponentPath&) const = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    TouchDown,
    TouchMoveTo,
    TouchMoveBy,
    TouchUp,
    TouchCancel,
    Key,
    Button,
    Slider,
  };
  Kind kind = Kind::Key;
  std::int32_t finger = 0;
  float x = 0, y = 0;  // a point; a slider's value in x
  std::uint8_t key = 0;
  ComponentPath target;
  bool operator==(const InputEvent&) const = default;
};

// The player's held controls: the officer's walk and the player vehicle's pedals and wheel.
enum class Axis : std::uint8_t { MoveX, MoveZ, Run, Throttle, Brake, Steer };
inline constexpr std::size_t kAxes = 6;
using Axes = std::array<float, kAxes>;

struct Frame {
  std::vector<InputEvent> inputs;
  std::uint8_t axes_changed = 0;  // bit per Axis
  Axes axes{};                    // the values after the change (all, for convenience)
  double step = 0;                // the real step this frame was given
  Ticks clock = 0;                // the device clock during the frame
  std::vector<WebAnswer> answers;
  std::array<std::uint8_t, kCategories> digests{};  // low 8 bits of each category's digest
  std::uint8_t digests_changed = 0;                 // bit per Category
  std::optional<std::uint64_t> checkpoint;          // the whole state digest
};

// What the previous frame of a session left, for the delta coding of the next.
struct FrameCoding {
  Axes axes{};
  std::array<std::array<float, 2>, kAxes> history{};  // each axis's last two values
  double step = 0;
  Ticks clock = 0;
  double real = 0;
  std::array<std::uint8_t, kCategories> digests{};
  std::uint64_t frames = 0;
};

// Reading a whole file: everything up to the last whole block.
struct Session {
  SessionStart start;
  std::vector<Frame> frames;
  bool ended = false;
};
struct Recording {
  Header header;
  std::vector<Session> sessions;
  bool cut_short = false;  // the file lacks its end: a kill stopped it
};

// Empty on success, else why the file cannot be read (not a recording, another version, damaged
// before the first frame). Data damaged later ends the recording there and sets cut_short.
std::string Parse(std::string_view bytes, Recording& out);

// The clock a frame is predicted to read: the last reading moved on by the real step.
Ticks PredictClock(Ticks previous, double previousReal, double real);

// Writes a recording as it is made; each block reaches the file once it is whole.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  // Creates the file and writes the header; false with a reason.
  bool Open(const std::string& path, const Header& header, std::string& error);
  // Writes to memory only (tests, benchmarks); Bytes() then holds the file.
  void OpenInMemory(const Header& header);
  void BeginSession(const SessionStart& start);
  void AddFrame(const Frame& frame);
  void EndSession();
  // Flushes what is whole; false once any write failed (Error() says why).
  bool Close();

  const std::string& Bytes() const { return memory_; }
  const std::string& Error() const { return error_; }
  std::uint64_t Frames() const { return frames_; }

 private:
  void Block(char tag, const std::string& payload);
  void FlushChunk();

  std::FILE* file_ = nullptr;
  bool in_memory_ = false;
  bool closed_ = false;
  std::string memory_;
  std::string error_;
  std::string chunk_;  // encoded frames not yet written
  std::uint32_t chunk_frames_ = 0;
  std::uint64_t frames_ = 0;
  FrameCoding coding_;
};

}  // namespace police::recording

namespace police {

// A 64-bit digest of values fed in order; the same values give the same digest on every build.
class StateHash {
 public:
  void Add(std::uint64_t v) {
    h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
    h_ *= 0xff51afd7ed558ccdULL;
    h_ ^= h_ >> 33;
  }
  void Add(float f) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
  void Add(double d) { Add(std::bit_cast<std::uint64_t>(d)); }
  void Add(bool b) { Add(static_cast<std::uint64_t>(b)); }
  void Add(int i) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i))); }
  void Add(std::string_view s) {
    Add(static_cast<std::uint64_t>(s.size()));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      word = (word << 8) | static_cast<unsigned char>(s[i]);
      if (i % 8 == 7) Add(word), word = 0;
    }
    Add(word);
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0x243f6a8885a308d3ULL;
};

}  // namespace police
