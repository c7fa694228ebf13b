// The disk fails under a running play: it fills up, the data directory turns read-only, the
// store's file is deleted. The game goes on to the end, says what was lost, and never reports
// as kept a save that is not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "engine/sqlite_preference_store.h"
#include "platform/log.h"
#include "tests/app/program_runner.h"
#include "tests/robustness/small_disk.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using testing::Has;
using testing::ProgramRun;
using testing::ReadFile;

std::string SummaryLine(const std::string& out, const std::string& label) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("  " + label)) return line;
  return {};
}

// Waits until the process sits in a write to its stdout: a play given a full pipe stops there at
// its first progress line, with its store open and no frame played yet.
bool WaitUntilBlockedOnStdout(pid_t pid) {
  const std::string file = "/proc/" + std::to_string(pid) + "/syscall";
  for (int i = 0; i < 4000; ++i) {
    if (ReadFile(file).starts_with("1 0x1 ")) return true;  // write(1, ...)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class ErrorLog : public Log {
 public:
  void Write(LogLevel level, std::string_view text) override {
    if (level == LogLevel::Error) errors.emplace_back(text);
  }
  std::vector<std::string> errors;
};

class DiskFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk.c_str(), MNT_DETACH);
    testing::RemoveTestTree(root);
  }

  std::vector<std::string> Play(const std::string& dir, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"play", "--data-dir", dir, "--missions", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // A play of the first mission on `dir` that stops before its first frame; `fault` runs
  // there, then the play goes on to its end.
  ProgramRun PlayWithFault(const std::string& dir, const std::function<void()>& fault,
                           const testing::Credentials* as = nullptr) {
    testing::FullPipe pipe;
    const pid_t pid = runner.Start(Play(dir), as, pipe.WriteEnd());
    EXPECT_TRUE(WaitUntilBlockedOnStdout(pid));
    fault();
    const std::string out = pipe.Drain();
    ProgramRun run = runner.Wait(pid);
    run.out = out;
    return run;
  }

  // A small disk of the test's own, else why it cannot be had.
  std::string MountSmallDisk() {
    std::string why = testing::MountSmallDisk(disk, "4m");
    mounted_ = why.empty();
    return why;
  }

  const fs::path root =
      fs::temp_directory_path() / ("police-disk-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string data = (root / "data").string();
  const std::string disk = (root / "disk").string();
  testing::ProgramRunner runner{root / "runs"};

 private:
  bool mounted_ = false;
};

void ExpectSaveNotKept(const ProgramRun& run, const std::string& why) {
  EXPECT_EQ(run.status, exit_status::kSaveNotKept) << run.err;
  EXPECT_TRUE(Has(run.err, why)) << run.err;
  EXPECT_TRUE(Has(SummaryLine(run.out, "save NOT KEPT"), why)) << run.out;
  EXPECT_TRUE(SummaryLine(run.out, "save kept in").empty()) << run.out;
  // The game went on: the mission was played and won.
  EXPECT_TRUE(Has(SummaryLine(run.out, "missions won"), "1 / 1")) << run.out;
}

TEST_F(DiskFaults, ADiskThatFillsUpMidPlayKeepsNoSaveAndSaysSo) {
  const std::string why = MountSmallDisk();
  std::string dir = disk + "/data";
  if (!why.empty()) {
    // Without a disk of our own, a file-size limit stands in for a full one.
    dir = data;
    ASSERT_EQ(runner.Run(Play(dir, {"--quiet"})).status, exit_status::kDone);
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 65536)
      GTEST_SKIP() << why << "; and the file-size limit cannot be set";
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);  // inherited: writes fail with EFBIG
    struct rlimit small = before;
    small.rlim_cur = 32768;  // room for the store and its WAL index, not for many frames
    ::setrlimit(RLIMIT_FSIZE, &small);
    const pid_t pid = runner.Start(Play(dir));
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, handler);
    const ProgramRun run = runner.Wait(pid);
    ExpectSaveNotKept(run, "could not save");
  } else {
    ASSERT_EQ(runner.Run(Play(dir, {"--quiet"})).status, exit_status::kDone);
    const ProgramRun run = PlayWithFault(dir, [this] { ASSERT_TRUE(testing::FillDisk(disk)); });
    ExpectSaveNotKept(run, "disk is full");
    // Nor is the log file said to hold what it could not take.
    EXPECT_TRUE(Has(run.err, "cannot write the log file")) << run.err;
    EXPECT_TRUE(Has(SummaryLine(run.out, "log file"), "game lines not written: No space left"))
        << run.out;
    EXPECT_EQ(SummaryLine(run.out, "log lines written"), "  log lines written  0") << run.out;
    fs::remove(disk + "/filler");
  }
  // With room again the store is whole and the next play keeps its save.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(SqlitePreferenceStore::DatabasePath(dir).c_str(), &db,
                            SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close_v2(db);
  const ProgramRun next = runner.Run(Play(dir, {"--quiet"}));
  EXPECT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_FALSE(SummaryLine(next.out, "save kept in").empty()) << next.out;
  if (!why.empty()) std::printf("disk full by a file-size limit (%s)\n", why.c_str());
}

