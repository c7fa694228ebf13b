// The publisher's preview: the cross-promotion manager in a scene of its own, against a feed,
// for a number of refresh passes. Each feed is recorded at the moment it becomes ready (its
// lists are emptied again by the next refresh), so a pass shows exactly what the slots showed.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "app/feed_options.h"
#include "content/crosspromo_slots.h"
#include "crosspromo/orvo_manager.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"
#include "platform/world.h"

namespace police {

namespace {

using Json = nlohmann::ordered_json;

// A request can take at most its time-outs; this only guards against a feed that never ends.
constexpr double kPassWallSeconds = 300;

// Pairs two parallel lists by index. The links set the length, so a link without an image address
// gets an empty string instead of a read past the shorter list.
Json MainPass(const Orvo_Manager& m) {
  Json main = Json::array();
  for (std::size_t i = 0; i < m.Main_BannerURLs.size(); ++i)
    main.push_back(
        {{"banner", i + 1},
         {"adurl", m.Main_BannerURLs[i]},
         {"imgurl", i < m.Main_BannerImageURLs.size() ? m.Main_BannerImageURLs[i] : ""}});
  return main;
}

// Here too the links set the length; a banner with no texture entry at its index counts as not
// textured.
Json BackscreenPass(const Orvo_Manager& m) {
  Json banners = Json::array();
  for (std::size_t i = 0; i < m.Backscreen_BannerURLs.size(); ++i)
    banners.push_back({{"adurl", m.Backscreen_BannerURLs[i]},
                       {"textured", i < m.Backscreen_BannerTextures.size() &&
                                        Orvo_Manager::Textured(m.Backscreen_BannerTextures[i])}});
  return banners;
}

// Needs the pass as recorded, before RunFeedCommand fills in the missing keys: an absent key is
// what tells it to print the manager's problem instead of banners.
void PrintPass(int number, const Json& pass, const Orvo_Manager& m) {
  std::printf("Pass %d\n", number);
  if (pass.contains("main")) {
    for (const Json& b : pass["main"])
      std::printf("  main banner %d: %s  image %s\n", b["banner"].get<int>(),
                  b["adurl"].get<std::string>().c_str(), b["imgurl"].get<std::string>().c_str());
  } else {
    std::printf("  main: not ready (%s)\n", m.MainFeedProblem().c_str());
  }
  if (pass.contains("backscreen")) {
    std::printf("  back screen pool before the shuffle:\n");
    for (const Json& url : pass["backscreen_pool"])
      std::printf("    %s\n", url.get<std::string>().c_str());
    int n = 0;
    for (const Json& b : pass["backscreen"])
      std::printf("  back screen banner %d: %s  %s\n", ++n, b["adurl"].get<std::string>().c_str(),
                  b["textured"].get<bool>() ? "textured" : "no texture");
  } else {
    std::printf("  back screen: not ready (%s)\n", m.BackscreenFeedProblem().c_str());
  }
}

// mkdtemp replaces the six X's inside the string itself, so on success path holds the real name.
// An empty result means failure, which the caller reports.
std::string TemporaryDirectory() {
  std::string path = (std::filesystem::temp_directory_path() / "police-game-feed-XXXXXX").string();
  return mkdtemp(path.data()) ? path : std::string{};
}

}  // namespace

// Runs the passes in a scene that is torn down before the final results are printed, so whatever
// the summary needs is copied out first. The exit status speaks for the last pass alone: with
// three passes, two failures followed by a pass with both feeds ready still give 0.
int RunFeedCommand(const FeedOptions& options) {
  CrossPromoSettings settings;
  settings.feed_url = options.url.empty() ? EmbeddedFeedUrl() : options.url;
  if (settings.feed_url.empty()) {
    std::fprintf(stderr, "police-game feed: the embedded feed was not found; give --url\n");
    return exit_status::kFailed;
  }
  settings.bundle_id = options.bundle_id;
  settings.included_screens = options.include_screens;
  settings.saved_counters = options.is_ad;
  settings.backscreen_limit = options.limit;
  // Remembered here because dataDir is filled either way; at the end only a directory made by this
  // run may be deleted, not one the user named.
  const bool temporary = options.data_dir.empty();
  const std::string dataDir = temporary ? TemporaryDirectory() : options.data_dir;
  if (dataDir.empty()) {
    std::fprintf(stderr, "police-game feed: cannot create a temporary directory\n");
    return exit_status::kFailed;
  }
  // The preview writes the cache and, with --is-ad, the rotation counters: one run at a time.
  const DataDirectoryLock lock = DataDirectoryLock::Acquire(dataDir, true);
  // Only a lock held by another run gives the busy status; a folder or file that cannot be used
  // counts as an ordinary failure.
  if (lock.state() != DataDirectoryLock::State::Held) {
    std::fprintf(stderr, "police-game feed: %s\n", lock.Message().c_str());
    return lock.state() == DataDirectoryLock::State::Busy ? exit_status::kBusy
                                                          : exit_status::kFailed;
  }

  RecordingLog log;
  // These outlive the block below, since the manager they are read from is gone when the summary
  // is printed.
  bool mainReady = false, backReady = false;
  Json passes = Json::array();
  std::string mainProblem, backProblem;
  {
    // The order of these declarations matters. They are destroyed in reverse, so the runner and
    // systems go before the world, and the world before the store, clock and log it was given. The
    // lock was taken earlier and so is released after the store is gone.
    auto prefs = SqlitePreferenceStore::Open(dataDir, log);
    SystemLocalClock clock;
    // The seed is fixed, so each run draws from the same random sequence.
    Random random(1);
    Application app(dataDir);
    World world({log, *prefs, clock, random, app});
    EngineSystems systems(world);
    systems.bridge.InstalledPackages(options.installed);
    Runner runner(world);
    BuildCrossPromoFixtureScene(world, settings);
    const Orvo_Manager& m = *Orvo_Manager::Instance;

    // The update times already recorded. A feed can still be ready from the pass before, so it is
    // taken again only when its time has grown; -1 lets a first update at time 0 count.
    float mainSeen = -1, backSeen = -1;
    for (int number = 1; number <= options.passes; ++number) {
      Json pass = Json::object();
      bool mainDone = false, backDone = false;
      // Set anew for each pass, so three passes may together take up to 900 seconds of real time.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(kPassWallSeconds);
      while (!(mainDone && backDone) && std::chrono::steady_clock::now() < deadline) {
        runner.Step();
        // Without this wait the loop would step the world as fast as it can while a request is
        // still on its way.
        if (systems.web.InFlight() > 0) systems.web.Wait(0.005);
        if (!mainDone && m.Main_OrvoReady() && m.MainLastUpdated() > mainSeen) {
          mainSeen = m.MainLastUpdated();
          pass["main"] = MainPass(m);
        }
        if (!backDone && m.Backscreen_OrvoReady() && m.BackscreenLastUpdated() > backSeen) {
          backSeen = m.BackscreenLastUpdated();
          // The pool and the banners are copied in the same step so that they belong to one
          // refresh, and PrintPass reads both after checking for the banners alone.
          pass["backscreen_pool"] = m.BackscreenPool();
          pass["backscreen"] = BackscreenPass(m);
        }
        // A feed is finished once it is recorded or reports a problem. The pass ends when both are
        // finished, so a failed main feed does not cut the back screen short.
        mainDone = pass.contains("main") || !m.MainFeedProblem().empty();
        backDone = pass.contains("backscreen") || !m.BackscreenFeedProblem().empty();
      }
      // Both flags and the printout must come before the missing keys are filled with empty
      // arrays, after which every feed would look ready.
      mainReady = pass.contains("main");
      backReady = pass.contains("backscreen");
      if (!options.json) PrintPass(number, pass, m);
      // A feed not ready in this pass shows no banners.
      for (const char* key : {"main", "backscreen_pool", "backscreen"})
        if (!pass.contains(key)) pass[key] = Json::array();
      passes.push_back(std::move(pass));
    }
    // Not ready and no problem reported means the pass ran into its deadline, so a reason is
    // supplied here.
    mainProblem =
        m.MainFeedProblem().empty() && !mainReady ? "no answer in time" : m.MainFeedProblem();
    backProblem = m.BackscreenFeedProblem().empty() && !backReady ? "no answer in time"
                                                                  : m.BackscreenFeedProblem();
  }
  // By now the block has ended and the store in this directory is destroyed. A failed removal is
  // ignored and does not change the exit status.
  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  if (options.json) {
    Json doc = {{"passes", passes}, {"main_ready", mainReady}, {"backscreen_ready", backReady}};
    // A problem key appears only for a feed that was not ready, so a reader must not expect it
    // otherwise.
    if (!mainReady) doc["main_problem"] = mainProblem;
    if (!backReady) doc["backscreen_problem"] = backProblem;
    std::printf("%s\n", doc.dump().c_str());
  } else {
    // The joined string is a temporary that lives until the printf call is complete, so its
    // c_str() is valid there.
    std::printf("Main feed: %s\n", mainReady ? "ready" : ("not ready: " + mainProblem).c_str());
    std::printf("Back screen feed: %s\n",
                backReady ? "ready" : ("not ready: " + backProblem).c_str());
  }
  return mainReady && backReady ? exit_status::kDone : exit_status::kFailed;
}

}  // namespace police
