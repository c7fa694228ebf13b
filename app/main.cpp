// police-game: parses the command line and runs the play or the save inspector. Each of them
// creates its services, engine and runner in one place and tears them down in reverse order.
#include "app/options.h"
#include "app/play.h"
#include "app/prefs_command.h"

int main(int argc, char** argv) {
  police::Options options;
  if (const int status = police::ParseCommandLine(argc, argv, options); status >= 0) return status;
  if (options.command == police::Command::Prefs) return police::RunPrefsCommand(options);
  if (options.command == police::Command::Feed) return police::RunFeedCommand(options.feed);
  return police::RunPlay(options);
}
