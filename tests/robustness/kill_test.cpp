// Whole plays of the program killed with SIGKILL at random moments. A play is deterministic, so
// the trace of an uninterrupted play of the same seed lists every state the store's file may be
// left in; after each kill the file must pass its integrity check and be one of them: no mission
// paid in part, no chest or purchase half kept. Seeded: POLICE_KILL_SEED replays a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/device_clock.h"
#include "app/exit_status.h"
#include "app/store_trace.h"
#include "engine/recording_log.h"
#include "engine/sqlite_preference_store.h"
#include "tests/app/program_runner.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 1000;
constexpr int kWorkers = 2;
// Every so many kills the killed save is played on, as the player's next start would.
constexpr int kContinueEvery = 25;

// Two short sessions on a save with 4,900 cash: start-up, privacy popup, garage, a mission, menu;
// the next day the chest, the purchase of the first vehicle for sale (5,000) and the mission again.
const std::vector<std::string> kPlay{"play", "--seed", "7", "--missions", "0", "--days", "2"};

std::uint64_t KillSeed() {
  if (const char* text = std::getenv("POLICE_KILL_SEED")) return std::strtoull(text, nullptr, 10);
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

constexpr int kSeedCash = 4900;

// A data directory holding a copy of the seed save.
std::string SeededDirectory(const fs::path& seed, const fs::path& data) {
  fs::create_directories(data);
  fs::copy(seed / "prefs", data / "prefs", fs::copy_options::recursive);
  return data.string();
}

std::vector<std::string> PlayIn(const std::string& data, std::vector<std::string> more = {}) {
  std::vector<std::string> args = kPlay;
  args.insert(args.end(), {"--data-dir", data});
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::string text = "(failed)";
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    text = value ? reinterpret_cast<const char*>(value) : "";
  }
  sqlite3_finalize(statement);
  return text;
}

// What a kill left: "" when the file is whole and one of the traced states (its index in
// `state`), else what is wrong.
std::string CheckKilledStore(const std::string& data, const std::map<std::uint64_t, int>& states,
                             int& state) {
  const std::string path = SqlitePreferenceStore::DatabasePath(data);
  state = -1;
  if (!fs::exists(path)) return "the seeded store is gone";
  {
    sqlite3* db = nullptr;
    // Read-write, as the next start opens it, so that SQLite recovers the WAL the kill left.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return "the store cannot be opened";
    }
    const std::string integrity = Pragma(db, "PRAGMA integrity_check");
    const std::uint64_t digest = StoreTrace::Digest(db);
    sqlite3_close_v2(db);
    if (integrity != "ok") return "integrity check: " + integrity;
    const auto found = states.find(digest);
    if (found == states.end()) return "the store holds a state no uninterrupted frame left";
    state = found->second;
  }
  // The device clock of plays is the program's own file: whole, or not there yet.
  const std::string clockPath = DeviceClock::Path(data);
  if (fs::exists(clockPath)) {
    std::ifstream in(clockPath);
    std::string text;
    std::getline(in, text);
    long long ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error != std::errc() || end != text.data() + text.size() || ticks <= 0)
      return "the device clock file holds \"" + text + "\"";
  }
  return {};
}