TEST_F(DiskFaults, ADiskFullAtStartLeavesTheSaveWhereItIs) {
  const std::string why = MountSmallDisk();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string dir = disk + "/data";
  const std::string firstReport = (root / "first.json").string();
  ASSERT_EQ(runner.Run(Play(dir, {"--quiet", "--report", firstReport})).status, exit_status::kDone);
  const std::string store = SqlitePreferenceStore::DatabasePath(dir);
  const std::string saved = ReadFile(store);
  ASSERT_TRUE(testing::FillDisk(disk));
  const ProgramRun full = runner.Run(Play(dir, {"--quiet"}));
  ExpectSaveNotKept(full, "cannot open " + store);
  EXPECT_FALSE(Has(full.err, "moved it to")) << full.err;
  EXPECT_EQ(ReadFile(store), saved);
  fs::remove(disk + "/filler");
  // With room again the same save goes on from the first play's balance.
  const std::string nextReport = (root / "next.json").string();
  const ProgramRun next = runner.Run(Play(dir, {"--quiet", "--report", nextReport}));
  EXPECT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.err.empty()) << next.err;
  const nlohmann::json before = nlohmann::json::parse(ReadFile(firstReport));
  const nlohmann::json after = nlohmann::json::parse(ReadFile(nextReport));
  EXPECT_EQ(after["starting_cash"], before["cash"]);
  for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
    EXPECT_FALSE(Has(entry.path().filename().string(), ".new")) << entry.path();
}

TEST_F(DiskFaults, AStoreDeletedMidPlayIsSaidToBeLost) {
  ASSERT_EQ(runner.Run(Play(data, {"--quiet"})).status, exit_status::kDone);
  const std::string store = SqlitePreferenceStore::DatabasePath(data);
  const ProgramRun run = PlayWithFault(data, [&store] { fs::remove(store); });
  ExpectSaveNotKept(run, store + " was deleted while the game ran");
  // The lost file's companions went with it: the next start begins afresh, without a warning.
  const ProgramRun next = runner.Run(Play(data, {"--quiet"}));
  EXPECT_EQ(next.status, exit_status::kDone) << next.err;
  EXPECT_TRUE(next.err.empty()) << next.err;
}

TEST_F(DiskFaults, ADataDirectoryTurnedReadOnlyMidPlay) {
  const testing::Credentials nobody;
  const testing::Credentials* as = nullptr;
  if (::geteuid() == 0) {
    as = &nobody;  // root writes anywhere: play as nobody
  } else if (::access("/", W_OK) == 0) {
    GTEST_SKIP() << "this user can write everywhere and cannot drop that right";
  }
  fs::permissions(root, fs::perms::all);
  const ProgramRun first = runner.Run(Play(data, {"--quiet"}), as);
  if (first.status == testing::kCouldNotStart) GTEST_SKIP() << "could not start as nobody";
  ASSERT_EQ(first.status, exit_status::kDone) << first.err;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms search = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  auto setAll = [this](fs::perms directories, fs::perms files) {
    for (const auto& entry : fs::recursive_directory_iterator(data))
      fs::permissions(entry.path(), entry.is_directory() ? directories : files);
    fs::permissions(data, directories);
  };
  const ProgramRun run = PlayWithFault(
      data, [&] { setAll(readOnly | search, readOnly); }, as);
  setAll(fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The store's files were open already and still take its commits: the save is kept, and
  // holds what the summary says. The device clock, rewritten through a new file, is not kept.
  EXPECT_EQ(run.status, exit_status::kDone) << run.err;
  EXPECT_TRUE(Has(run.err, "cannot keep the device clock in " + data + "/prefs/play-clock"))
      << run.err;
  const std::string balance = SummaryLine(run.out, "cash earned");
  ASSERT_FALSE(balance.empty()) << run.out;
  ASSERT_FALSE(SummaryLine(run.out, "save kept in").empty()) << run.out;
  ErrorLog log;
  const auto kept = SqlitePreferenceStore::Open(data, log);
  EXPECT_TRUE(log.errors.empty());
  EXPECT_TRUE(Has(balance, "(balance " + std::to_string(kept->GetInt("Cash")) + ")")) << balance;
}

// The ways a store's file can go from under it; the values stay readable, the loss is said
// once, and whatever took the file's place is left alone.
TEST_F(DiskFaults, AStoreWhoseFileGoesIsLostAndSaysSoOnce) {
  const struct {
    const char* name;
    std::function<void(const fs::path& file)> fault;
    const char* said;
  } cases[] = {
      {"file deleted", [](const fs::path& file) { fs::remove(file); }, "was deleted"},
      {"file and its companions deleted",
       [](const fs::path& file) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
       },
       "was deleted"},
      {"folder deleted", [](const fs::path& file) { fs::remove_all(file.parent_path()); },
       "was deleted"},
      {"replaced",
       [](const fs::path& file) {
         fs::remove(file);
         std::ofstream(file) << "another file";
       },
       "was replaced by another file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    const fs::path file = SqlitePreferenceStore::DatabasePath(data);
    ErrorLog log;
    {
      auto store = SqlitePreferenceStore::Open(data, log);
      store->SetInt("Cash", 100);
      store->CommitFrame();
      ASSERT_TRUE(store->Problem().empty()) << store->Problem();
      c.fault(file);
      store->SetInt("Cash", 200);
      store->CommitFrame();
      EXPECT_TRUE(Has(store->Problem(), c.said)) << store->Problem();
      store->SetInt("Cash", 300);
      store->CommitFrame();
      store->Save();
      EXPECT_EQ(store->GetInt("Cash"), 300);
      EXPECT_FALSE(store->Problem().empty());
      EXPECT_FALSE(store->IsPersistent());
    }
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(Has(log.errors[0], file.string() + " " + c.said)) << log.errors[0];
    if (std::string(c.said) == "was deleted") {
      // Nothing of the lost file is left to be mistaken for a save.
      for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix;
    } else {
      EXPECT_EQ(ReadFile(file), "another file");
    }
  }
}

}  // namespace
}  // namespace police
