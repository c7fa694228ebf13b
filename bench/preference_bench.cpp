// The preference store against what it is built on: a read against a plain
// std::unordered_map<std::string, int> find on the same keys, and a frame commit of K writes
// against a raw SQLite transaction of the same K upserts on the same kind of file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_report.h"
#include "engine/sqlite_preference_store.h"
#include "platform/log.h"

namespace police {
namespace {

namespace fs = std::filesystem;

constexpr int kReadKeys = 1000;

class NullLog : public Log {
 public:
  void Write(LogLevel, std::string_view) override {}
};

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so path_ itself ends up holding the real
    // directory name.
    path_ = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(path_.data()) == nullptr) path_.clear();
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> MakeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("mission_" + std::to_string(i) + "_best_time");
  return keys;
}

// The same shuffled visiting order for the candidate and the reference.
std::vector<int> VisitOrder(int count) {
  // Holds each index from 0 to count - 1 exactly once. The fixed seed gives BM_PrefRead and
  // BM_MapFind the same sequence, so neither gains from a kinder access pattern.
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  return order;
}

void BM_PrefRead(benchmark::State& state) {
  TempDir dir;
  NullLog log;
  // Declared after dir and log, so it is destroyed before them and the folder is removed only once
  // the store is gone.
  auto store = SqlitePreferenceStore::Open(dir.path(), log);
  const std::vector<std::string> keys = MakeKeys(kReadKeys);
  for (int i = 0; i < kReadKeys; ++i) store->SetInt(keys[i], i);
  // Commits the setup writes before timing, so the loop measures reads alone.
  store->CommitFrame();
  const PreferenceStore& prefs = *store;  // game code reads through the interface
  const std::vector<int> order = VisitOrder(kReadKeys);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.GetInt(keys[order[next]], -1));
    // Wraps by comparison, which spares a division in each timed iteration; the map loop pays the
    // same.
    if (++next == order.size()) next = 0;
  }
}

void BM_MapFind(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(kReadKeys);
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kReadKeys; ++i) map.emplace(keys[i], i);
  const std::vector<int> order = VisitOrder(kReadKeys);
  std::size_t next = 0;
  for (auto _ : state) {
    auto it = map.find(keys[order[next]]);
    // Falls back to -1 like the store read. The stored values run from 0 to 999, so -1 would mean
    // a missing key.
    benchmark::DoNotOptimize(it != map.end() ? it->second : -1);
    if (++next == order.size()) next = 0;
  }
}

void BM_FrameCommit(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  TempDir dir;
  NullLog log;
  auto store = SqlitePreferenceStore::Open(dir.path(), log);
  const std::vector<std::string> keys = MakeKeys(writes);
  for (const std::string& key : keys) store->SetInt(key, 0);
  // The rows exist before timing starts, so the timed commits update them instead of inserting
  // them.
  store->CommitFrame();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Each value differs from the frame before: key 5 gets 6 in frame 1 and 7 in frame 2. No write
    // repeats the value already stored.
    for (int i = 0; i < writes; ++i) store->SetInt(keys[i], frame + i);
    store->CommitFrame();
  }
  if (store->PendingKeys() != 0) state.SkipWithError("a commit failed");
}

void BM_RawSqliteTransaction(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  TempDir dir;
  // Must outlive the statements below, which bind pointers into these strings.
  const std::vector<std::string> keys = MakeKeys(writes);
  {
    // The store creates the file, so the reference runs on the very same format.
    NullLog log;
    auto store = SqlitePreferenceStore::Open(dir.path(), log);
    for (const std::string& key : keys) store->SetInt(key, 0);
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(SqlitePreferenceStore::DatabasePath(dir.path()).c_str(), &db,
                  SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // This setting belongs to the connection and is not stored in the file, so it has to be made
  // here. In WAL mode, NORMAL leaves syncing to checkpoints instead of doing it at each commit.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  // The statements are prepared once and reused, so parsing SQL stays out of the timing. IMMEDIATE
  // takes the write lock at the start, not at the first upsert.
  sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
  sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
  // Uses the store's own SQL text, so both sides run the same upsert.
  sqlite3_prepare_v3(db, SqlitePreferenceStore::kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert,
                     nullptr);
  int frame = 0;
  bool failed = false;
  for (auto _ : state) {
    ++frame;
    // Failures are gathered with |= and reported after the loop, so one failed step is remembered
    // even if later ones succeed.
    failed |= sqlite3_step(begin) != SQLITE_DONE;
    sqlite3_reset(begin);
    for (int i = 0; i < writes; ++i) {
      // SQLITE_STATIC tells SQLite not to copy the text, which holds because keys is neither
      // changed nor freed while the statement is in use.
      sqlite3_bind_text(upsert, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, static_cast<int>(PreferenceType::Integer));
      sqlite3_bind_int(upsert, 3, frame + i);
      failed |= sqlite3_step(upsert) != SQLITE_DONE;
      // A statement that has been stepped must be reset before new values can be bound, so this
      // comes before the next key.
      sqlite3_reset(upsert);
    }
    failed |= sqlite3_step(commit) != SQLITE_DONE;
    sqlite3_reset(commit);
  }
  // Statements are finalized before the close; otherwise sqlite3_close_v2 would keep the
  // connection alive until the last of them went.
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
  if (failed) state.SkipWithError("a statement failed");
}

BENCHMARK(BM_PrefRead);
BENCHMARK(BM_MapFind);
// The argument becomes part of the name, BM_FrameCommit/100, which main uses to pair it with its
// reference. Both commit 100 writes per iteration.
BENCHMARK(BM_FrameCommit)->Arg(100);
BENCHMARK(BM_RawSqliteTransaction)->Arg(100);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv,
      {{"pref_read_vs_map", "BM_PrefRead", "BM_MapFind", 2.0},
       {"frame_commit_vs_sqlite", "BM_FrameCommit/100", "BM_RawSqliteTransaction/100", 1.2}});
}
