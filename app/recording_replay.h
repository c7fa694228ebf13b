#pragma once
// Playing a recording back: each session's world is built as the recording says, every frame
// gets the recorded inputs, axes, step, clock and web answers, and its state digest is compared
// with the recorded one. The first frame that differs ends the replay and says what differs.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/recording_format.h"
#include "platform/world.h"

namespace police {

struct ReplayResult {
  bool identical = true;
  bool stopped = false;      // by the after-frame hook (the window was closed)
  std::uint64_t frames = 0;  // frames replayed, over all sessions
  double game_seconds = 0;
  // The first frame that differs: its number over the whole recording (1 on), its session's
  // day and its number in the session, and what differs.
  std::uint64_t differing_frame = 0;
  std::uint32_t day = 0;
  std::uint64_t session_frame = 0;
  std::string what;
  std::string Line() const;
};

struct ReplayHooks {
  // After every frame replayed (a window draws); false stops the replay there.
  std::function<bool(const World&)> after_frame;
  // Once, with the last frame replayed (a picture is taken).
  std::function<void(const World&)> at_end;
};

// `workDirectory` is the replay's own data directory (the image cache's files are laid out in it).
ReplayResult Replay(const recording::Recording& recording, const std::string& workDirectory,
                    const ReplayHooks& hooks = {});

}  // namespace police
