#pragma once
// The program's options. They stay in app/: the game itself reads no options.
#include <cstdint>
#include <string>

#include "app/feed_options.h"

namespace police {

enum class Command { Play, Prefs, Missions, Feed, Window, Map, Shot, Replay, Check };
enum class PrefsAction { List, Get, Set, Delete };

struct Options {
  Command command = Command::Play;
  std::string data_dir;
  // The folder of catalogue files to play, show or check; empty: the shipped one.
  std::string content;
  std::uint64_t seed = 1;
  // 0: the layout the scene's author set.
  std::uint64_t layout_seed = 0;
  // Blocks per side of the gameplay city (play, window and map); 5 is the authored city.
  int city_blocks = 5;
  bool realtime = false;
  // quiet: the summary only; verbose: the game's log lines too. Diagnostics reach stderr always.
  bool quiet = false;
  bool verbose = false;
  std::string report;
  // Mission indices or objective names, comma separated, played in that order; empty: the
  // whole catalogue.
  std::string missions;
  // Sessions a day apart, each a start of the app on the same store.
  int days = 1;
  // The machine's clock instead of the fixed clock of plays.
  bool system_clock = false;
  // What the consent network answers: "not-required", "required" or "unavailable".
  std::string consent = "not-required";
  // The cross-promotion feed the main menu shows; empty: the embedded feed.
  std::string feed_url;
  // Hidden, for the kill tests: a file that gets the digest of the store's file after every
  // change (app/store_trace.h).
  std::string store_trace;
  // play and window: a recording of the play to write (app/recording_session.h).
  std::string record;
  // replay: the recording, and whether to show it in the window.
  std::string recording;
  bool replay_window = false;

  PrefsAction prefs_action = PrefsAction::List;
  std::string key;
  std::string value;
  std::string type;

  bool json = false;  // missions

  FeedOptions feed;

  // window and map: the scene to show (empty: the window's first scene).
  std::string scene;
  // window
  bool autopilot = false;
  std::uint64_t frames = 0;  // 0: until the window is closed
  std::string screenshot;    // a PNG of the window's last frame
  // map and shot
  std::string out;
  int size = 1024;
  // window and shot: "3d" or "map"; debug texts on screen
  std::string view = "3d";
  bool debug = false;
  // shot: the picture's size
  int width = 1280;
  int height = 720;
};

// Parses the command line. Returns an exit status when the program should stop at once (help
// shown: 0; usage error: exit_status::kUsage, with a one-line reason on stderr), or -1 to go on.
int ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace police