TEST(KillAtScale, EveryKilledPlayLeavesAWholeStoreOfSomeUninterruptedFrame) {
#ifndef POLICE_KILL_AT_SCALE
  GTEST_SKIP() << "runs in release builds without sanitizers only (a thousand whole plays)";
#endif
  const fs::path root = fs::temp_directory_path() / ("police-kill-" + std::to_string(::getpid()));
  fs::remove_all(root);
  testing::ProgramRunner reference(root / "reference-runs");
  const fs::path seedSave = root / "seed";
  {
    RecordingLog log;
    auto store = SqlitePreferenceStore::Open(seedSave.string(), log);
    store->SetInt("Cash", kSeedCash);
    store->Save();
  }

  // The oracle: every state of the store in an uninterrupted play, in order.
  const std::string traceFile = (root / "trace").string();
  const testing::ProgramRun traced = reference.Run(
      PlayIn(SeededDirectory(seedSave, root / "traced"), {"--trace-store", traceFile}));
  ASSERT_EQ(traced.status, exit_status::kDone) << traced.err;
  ASSERT_TRUE(testing::Has(traced.out, "vehicles bought    1")) << traced.out;
  std::map<std::uint64_t, int> states;
  std::vector<std::string> order;
  {
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) {
      states.emplace(std::strtoull(line.c_str(), nullptr, 16), static_cast<int>(order.size()));
      order.push_back(line);
    }
  }
  ASSERT_GT(order.size(), 10u) << "the trace lists too few states to tell kills apart";
  ASSERT_EQ(states.count(0), 0u) << "the traced play found its store unreadable once";
  const int finalState = states.at(std::strtoull(order.back().c_str(), nullptr, 16));

  // How long an untraced play runs while as many run at once as the killers start: kills fall
  // anywhere in it. The median of a few such plays, so a busy moment of the machine (or a quiet
  // one) does not put most kills after the end or before the store opens.
  std::vector<std::chrono::microseconds> timedPlays;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::thread> timers;
    std::mutex timedMutex;
    for (int id = 0; id < kWorkers; ++id)
      timers.emplace_back([&, id] {
        testing::ProgramRunner timedRunner(root / ("timed-runs-" + std::to_string(id)));
        const std::string name = "timed-" + std::to_string(round) + "-" + std::to_string(id);
        const auto start = Clock::now();
        const bool done = timedRunner.Run(PlayIn(SeededDirectory(seedSave, root / name))).status ==
                          exit_status::kDone;
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        std::lock_guard<std::mutex> hold(timedMutex);
        if (done) timedPlays.push_back(took);
      });
    for (std::thread& t : timers) t.join();
  }
  ASSERT_EQ(timedPlays.size(), static_cast<std::size_t>(3 * kWorkers)) << "a timed play failed";
  std::nth_element(timedPlays.begin(), timedPlays.begin() + timedPlays.size() / 2,
                   timedPlays.end());
  const std::chrono::microseconds playTime = timedPlays[timedPlays.size() / 2];

  const std::uint64_t seed = KillSeed();
  std::mutex mutex;
  std::vector<std::string> failures;
  std::map<int, int> killsPerState;
  std::atomic<int> next{0};
  std::atomic<int> finished{0};
  std::atomic<int> continued{0};
  auto worker = [&](int id) {
    testing::ProgramRunner runner(root / ("runs-" + std::to_string(id)));
    std::mt19937_64 random(seed + static_cast<std::uint64_t>(id));
    std::uniform_int_distribution<long> delay(0, playTime.count());
    // Every other kill falls in the play's first quarter, where the start-up's states each last a
    // frame or two and a kill anywhere in the play would seldom meet them.
    std::uniform_int_distribution<long> early(0, playTime.count() / 4);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int kill; (kill = next++) < kKills;) {
      const std::string data = SeededDirectory(seedSave, root / ("data-" + std::to_string(kill)));
      const long waited = kill % 2 == 0 ? early(random) : delay(random);
      const pid_t pid = runner.Start(PlayIn(data), nullptr, devNull);
      std::this_thread::sleep_for(std::chrono::microseconds(waited));
      ::kill(pid, SIGKILL);
      const testing::ProgramRun run = runner.Wait(pid);
      if (run.status == exit_status::kDone) ++finished;
      int state = -1;
      std::string problem =
          run.status == exit_status::kDone || run.status == 128 + SIGKILL
              ? CheckKilledStore(data, states, state)
              : "the play ended with status " + std::to_string(run.status) + ": " + run.err;
      if (problem.empty() && kill % kContinueEvery == 0) {
        // The next start plays on from whatever the kill left, without moving the save aside.
        const testing::ProgramRun next = runner.Run(PlayIn(data));
        ++continued;
        if (next.status != exit_status::kDone || !next.err.empty())
          problem = "the next play on the killed save ended with status " +
                    std::to_string(next.status) + ": " + next.err;
      }
      std::lock_guard<std::mutex> hold(mutex);
      ++killsPerState[state];
      if (problem.empty()) {
        fs::remove_all(data);
      } else {
        failures.push_back("kill " + std::to_string(kill) + " after " + std::to_string(waited) +
                           " us (seed " + std::to_string(seed) + "): " + problem + " [kept in " +
                           data + "]");
      }
    }
    ::close(devNull);
  };
  std::vector<std::thread> workers;
  for (int id = 0; id < kWorkers; ++id) workers.emplace_back(worker, id);
  for (std::thread& t : workers) t.join();

  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  // The kills must fall inside plays, not only before the store opens or after the play ends.
  int midPlay = 0;
  for (const auto& [state, kills] : killsPerState)
    if (state > 0 && state < finalState) midPlay += kills;
  std::ostringstream spread;
  for (const auto& [state, kills] : killsPerState) spread << " " << state << ":" << kills;
  EXPECT_GE(midPlay, kKills / 3) << "kills per traced state:" << spread.str();
  // A quarter: most states last a frame, and on a machine of two cores the start-up's few frames
  // take a smaller share of the play than on a larger one.
  EXPECT_GE(killsPerState.size(), order.size() / 4) << "kills per traced state:" << spread.str();
  std::printf(
      "%d kills (seed %llu, play %ld us): %d mid-play, %d after the end, %d played on; "
      "kills per state:%s\n",
      kKills, static_cast<unsigned long long>(seed), static_cast<long>(playTime.count()), midPlay,
      finished.load(), continued.load(), spread.str().c_str());
  if (failures.empty()) fs::remove_all(root);
}

}  // namespace
}  // namespace police
