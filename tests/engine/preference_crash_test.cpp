// Kills a writing process at random moments and checks what the next start finds: every frame
// reported as committed is there, no frame is there in part, and the file passes its integrity
// check. Seeded: POLICE_CRASH_SEED replays a run; otherwise the seed comes from the clock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/sqlite_preference_store.h"
#include "platform/log.h"

namespace police {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr int kFillerKeys = 40;  // spreads a frame over several pages
constexpr int kMaxKillDelayUs = 6000;
constexpr int kOpened = 0;  // the first report: the store is open, frames start now

class ErrorLog : public Log {
 public:
  void Write(LogLevel level, std::string_view text) override {
    if (level == LogLevel::Error) errors.emplace_back(text);
  }
  std::vector<std::string> errors;
};

std::uint64_t CrashSeed() {
  if (const char* text = std::getenv("POLICE_CRASH_SEED")) return std::strtoull(text, nullptr, 10);
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

std::string Filler(int i) { return "filler" + std::to_string(i); }
std::string FrameText(int frame) { return "frame " + std::to_string(frame); }

// The child: writes frame after frame and reports each committed one. Never returns.
[[noreturn]] void WriteFramesUntilKilled(const std::string& dir, int reportFd) {
  {
    ErrorLog log;
    auto store = SqlitePreferenceStore::Open(dir, log);
    int frame = store->GetInt("frame");
    const int opened = kOpened;
    if (write(reportFd, &opened, sizeof opened) != static_cast<ssize_t>(sizeof opened)) _exit(1);
    // Bounded in case the parent dies first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      ++frame;
      store->SetInt("frame", frame);
      for (int i = 0; i < kFillerKeys; ++i) store->SetInt(Filler(i), frame);
      store->SetString("frame_text", FrameText(frame));
      store->SetInt("frame_copy", frame);
      store->CommitFrame();
      if (store->PendingKeys() != 0) continue;  // not committed: nothing to report
      if (write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) break;
    }
  }
  _exit(0);
}

std::string IntegrityVerdict(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  sqlite3_close_v2(db);
  return verdict;
}

TEST(PreferenceCrashTest, AKilledWriterLosesAtMostTheFrameInFlight) {
  const std::uint64_t seed = CrashSeed();
  std::printf("preference crash test seed %llu (set POLICE_CRASH_SEED to replay)\n",
              static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(seed));
  ASSERT_EQ(ThreadCount(), 1) << "fork needs a process without other threads";

  std::string dir = (fs::path(::testing::TempDir()) / "prefs-crash-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  const std::string path = SqlitePreferenceStore::DatabasePath(dir);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> killDelayUs(0, kMaxKillDelayUs);

  int known = 0;  // the frame found at the last check
  int killsBeforeFirstCommit = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round) + ", seed " + std::to_string(seed));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      WriteFramesUntilKilled(dir, pipeFds[1]);
    }
    close(pipeFds[1]);
    struct KillOnFailure {  // a failed assertion must not leave the writer running
      pid_t pid;
      ~KillOnFailure() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } guard{child};
    // Mostly timed from the opened store, so that most kills land among frames whatever the
    // start-up costs (it is slow under the sanitizers); some from the fork, to hit the opening.
    int reported = -1;
    const bool fromFork = rng() % 4 == 0;
    if (!fromFork) {
      pollfd opened{pipeFds[0], POLLIN, 0};
      int first = -1;
      ASSERT_EQ(poll(&opened, 1, 10000), 1) << "the writer did not open the store";
      ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
      ASSERT_EQ(first, kOpened);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    guard.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended early";

    int frame = 0;
    while (read(pipeFds[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) {
      reported = std::max(reported, frame);
    }
    close(pipeFds[0]);
    if (reported <= kOpened) ++killsBeforeFirstCommit;

    // A kill before the writer created the file leaves none.
    if (fs::exists(path)) {
      ASSERT_EQ(IntegrityVerdict(path), "ok");
    }
    ErrorLog log;
    auto store = SqlitePreferenceStore::Open(dir, log);
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
    const int stored = store->GetInt("frame");
    // Committed and reported, or committed and killed before the report: one frame at most.
    const int committedAtLeast = std::max(known, reported);
    ASSERT_GE(stored, committedAtLeast);
    ASSERT_LE(stored, (reported > kOpened ? reported : known) + 1);
    ASSERT_EQ(store->GetInt("frame_copy"), stored);
    for (int i = 0; i < kFillerKeys; ++i) ASSERT_EQ(store->GetInt(Filler(i)), stored) << i;
    ASSERT_EQ(store->GetString("frame_text"), stored > 0 ? FrameText(stored) : "");
    known = stored;
  }
  std::printf("preference crash test: %d kills, %d frames committed, %d kills before a commit\n",
              kKills, known, killsBeforeFirstCommit);
}

}  // namespace
}  // namespace police
