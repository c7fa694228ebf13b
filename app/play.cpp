/*
 * Turns the command-line options into a finished play. It resolves the mission list, locks the
 * data directory, opens the outputs and runs one session per day, folding each outcome into the
 * PlayReport behind the summary, the JSON report and the exit status. The lock comes before the
 * save, because its state decides whether the store is on disk or in memory. The sessions share
 * one store, clock and random source, so each day starts from what the day before left and their
 * order matters.
 */
#include "app/play.h"

#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/data_directory_lock.h"
#include "app/device_clock.h"
#include "app/exit_status.h"
#include "app/play_report.h"
#include "app/play_session.h"
#include "app/recording_session.h"
#include "app/run_log.h"
#include "app/store_trace.h"
#include "common/game_names.h"
#include "content/mission_catalogue.h"
#include "engine/content_files.h"
#include "engine/sqlite_preference_store.h"

namespace police {

namespace {

// The session's figures join the play's, its cash changes the ledger, in the order they came.
void AddSession(PlayReport& report, SessionOutcome&& s) {
  // The values are matched to SessionReport's fields by position. Most are ints, so two swapped
  // neighbours would still compile; keep the order in step with the struct.
  report.sessions.push_back({s.day, s.reached_game, s.privacy_popup, s.chest_reward,
                             s.vehicle_bought, s.vehicle_used, s.free_cash, s.garage_video.vehicle,
                             s.garage_video.watched, s.garage_video.needed, s.cash_after});
  // Only changes of cash get an entry. From a starting cash of 1000, a chest of 200, a vehicle at
  // 500, a mission paying 300 and a video paying 100 give +200, -500, +300 and +100, which ends at
  // 1100.
  if (s.chest_reward != 0) report.ledger.push_back({"chest", s.chest_reward});
  if (s.vehicle_bought >= 0) report.ledger.push_back({"vehicle", -s.vehicle_price});
  for (HouseAdSeen& ad : s.house_ads) report.house_ads.push_back(std::move(ad));
  for (MissionOutcome& m : s.missions) {
    if (m.reward != 0) report.ledger.push_back({"mission", m.reward});
    report.missions.push_back(std::move(m));
  }
  // The menu's video comes back in the menu, after the missions.
  if (s.free_cash != 0) report.ledger.push_back({"video", s.free_cash});
  report.ads.Add(s.ads);
  report.frames += s.frames;
  report.game_seconds += s.game_seconds;
  report.sounds += s.sounds;
  report.refuels += s.refuels;
  // A balance, not an amount: the last session's value replaces the earlier ones, while the counts
  // above are summed.
  report.cash = s.cash_after;
}

}  // namespace

// Indices are appended to `out`, which is not cleared first. After a false return it may hold the
// entries before the bad one, so use it only on true.
bool SelectMissions(const std::string& list, std::vector<int>& out, std::string& error) {
  const auto catalogue = MissionCatalogue();
  if (list.empty()) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) out.push_back(static_cast<int>(i));
    return true;
  }
  // The bound is <= so that a trailing comma is caught: for "3," the second round starts at 2, the
  // list's size, and finds an empty item. Without a further comma the item runs to the end and
  // start becomes size + 1, which ends the loop.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) {
      error = "an empty entry in the mission list \"" + list + "\"";
      return false;
    }
    int found = -1;
    // Indices are compared as text, so "3" matches but "03" and " 3" do not. The scan runs to the
    // end, so a later match replaces an earlier one.
    for (std::size_t i = 0; i < catalogue.size(); ++i)
      if (item == std::to_string(i) || item == ObjectiveName(catalogue[i].objective))
        found = static_cast<int>(i);
    if (found < 0) {
      error = "unknown mission \"" + item + "\" (indices 0-" +
              std::to_string(catalogue.size() - 1) + " or objective names)";
      return false;
    }
    out.push_back(found);
  }
  return true;
}

std::unique_ptr<SqlitePreferenceStore> OpenSave(const DataDirectoryLock& lock,
                                                const std::string& dataDirectory, Log& log) {
  if (lock.state() == DataDirectoryLock::State::Held)
    return SqlitePreferenceStore::Open(dataDirectory, log);
  // RunPlay has already returned on Busy, so its calls get here only when the lock failed in some
  // other way. The play then goes on without a lasting save.
  return SqlitePreferenceStore::MemoryOnly(
      log, "the data directory cannot be locked: " + lock.Message());
}

