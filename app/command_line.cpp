// The only file that includes CLI11 (it is slow to compile).
//
// Each command registers its options in an Add...Command function below and ParseCommandLine
// lists the commands in one place; main() runs the one parsed. Usage errors are decided here or
// at the top of a command's Run function, before anything runs.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"
#include "app/play.h"
#include "content/city_builder.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "platform/web_request.h"

namespace police {

namespace {

// Variables that are set but empty count as unset: an empty XDG_DATA_HOME falls through to HOME
// instead of giving "/police-game" at the root. With neither usable, the result is a folder
// relative to wherever the program is started.
std::string DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/police-game";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/police-game";
  return "police-game-data";
}

// Decimal digits in the range of a 64-bit unsigned number: CLI11 alone would wrap "-1".
const CLI::Validator kUnsignedDecimal(
    [](std::string& text) -> std::string {
      std::uint64_t value = 0;
      const char* end = text.data() + text.size();
      const auto [stop, error] = std::from_chars(text.data(), end, value);
      // from_chars reads no sign for an unsigned number, so "-1" stops at once with
      // invalid_argument, and "12a" stops before the end. A number that is too large still has all
      // its digits consumed, so "18446744073709551616" passes this test and gets the range message
      // below.
      if (text.empty() || stop != end || error == std::errc::invalid_argument)
        return "'" + text + "' is not an unsigned decimal number";
      if (error == std::errc::result_out_of_range)
        return "'" + text + "' is out of range (0 to 18446744073709551615)";
      return {};
    },
    "");

// Names and indices are held to the catalogue once the content folder is chosen (main.cpp).
const CLI::Validator kMissionList(
    [](std::string& text) {
      // Tested first because front() and back() need at least one character. After that only the
      // commas matter: "2,,5" and "2," are refused here, while an unknown name passes.
      if (text.empty()) return std::string("the mission list is empty");
      if (text.front() == ',' || text.back() == ',' || text.find(",,") != std::string::npos)
        return "an empty entry in the mission list \"" + text + "\"";
      return std::string();
    },
    "");

const CLI::Validator kFeedUrl(
    [](std::string& text) {
      const std::string scheme = UrlScheme(text);
      return scheme == "http" || scheme == "https" || scheme == "file"
                 ? std::string()
                 : "'" + text + "' is not an http, https or file URL";
    },
    "");

// capture_default_str copies the value the field holds at this moment into the help text, so
// ParseCommandLine sets data_dir before it adds the commands.
void AddDataDir(CLI::App& app, Options& options) {
  app.add_option("--data-dir", options.data_dir, "Where the save and the log files are kept")
      ->capture_default_str();
}

void AddContent(CLI::App& app, Options& options) {
  app.add_option("--content", options.content,
                 "A folder of catalogue files to play with instead of the shipped one")
      ->type_name("DIR");
}

void AddCityBlocks(CLI::App& app, Options& options) {
  app.add_option("--city-blocks", options.city_blocks,
                 "Blocks per side of the gameplay city (" + std::to_string(kAuthoredCityBlocks) +
                     ": the authored city)")
      ->check(CLI::Range(kMinCityBlocks, kMaxCityBlocks))
      ->capture_default_str();
}

void AddRecord(CLI::App& app, Options& options) {
  app.add_option("--record", options.record,
                 "Record the play to FILE: its inputs and a digest of every frame (police-game "
                 "replay FILE plays it back)")
      ->type_name("FILE");
}

void AddPlayOptions(CLI::App& app, Options& options) {
  AddDataDir(app, options);
  AddContent(app, options);
  AddCityBlocks(app, options);
  app.add_option("--seed", options.seed, "Seed of the game's random numbers")
      ->check(kUnsignedDecimal)
      ->capture_default_str();
  app.add_option("--layout-seed", options.layout_seed,
                 "Move the zones, checkpoints and pick-ups along their streets by this seed "
                 "(0: as the scene's author placed them)")
      ->check(kUnsignedDecimal)
      ->capture_default_str();
  app.add_flag("--realtime", options.realtime, "Pace frames at real speed");
  app.add_flag("--quiet", options.quiet, "Print the summary only, no progress lines");
  app.add_flag("--verbose", options.verbose,
               "Print the game's log lines too (they always go to the run's log file)");
  app.add_option("--report", options.report, "Write a JSON report of the play to FILE")
      ->type_name("FILE");
  app.add_option("--missions", options.missions,
                 "Missions to play, in this order: indices or objective names, comma separated")
      ->type_name("LIST")
      ->check(kMissionList);
  app.add_option(
         "--days", options.days,
         "Play this many sessions a day apart, each a new start of the app on the same save")
      ->check(CLI::Range(1, 365))
      ->capture_default_str();
  // The word is turned into a bool at once, and the membership check leaves "fixed" as the only
  // other word it can be. default_str changes just the help text; without the option the callback
  // does not run and system_clock keeps its initial value.
  app.add_option_function<std::string>(
         "--clock",
         [&options](const std::string& clock) { options.system_clock = clock == "system"; },
         "The device clock: fixed (a fresh save starts on a fixed date, a continued one a day "
         "after "
         "its last play) or system (the machine's clock)")
      ->check(CLI::IsMember({"fixed", "system"}))
      ->default_str("fixed");
  app.add_option("--consent", options.consent,
                 "What the consent network answers: not-required, required (its form is shown "
                 "until the player consents) or unavailable (an error)")
      ->check(CLI::IsMember({"not-required", "required", "unavailable"}))
      ->capture_default_str();
  app.add_option("--feed-url", options.feed_url,
                 "The cross-promotion feed whose house ads the main menu shows (default: the "
                 "embedded feed)")
      ->type_name("URL")
      ->check(kFeedUrl);
  AddRecord(app, options);
  // Not for players: an empty group keeps it out of --help.
  app.add_option("--trace-store", options.store_trace)->group("");
}

CLI::App* AddPlayCommand(CLI::App& cli, Options& options) {
  // Play is also the command when none is named, so the top level takes its options too.
  AddPlayOptions(cli, options);
  CLI::App* play = cli.add_subcommand("play", "Play the game (the default)");
  AddPlayOptions(*play, options);
  return play;
}

CLI::App* AddPrefsCommand(CLI::App& cli, Options& options) {
  CLI::App* prefs = cli.add_subcommand("prefs", "Inspect or change a save");
  AddDataDir(*prefs, options);
  prefs->require_subcommand(1);
  // Adds one action and returns it, so that positional arguments can be hung on it. The callback
  // runs later, during parsing, when the parameters here are gone: value is therefore captured by
  // copy, while options belongs to ParseCommandLine's caller and is still alive.
  auto action = [&](const char* name, const char* what, PrefsAction value) {
    CLI::App* sub = prefs->add_subcommand(name, what);
    AddDataDir(*sub, options);  // before or after the action's name
    sub->callback([&options, value] { options.prefs_action = value; });
    return sub;
  };
  action("list", "Every key with its type and value", PrefsAction::List);
  action("get", "The value of one key", PrefsAction::Get)
      ->add_option("KEY", options.key)
      ->required();
  CLI::App* set =
      action("set", "Store a value (a negative number goes after --)", PrefsAction::Set);
  set->add_option("KEY", options.key)->required();
  set->add_option("VALUE", options.value)->required();
  set->add_option("--type", options.type, "int, float or string")
      ->required()
      ->check(CLI::IsMember({"int", "float", "string"}));
  action("delete", "Remove a key", PrefsAction::Delete)->add_option("KEY", options.key)->required();
  return prefs;
}

CLI::App* AddMissionsCommand(CLI::App& cli, Options& options) {
  CLI::App* missions = cli.add_subcommand("missions", "List the missions of the catalogue");
  missions->add_flag("--json", options.json, "As a JSON array");
  AddContent(*missions, options);
  return missions;
}

CLI::App* AddCheckCommand(CLI::App& cli, Options& options) {
  CLI::App* check = cli.add_subcommand(
      "check", "Check a folder of catalogue files (default: the shipped one) as a play would");
  // Stored in the same field as --content, so the code that picks the folder treats check DIR and
  // play --content DIR alike.
  check->add_option("DIR", options.content, "The folder")->type_name("DIR");
  return check;
}

// Fills a FeedOptions instead of the shared fields. Its --data-dir in particular is a different
// field from options.data_dir, so leaving it out does not mean the default save folder.
CLI::App* AddFeedCommand(CLI::App& cli, FeedOptions& f) {
  CLI::App* feed =
      cli.add_subcommand("feed", "Preview a cross-promotion feed (in a temporary directory)");
  feed->add_option("--url", f.url, "The feed's URL (default: the embedded feed)");
  feed->add_option("--installed", f.installed, "Installed packages, comma separated")
      ->delimiter(',');
  feed->add_option("--passes", f.passes, "Refresh passes to show")->check(CLI::Range(1, 1000));
  // The delimiter splits first and the range is then tested on each part: 1,3 gives two entries,
  // while 1,6 is refused because of the 6.
  feed->add_option("--is-ad", f.is_ad, "Screens whose rotation counter is saved")
      ->delimiter(',')
      ->check(CLI::Range(1, 5));
  feed->add_option("--bundle-id", f.bundle_id, "This game's package id, never shown");
  feed->add_option("--limit", f.limit, "Back-screen banners")->check(CLI::Range(0, 100));
  feed->add_option("--include-screens", f.include_screens, "Main banners whose images load")
      ->delimiter(',');
  feed->add_option("--data-dir", f.data_dir,
                   "Where the image cache is kept (default: a temporary one)");
  feed->add_flag("--json", f.json, "Print one JSON document");
  return feed;
}

const CLI::Validator kSceneName(
    [](std::string& name) {
      const SceneList scenes = BuildSceneList();
      if (scenes.IndexOf(name) >= 0) return std::string();
      std::string names;
      for (int i = 0; i < scenes.Count(); ++i) names += (i ? ", " : "") + scenes.At(i)->name;
      return "unknown scene \"" + name + "\" (scenes: " + names + ")";
    },
    "");

// What the window and a shot show: the 3D view or the map, with or without debug texts.
void AddViewOptions(CLI::App& command, Options& options) {
  command.add_option("--view", options.view, "3d: from behind the car; map: from above")
      ->check(CLI::IsMember({"3d", "map"}))
      ->capture_default_str();
  command.add_flag("--debug", options.debug, "Show the game's debug texts too");
}

CLI::App* AddWindowCommand(CLI::App& cli, Options& options) {
  CLI::App* window = cli.add_subcommand("window", "Play in a window, with the keyboard and mouse");
  AddDataDir(*window, options);
  AddContent(*window, options);
  window->add_option("--seed", options.seed, "Seed of the game's random numbers")
      ->check(kUnsignedDecimal)
      ->capture_default_str();
  window->add_option("--scene", options.scene, "Start in this scene (default: the first)")
      ->check(kSceneName);
  AddCityBlocks(*window, options);
  window->add_flag("--autopilot", options.autopilot,
                   "Let the autopilot play the missions while the window shows it");
  window->add_option("--missions", options.missions, "With --autopilot: the missions to play")
      ->type_name("LIST")
      ->check(kMissionList);
  window->add_option("--frames", options.frames, "Close the window after N frames")
      ->check(kUnsignedDecimal);
  window
      ->add_option("--screenshot", options.screenshot,
                   "Write the frame at which the window closes to FILE.png")
      ->type_name("FILE");
  AddViewOptions(*window, options);
  AddRecord(*window, options);
  return window;
}

CLI::App* AddMapCommand(CLI::App& cli, Options& options) {
  CLI::App* map = cli.add_subcommand("map", "Draw a scene from above as a PNG picture");
  map->add_option("--scene", options.scene, "The scene")->required()->check(kSceneName);
  AddContent(*map, options);
  AddCityBlocks(*map, options);
  map->add_option("--out", options.out, "The picture to write")->required()->type_name("FILE");
  map->add_option("--size", options.size, "Width and height in pixels")
      ->check(CLI::Range(64, 8192))
      ->capture_default_str();
  return map;
}

// "WxH", each 16 to 8192 pixels.
bool ParsePictureSize(const std::string& text, int& width, int& height) {
  // The first x divides the text, and each number has to fill its part completely: "1280x720"
  // gives 1280 and 720, "1280x" has no digits after the x, and in "10x20x30" the height stops at
  // the second x. from_chars does take a minus sign for an int, which the lower bound then
  // refuses.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const char* end = text.data() + text.size();
  const auto [w, we] = std::from_chars(text.data(), text.data() + x, width);
  const auto [h, he] = std::from_chars(text.data() + x + 1, end, height);
  return we == std::errc() && he == std::errc() && w == text.data() + x && h == end &&
         width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

CLI::App* AddShotCommand(CLI::App& cli, Options& options) {
  CLI::App* shot =
      cli.add_subcommand("shot", "Write the picture a window would show after N frames, as a PNG");
  shot->add_option("--scene", options.scene, "The scene")->required()->check(kSceneName);
  shot->add_option("--out", options.out, "The picture to write")->required()->type_name("FILE");
  AddContent(*shot, options);
  shot->add_option("--frames", options.frames, "Frames the game runs first (default 30)")
      ->check(kUnsignedDecimal);
  shot->add_option_function<std::string>(
          "--size",
          [&options](const std::string& text) {
            // The fields may already hold a width when the height turns out bad. The exception
            // ends the parse and becomes a usage error in ParseCommandLine, so no picture is made
            // with the half-read size.
            if (!ParsePictureSize(text, options.width, options.height))
              throw CLI::ValidationError("--size", "'" + text + "' is not WxH (16 to 8192 each)");
          },
          "Width x height in pixels (default 1280x720)")
      ->type_name("WxH");
  shot->add_flag("--autopilot", options.autopilot, "Let the autopilot play meanwhile");
  shot->add_option("--missions", options.missions, "With --autopilot: the missions to play")
      ->type_name("LIST")
      ->check(kMissionList);
  shot->add_option("--seed", options.seed, "Seed of the game's random numbers")
      ->check(kUnsignedDecimal)
      ->capture_default_str();
  AddViewOptions(*shot, options);
  return shot;
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) from one word to another.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance from the first i letters of a to the first j of b. The extra row and
  // column stand for the empty word, whose distance to a prefix is that prefix's length.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped count as one edit: for "mpa" and "map" the last cell becomes
      // d[1][1] + 1 = 1, where two substitutions would cost 2. The bounds on i and j come first
      // because i - 2 would wrap below zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The deepest command the words named: the one whose options and commands a mistyped word meant.
const CLI::App& Deepest(const CLI::App& cli) {
  // Without an argument get_subcommands lists the subcommands that were parsed, of which each
  // level allows at most one, so following front() traces the typed path: prefs set leads from the
  // top level through prefs to set.
  const CLI::App* at = &cli;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return *at;
}

// The option or command of `app` nearest to a word it did not take; empty when none is near.
std::string Nearest(const CLI::App& app, const std::string& word) {
  std::vector<std::string> names;
  // rfind from position 0 can match only at the front, so this asks whether the word starts with a
  // dash. Long names come without their dashes and get them back to be comparable with what was
  // typed; options in the empty group, such as --trace-store, are never suggested.
  if (word.rfind('-', 0) == 0) {
    for (const CLI::Option* o : app.get_options())
      for (const std::string& name : o->get_lnames())
        if (!o->get_group().empty()) names.push_back("--" + name);
  } else {
    // The empty filter selects every registered subcommand, not just the parsed ones.
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  }
  std::string best;
  // The comparison below is strict, so the 1 added here allows as many edits as a third of the
  // word's length, and at least one. "--sed" has 5 characters and may be 1 edit off; "--screnshot"
  // has 11 and may be 3 off. Of equally near names the first one stays.
  std::size_t bestDistance = std::max<std::size_t>(1, word.size() / 3) + 1;
  for (const std::string& name : names)
    if (const std::size_t d = EditDistance(word, name); d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  return best;
}

// A usage error about words the command line did not take, with those words in the order they
// were typed and the nearest valid one to the first of them.
std::string NotTaken(const CLI::App& cli, const std::vector<std::string>& words, bool afterDashes) {
  std::string listed;
  for (const std::string& w : words) listed += (listed.empty() ? "" : " ") + w;
  // Words behind "--" are read as plain values, not options, so no similar name is looked for and
  // the rule for placing "--" is explained instead.
  if (afterDashes)
    return "not expected after \"--\": " + listed +
           " (\"--\" stands last, right before a value that begins with \"-\", such as "
           "prefs set KEY --type int --data-dir DIR -- -250)";
  // Each word that looks mistyped, but not the value after a mistyped option.
  std::vector<std::pair<std::string, std::string>> meant;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A word without a dash that follows a leftover option is taken for that option's value and
    // gets no suggestion. For the leftovers --scen Gameplay --ot x.png after shot, only --scen and
    // --ot are looked up, which gives --scene and --out.
    const bool value = i > 0 && words[i - 1].rfind('-', 0) == 0 && words[i].rfind('-', 0) != 0;
    if (const std::string n = value ? "" : Nearest(Deepest(cli), words[i]); !n.empty())
      meant.emplace_back(n, words[i]);
  }
  std::string hint;
  for (const auto& [name, word] : meant)
    hint += (hint.empty() ? "; did you mean " : ", ") + name +
            (meant.size() > 1 ? " for " + word : std::string());
  return "not expected: " + listed + hint + (hint.empty() ? "" : "?");
}

CLI::App* AddReplayCommand(CLI::App& cli, Options& options) {
  CLI::App* replay = cli.add_subcommand(
      "replay", "Play a recording back and say whether every frame comes out the same");
  // The file to read goes into options.recording; options.record is the file that --record writes.
  replay->add_option("FILE", options.recording, "The recording")->required();
  // Kept so that --out can exclude it. The exclusion works both ways, so the order in which the
  // two are typed does not matter.
  CLI::Option* window =
      replay->add_flag("--window", options.replay_window, "Show the replay in a window");
  replay->add_option("--out", options.out, "Write the last frame replayed to PICTURE.png")
      ->type_name("PICTURE")
      ->excludes(window);
  AddContent(*replay, options);
  return replay;
}

std::string HelpFooter() {
  // Missions can share an objective, and the set lists each name once, in alphabetical order. This
  // runs before the command line is parsed, so the names come from the catalogue in use at that
  // point, not from a --content folder.
  std::set<std::string_view> names;
  for (const MissionEntry& m : MissionCatalogue()) names.insert(ObjectiveName(m.objective));
  std::string objectives;
  for (std::string_view name : names)
    objectives += (objectives.empty() ? "" : ", ") + std::string(name);
  return "\nObjective names for --missions: " + objectives + "\n\n" + exit_status::kTable;
}

}  // namespace

// Returns -1 when options is filled and the program should go on; another result is the exit
// status to end with.
int ParseCommandLine(int argc, char** argv, Options& options) {
  options.data_dir = DefaultDataDirectory();
  CLI::App cli{"police-game: a police driving game, played headless"};
  cli.set_version_flag("--version", std::string("police-game ") + POLICE_GAME_VERSION);
  cli.footer(HelpFooter());
  cli.require_subcommand(0, 1);
  // The initialisers run from top to bottom, so this table also sets the order in which the
  // commands are registered. cli owns the apps, so the pointers hold for as long as it lives,
  // which covers their last use below.
  const struct {
    Command command;
    CLI::App* app;
  } commands[] = {{Command::Play, AddPlayCommand(cli, options)},
                  {Command::Prefs, AddPrefsCommand(cli, options)},
                  {Command::Missions, AddMissionsCommand(cli, options)},
                  {Command::Feed, AddFeedCommand(cli, options.feed)},
                  {Command::Window, AddWindowCommand(cli, options)},
                  {Command::Map, AddMapCommand(cli, options)},
                  {Command::Shot, AddShotCommand(cli, options)},
                  {Command::Replay, AddReplayCommand(cli, options)},
                  {Command::Check, AddCheckCommand(cli, options)}};

  try {
    cli.parse(argc, argv);
    // The two flags exist at the top level and again under play, so police-game --quiet play
    // --verbose sets them through different apps. Testing the parsed values catches that too;
    // thrown inside the try, it is reported like other usage errors.
    if (options.quiet && options.verbose) throw CLI::ExcludesError("--quiet", "--verbose");
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive as exceptions, with the success code; exit() prints their
    // text and returns 0.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
    std::vector<std::string> words = cli.remaining(true);
    // The library leaves "--" itself among the unused words. It is taken out so that the message
    // does not list it, and if nothing else is left the parser's own reason is given.
    const auto dashes = std::find(words.begin(), words.end(), "--");
    const bool afterDashes = dashes != words.end();
    if (afterDashes) words.erase(dashes);
    // Unused words outrank the parser's own complaint: with --scen typed for --scene, the parser
    // may say just that --scene is required, while the mistyped word is what the player has to
    // see.
    const std::string reason = words.empty() ? e.what() : NotTaken(cli, words, afterDashes);
    std::fprintf(stderr, "police-game: %s (see --help)\n", reason.c_str());
    return exit_status::kUsage;
  }
  // With no command named nothing matches here and options.command keeps the value it came in
  // with.
  for (const auto& c : commands)
    if (c.app->parsed()) options.command = c.command;
  return -1;
}

}  // namespace police
