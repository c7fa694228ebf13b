// police-game: parses the command line and runs the command it names. Each command creates its
// services, engine and runner in one place and tears them down in reverse order.
#include <cstdio>

#include "app/check_command.h"
#include "app/missions_command.h"
#include "app/options.h"
#include "app/play.h"
#include "app/prefs_command.h"
#include "app/shot_command.h"
#include "desktop/map_command.h"
#include "desktop/replay_view.h"
#include "desktop/window_command.h"

int main(int argc, char** argv) {
  // Progress lines appear at once under a pipe or a timeout too.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  police::Options options;
  if (const int status = police::ParseCommandLine(argc, argv, options); status >= 0) return status;
  switch (options.command) {
    case police::Command::Prefs:
    case police::Command::Feed:
    case police::Command::Check:
      break;
    default:
      if (const int status = police::ChooseContentFor(options); status >= 0) return status;
  }
  switch (options.command) {
    case police::Command::Check:
      return police::RunCheckCommand(options);
    case police::Command::Prefs:
      return police::RunPrefsCommand(options);
    case police::Command::Missions:
      return police::RunMissionsCommand(options);
    case police::Command::Feed:
      return police::RunFeedCommand(options.feed);
    case police::Command::Window:
      return police::RunWindowCommand(options);
    case police::Command::Map:
      return police::RunMapCommand(options);
    case police::Command::Shot:
      return police::RunShotCommand(options);
    case police::Command::Replay:
      return police::RunReplayView(options);
    case police::Command::Play:
      break;
  }
  return police::RunPlay(options);
}