int RunPlay(const Options& options, PlayReport* out) {
  std::vector<int> missions;
  std::string error;
  // Checked before the lock, the log or a file is touched, so a mistyped list leaves nothing
  // behind. The log does not exist yet, hence stderr.
  if (!SelectMissions(options.missions, missions, error)) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kUsage;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  RunLog log(options.verbose);
  // Declared before the store, and so destroyed after it: the lock object outlives everything that
  // writes to the save.
  const DataDirectoryLock lock = DataDirectoryLock::Acquire(options.data_dir, true);
  if (lock.state() == DataDirectoryLock::State::Busy) {
    log.Diagnostics().Error(lock.Message());
    return exit_status::kBusy;
  }
  ReportFile reportFile;
  // Opening truncates the file. It comes after the busy check so that a run turned away does not
  // empty the report of the run that holds the lock.
  if (!options.report.empty() && !reportFile.Open(options.report, error)) {
    log.Diagnostics().Error(error);
    return exit_status::kReportNotWritten;
  }
  // Settled before the recording is opened, because the recording's header carries the feed's
  // address.
  std::string feedUrl = options.feed_url.empty() ? EmbeddedFeedUrl() : options.feed_url;
  recording::Writer recording;
  if (!options.record.empty() &&
      !recording.Open(options.record, HeaderFor(options, "play", feedUrl), error)) {
    log.Diagnostics().Error(error);
    return exit_status::kReportNotWritten;
  }
  log.OpenFile(options.data_dir);
  auto prefs = OpenSave(lock, options.data_dir, log.Diagnostics());
  std::unique_ptr<StoreTrace> trace;
  std::string traceError;
  if (!options.store_trace.empty()) {
    trace =
        std::make_unique<StoreTrace>(*prefs, SqlitePreferenceStore::DatabasePath(options.data_dir),
                                     options.store_trace, traceError);
    if (!traceError.empty()) {
      log.Diagnostics().Error(traceError);
      return exit_status::kReportNotWritten;
    }
  }
  // The sessions use the store through the trace when there is one. RunPlay itself asks prefs
  // directly for the starting cash and the save's problem, which keeps those reads out of the
  // trace.
  PreferenceStore& store = trace ? static_cast<PreferenceStore&>(*trace) : *prefs;
  std::string warning;
  // A play that keeps no save keeps no clock either.
  DeviceClock clock(options.data_dir, options.system_clock,
                    lock.state() == DataDirectoryLock::State::Held, warning);
  if (!warning.empty()) log.Diagnostics().Error(warning);
  // Created once for all days: the second day draws on from where the first stopped instead of
  // repeating its sequence.
  Random random(options.seed);
  Application app(options.data_dir);
  PlayReport report;
  report.seed = options.seed;
  report.layout_seed = options.layout_seed;
  report.starting_cash = prefs->GetInt(prefs_key::kCash, 0);
  // The game-time indicator stays out from between verbose log lines.
  Progress progress(options.quiet, !options.verbose && isatty(STDOUT_FILENO) != 0);
  if (feedUrl.empty())
    log.Diagnostics().Error(
        "the embedded cross-promotion feed was not found; the menu asks the publisher's server");
  // Each session is one start of the app on the same store, a day after the previous one.
  for (int day = 1; day <= options.days; ++day) {
    SessionOutcome session =
        PlaySession({day, options, missions, log.Game(), store, clock, random, app, progress,
                     feedUrl, options.record.empty() ? nullptr : &recording, prefs.get()});
    store.Save();
    AddSession(report, std::move(session));
  }
  if (!clock.StoreError().empty()) log.Diagnostics().Error(clock.StoreError());
  // Read after the last Save, so that a problem in the final one counts too.
  report.save_problem = prefs->Problem();
  report.save_path = SqlitePreferenceStore::DatabasePath(options.data_dir);
  report.log_lines = log.GameLines();
  report.log_path = log.FilePath();
  report.log_problem = log.FileProblem();
  report.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("%sSummary\n%s", options.quiet ? "" : "\n", SummaryTable(report).c_str());
  // A failed report does not end the run here: the recording is still closed and `out` still
  // filled, and either failure clears the flag.
  bool reportWritten = true;
  if (!options.report.empty() && !reportFile.Write(report, error)) {
    log.Diagnostics().Error(error);
    reportWritten = false;
  }
  if (!options.record.empty() && !recording.Close()) {
    log.Diagnostics().Error(recording.Error());
    reportWritten = false;
  }
  if (out) *out = report;
  // The missions alone are not enough, as all_of holds for an empty list. If day 1 wins both its
  // missions and day 2 never reaches the game, the two entries are both won; only the session
  // check makes the result false.
  const bool everyMissionWon = std::all_of(report.missions.begin(), report.missions.end(),
                                           [](const MissionOutcome& m) { return m.won; }) &&
                               std::all_of(report.sessions.begin(), report.sessions.end(),
                                           [](const SessionReport& d) { return d.reached_game; });
  return exit_status::AfterPlay(reportWritten, report.save_problem.empty(), everyMissionWon);
}

}  // namespace police
