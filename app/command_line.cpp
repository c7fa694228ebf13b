// The only file that includes CLI11 (it is slow to compile).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

#include "app/options.h"

namespace police {

namespace {
std::string DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/police-game";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/police-game";
  return "police-game-data";
}
}  // namespace

int ParseCommandLine(int argc, char** argv, Options& options) {
  options.data_dir = DefaultDataDirectory();
  CLI::App cli{"police-game: a police driving game, played headless"};
  cli.require_subcommand(0, 1);
  auto addDataDir = [&options](CLI::App& app) {
    app.add_option("--data-dir", options.data_dir, "Where the save and caches are kept");
  };
  auto addPlayOptions = [&](CLI::App& app) {
    addDataDir(app);
    app.add_option("--seed", options.seed, "Seed of the game's random numbers");
    app.add_flag("--realtime", options.realtime, "Pace frames at real speed");
    app.add_flag("--quiet", options.quiet, "Print only the progress lines and the summary");
    app.add_option("--report", options.report, "Write a JSON report of the play to FILE");
    app.add_option("--missions", options.missions,
                   "Missions to play: indices or objective names, comma separated");
  };
  addPlayOptions(cli);
  CLI::App* play = cli.add_subcommand("play", "Play the game (the default)");
  addPlayOptions(*play);

  CLI::App* prefs = cli.add_subcommand("prefs", "Inspect or change a save");
  addDataDir(*prefs);
  prefs->require_subcommand(1);
  prefs->add_subcommand("list", "Every key with its type and value")
      ->callback([&options] { options.prefs_action = PrefsAction::List; });
  CLI::App* get = prefs->add_subcommand("get", "The value of one key");
  get->add_option("KEY", options.key)->required();
  get->callback([&options] { options.prefs_action = PrefsAction::Get; });
  CLI::App* set = prefs->add_subcommand("set", "Store a value");
  set->add_option("KEY", options.key)->required();
  set->add_option("VALUE", options.value)->required();
  set->add_option("--type", options.type, "int, float or string")
      ->required()
      ->check(CLI::IsMember({"int", "float", "string"}));
  set->callback([&options] { options.prefs_action = PrefsAction::Set; });
  CLI::App* del = prefs->add_subcommand("delete", "Remove a key");
  del->add_option("KEY", options.key)->required();
  del->callback([&options] { options.prefs_action = PrefsAction::Delete; });

  CLI::App* feed = cli.add_subcommand("feed", "Preview a cross-promotion feed (in a temporary directory)");
  FeedOptions& f = options.feed;
  feed->add_option("--url", f.url, "The feed's URL (default: the embedded feed)");
  feed->add_option("--installed", f.installed, "Installed packages, comma separated")->delimiter(',');
  feed->add_option("--passes", f.passes, "Refresh passes to show")->check(CLI::Range(1, 1000));
  feed->add_option("--is-ad", f.is_ad, "Screens whose rotation counter is saved")->delimiter(',')->check(CLI::Range(1, 5));
  feed->add_option("--bundle-id", f.bundle_id, "This game's package id, never shown");
  feed->add_option("--limit", f.limit, "Back-screen banners")->check(CLI::Range(0, 100));
  feed->add_option("--include-screens", f.include_screens, "Main banners whose images load")->delimiter(',');
  feed->add_option("--data-dir", f.data_dir, "Where the image cache is kept (default: a temporary one)");
  feed->add_flag("--json", f.json, "Print one JSON document");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "police-game: %s (see --help)\n", e.what());
    return 2;
  }
  options.command = prefs->parsed() ? Command::Prefs : feed->parsed() ? Command::Feed : Command::Play;
  return -1;
}

}  // namespace police
