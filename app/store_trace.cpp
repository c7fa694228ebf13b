/*
 * Forwards to a preference store, and after each save or frame commit hashes the rows of its
 * SQLite file, writing the hash when it differs from the last one written. Save and CommitFrame
 * forward first and then call Record, which opens its own read-only connection when it has none
 * and passes it to Digest. A file that cannot be read counts as 0. If the trace file did not open,
 * Record does nothing and the store still works.
 */
#include "app/store_trace.h"

#include <sqlite3.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace police {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
}

// Each column with its length first, so no two different rows mix alike.
void MixColumn(std::uint64_t& hash, sqlite3_stmt* row, int column) {
  const unsigned char* text = sqlite3_column_text(row, column);
  // Asked after the text, so it counts the bytes of the UTF-8 form; a NULL column has no text and
  // size 0.
  const std::uint64_t size = static_cast<std::uint64_t>(sqlite3_column_bytes(row, column));
  const int type = sqlite3_column_type(row, column);
  Mix(hash, &type, sizeof type);
  Mix(hash, &size, sizeof size);
  if (text != nullptr) Mix(hash, text, size);
}

}  // namespace

std::uint64_t StoreTrace::Digest(sqlite3* db) {
  std::uint64_t hash = kFnvOffset;
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &rows,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(rows);
    // No table yet is a store with no rows.
    sqlite3_stmt* tables = nullptr;
    // A schema count of 0 returns the bare offset, as an empty prefs table does; a file holding
    // other tables but no prefs gives 0.
    const bool readable = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &tables,
                                             nullptr) == SQLITE_OK &&
                          sqlite3_step(tables) == SQLITE_ROW && sqlite3_column_int(tables, 0) == 0;
    sqlite3_finalize(tables);
    return readable ? hash : 0;
  }
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW)
    for (int column = 0; column < 3; ++column) MixColumn(hash, rows, column);
  sqlite3_finalize(rows);
  return rc == SQLITE_DONE ? hash : 0;
}

StoreTrace::StoreTrace(PreferenceStore& store, std::string databasePath,
                       const std::string& tracePath, std::string& error)
    : store_(store), database_path_(std::move(databasePath)) {
  trace_ = std::fopen(tracePath.c_str(), "w");
  if (trace_ == nullptr) {
    error = "cannot write the store trace " + tracePath + " (" + std::strerror(errno) + ")";
    return;
  }
  Record();  // the file as the play found it
}

StoreTrace::~StoreTrace() {
  if (trace_ != nullptr) std::fclose(trace_);
  sqlite3_close_v2(reader_);
}

void StoreTrace::Save() {
  store_.Save();
  Record();
}

void StoreTrace::CommitFrame() {
  store_.CommitFrame();
  Record();
}

void StoreTrace::Record() {
  if (trace_ == nullptr) return;
  // A reader of its own, as another program would read the file; kept open between frames.
  if (reader_ == nullptr && sqlite3_open_v2(database_path_.c_str(), &reader_, SQLITE_OPEN_READONLY,
                                            nullptr) != SQLITE_OK) {
    // SQLite can return a connection even when opening fails, so it is closed here; the null
    // pointer makes the next Record try again.
    sqlite3_close_v2(reader_);
    reader_ = nullptr;
  }
  const std::uint64_t digest = reader_ != nullptr ? Digest(reader_) : 0;
  // Digests A, A, B, A leave the lines A, B, A. recorded_ lets a first digest of 0 through, which
  // last_ already equals.
  if (recorded_ && digest == last_) return;
  recorded_ = true;
  last_ = digest;
  std::fprintf(trace_, "%016" PRIx64 "\n", digest);
}

}  // namespace police
