/*
 * Loads a whole recording into memory, rejects it if it does not parse or names another catalogue,
 * and plays it back in a temporary data directory. These checks come before the directory is made,
 * so a refused file leaves nothing on disk. Refusals and warnings go to stderr, the summary and
 * the verdict to stdout.
 */
#include "app/replay_command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/exit_status.h"
#include "content/catalogue.h"

namespace police {

namespace {

// The replay's own data directory, removed afterwards: a replay never touches a player's save.
struct WorkDirectory {
  std::string path;
  WorkDirectory() {
    // mkdtemp replaces the X's in place, so pattern then holds the real name. On failure path
    // stays empty, which the caller tests.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "police-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~WorkDirectory() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int RunReplayCommand(const Options& options, const ReplayHooks& hooks) {
  std::ifstream in(options.recording, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "police-game: cannot read the recording %s\n", options.recording.c_str());
    return exit_status::kUsage;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  recording::Recording rec;
  if (const std::string error = recording::Parse(bytes, rec); !error.empty()) {
    std::fprintf(stderr, "police-game: %s: %s\n", options.recording.c_str(), error.c_str());
    return exit_status::kUsage;
  }
  std::size_t frames = 0;
  for (const recording::Session& s : rec.sessions) frames += s.frames.size();
  // A recording cut short or made by another build only earns a warning; the replay still goes
  // ahead.
  if (rec.cut_short)
    std::fprintf(stderr, "police-game: %s was cut short; replaying its %zu whole frames\n",
                 options.recording.c_str(), frames);
  if (rec.header.build_version != POLICE_GAME_VERSION)
    std::fprintf(stderr, "police-game: %s was recorded by police-game %s; this is %s\n",
                 options.recording.c_str(), rec.header.build_version.c_str(), POLICE_GAME_VERSION);
  // Another catalogue would replay another game: refused rather than reported as a difference.
  if (const std::string made = rec.header.Setting("catalogue", "");
      !made.empty() && made != std::to_string(CatalogueInUse().digest)) {
    // Reached only when the recording names a catalogue: without that setting made is empty and
    // the check passes.
    std::fprintf(stderr,
                 "police-game: %s was recorded with other catalogue files than this replay reads "
                 "(--content DIR names the folder it was played with); nothing is replayed\n",
                 options.recording.c_str());
    return exit_status::kUsage;
  }
  // Lives until the function returns, so the directory outlasts the replay that works in it.
  WorkDirectory work;
  if (work.path.empty()) {
    std::fprintf(stderr, "police-game: cannot make a directory for the replay\n");
    return exit_status::kSaveNotKept;
  }
  std::printf("Replaying %s: a %s of %zu session%s, %zu frames\n", options.recording.c_str(),
              rec.header.kind.c_str(), rec.sessions.size(), rec.sessions.size() == 1 ? "" : "s",
              frames);
  const ReplayResult result = Replay(rec, work.path, hooks);
  std::printf("%s\n", result.Line().c_str());
  return result.identical ? exit_status::kDone : exit_status::kReplayDiffers;
}

}  // namespace police
