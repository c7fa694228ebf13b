#pragma once
// The program's exit statuses, shared by every command; --help and the README show this table.
namespace police::exit_status {

inline constexpr int kDone = 0;
// A play: a mission lost. prefs: the key is absent, or the store is missing or unreadable.
// check: the content has faults.
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
// Another run holds the data directory (a play, or a prefs set/delete beside a running game).
inline constexpr int kBusy = 3;
inline constexpr int kSaveNotKept = 4;
// The report, or the picture of map and window --screenshot, could not be written.
inline constexpr int kReportNotWritten = 5;
inline constexpr int kNoWindow = 6;
// replay: a frame came out differently from the recording.
inline constexpr int kReplayDiffers = 7;
// The content folder has faults: nothing is played or shown.
inline constexpr int kContentFaulty = 8;

inline constexpr const char* kTable =
    "Exit status:\n"
    "  0  done (every mission played was won)\n"
    "  1  a mission lost; for prefs: the key is absent, or the store is missing or unreadable;\n"
    "     for feed: a feed is not ready; for check: the content has faults\n"
    "  2  usage error (map: a scene with nothing on the ground)\n"
    "  3  the data directory is busy: another police-game holds it\n"
    "  4  the save could not be kept\n"
    "  5  the report, the recording (or the picture) could not be written\n"
    "  6  the window could not be opened (no display answers, or no font)\n"
    "  7  replay: a frame differs from the recording\n"
    "  8  the content (--content, or the shipped folder) has faults: nothing is played\n";

// After a play, the first that applies of 5, 4 and 1, else 0.
constexpr int AfterPlay(bool reportWritten, bool saveKept, bool everyMissionWon) {
  if (!reportWritten) return kReportNotWritten;
  if (!saveKept) return kSaveNotKept;
  return everyMissionWon ? kDone : kFailed;
}

}  // namespace police::exit_status
