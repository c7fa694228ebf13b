#include "engine/sqlite_preference_store.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace police {
namespace {

namespace fs = std::filesystem;

// Long enough to ride over a short write by another connection, short enough not to stall a
// frame for long; a commit that still finds the file busy is retried next frame.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kMemoryOnly = "preferences are kept in memory only, until the game quits";

constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// The files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Faults of the moment or of the disk, not of the file: a full disk at start-up must not move a
// sound save aside.
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Runs a statement that returns at most one interesting text row (pragmas); rc and text out.
int QueryText(sqlite3* db, const char* sql, std::string& text) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    text = value ? reinterpret_cast<const char*>(value) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    text.clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc;
}

// Renames the file and its companions to the first free "<path>.corrupt-<N>" name.
bool MoveAside(const std::string& path, std::string& moved, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    std::string target = fmt::format("{}.corrupt-{}", path, n);
    bool taken = Exists(target);
    for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(target + suffix);
    if (taken) continue;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
      error = fmt::format("renaming it to {} failed: {}", target, ec.message());
      return false;
    }
    moved = target;
    // A leftover journal of the old file would be replayed into the fresh one: it must move too.
    for (const char* suffix : kCompanionSuffixes) {
      if (!Exists(path + suffix)) continue;
      fs::rename(path + suffix, target + suffix, ec);
      if (ec) {
        error = fmt::format("moved it to {} but renaming its {} file failed: {}", target, suffix,
                            ec.message());
        return false;
      }
    }
    return true;
  }
  error = "no free name to move it to";
  return false;
}

}  // namespace

std::string SqlitePreferenceStore::DatabasePath(const std::string& dataDirectory) {
  return (fs::path(dataDirectory) / "prefs" / "preferences.db").string();
}

SqlitePreferenceStore::AttachFailure SqlitePreferenceStore::NewerFormat(int format) {
  return AttachFailure{fmt::format("it is of a newer format ({}) than this build knows ({}); it "
                                   "is left as it is",
                                   format, kFormatVersion),
                       true};
}

int SqlitePreferenceStore::HeaderFormat(const std::string& path) {
  // The user version is the big-endian 32-bit number at offset 60 of the header.
  unsigned char header[64] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  const std::uint32_t format = std::uint32_t{header[60]} << 24 | std::uint32_t{header[61]} << 16 |
                               std::uint32_t{header[62]} << 8 | header[63];
  return static_cast<int>(format);
}

bool SqlitePreferenceStore::HasDatabaseHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char header[sizeof kMagic] = {};
  in.read(header, sizeof header);
  // An empty file is an empty database to SQLite.
  if (in.gcount() == 0 && in.eof()) return true;
  return in.gcount() == sizeof header && std::equal(header, header + sizeof header, kMagic);
}

std::optional<SqlitePreferenceStore::Value> SqlitePreferenceStore::DecodeValue(sqlite3_stmt* row,
                                                                               int typeColumn,
                                                                               int valueColumn) {
  // Built in place: g++ 12 with sanitizers warns falsely about moving a fresh variant.
  std::optional<Value> result;
  if (sqlite3_column_type(row, typeColumn) != SQLITE_INTEGER) return result;
  const sqlite3_int64 type = sqlite3_column_int64(row, typeColumn);
  const int storage = sqlite3_column_type(row, valueColumn);
  switch (type) {
    case static_cast<int>(PreferenceType::Integer): {
      const sqlite3_int64 v = sqlite3_column_int64(row, valueColumn);
      if (storage == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
          v <= std::numeric_limits<int>::max()) {
        result.emplace(std::in_place_index<0>, static_cast<int>(v));
      }
      break;
    }
    case static_cast<int>(PreferenceType::Float):
      if (storage == SQLITE_NULL) {
        // SQLite stores a NaN as NULL.
        result.emplace(std::in_place_index<1>, std::numeric_limits<float>::quiet_NaN());
      } else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
        result.emplace(std::in_place_index<1>,
                       static_cast<float>(sqlite3_column_double(row, valueColumn)));
      }
      break;
    case static_cast<int>(PreferenceType::String):
      if (storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, valueColumn));
        result.emplace(std::in_place_index<2>, text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(row, valueColumn)));
      }
      break;
    default:
      break;
  }
  return result;
}

int SqlitePreferenceStore::BindValue(sqlite3_stmt* statement, int typeIndex, int valueIndex,
                                     const Value& value) {
  int rc = sqlite3_bind_int(statement, typeIndex, static_cast<int>(value.index()));
  if (rc != SQLITE_OK) return rc;
  switch (value.index()) {
    case 0:
      return sqlite3_bind_int(statement, valueIndex, std::get<0>(value));
    case 1:
      return sqlite3_bind_double(statement, valueIndex, std::get<1>(value));
    default: {
      const std::string& text = std::get<2>(value);
      return sqlite3_bind_text64(statement, valueIndex, text.data(), text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    }
  }
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::MemoryOnly(Log& log,
                                                                         std::string why) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(log));
  store->problem_ = std::move(why);
  log.Error(fmt::format("Preference store: {}; {}", store->problem_, kMemoryOnly));
  return store;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& dataDirectory,
                                                                   Log& log) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(log));
  const std::string path = DatabasePath(dataDirectory);

  auto memoryOnly = [&log](std::string why) { return MemoryOnly(log, std::move(why)); };

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  fs::create_directories(folder, ec);
  if (ec) {
    return memoryOnly(
        fmt::format("cannot create the folder {} ({})", folder.string(), ec.message()));
  }

  std::optional<AttachFailure> failure = store->Attach(path);
  if (!failure) return store;
  if (failure->leave_alone || !Exists(path))
    return memoryOnly(fmt::format("cannot open {} ({})", path, failure->reason));

  std::string moved;
  std::string moveError;
  if (!MoveAside(path, moved, moveError)) {
    return memoryOnly(
        fmt::format("{} is unreadable ({}) and {}", path, failure->reason, moveError));
  }
  log.Error(fmt::format(
      "Preference store: {} is unreadable ({}); moved it to {} and started from defaults", path,
      failure->reason, moved));

  failure = store->Attach(path);
  if (failure)
    return memoryOnly(fmt::format("cannot create a fresh {} ({})", path, failure->reason));
  return store;
}

std::optional<SqlitePreferenceStore::AttachFailure> SqlitePreferenceStore::Attach(
    const std::string& path) {
  if (Exists(path)) {
    // Caught before SQLite opens it, so that it touches none of the file's companions.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return AttachFailure{"it is not a regular file", false};
    if (!HasDatabaseHeader(path)) return AttachFailure{"it is not a database file", false};
    // Caught before SQLite opens it, which would leave a -wal and a -shm file beside it.
    if (const int format = HeaderFormat(path); format > kFormatVersion) return NewerFormat(format);
  }
  auto fail = [this](int rc, std::string reason) {
    if (reason.empty()) reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Detach();
    return AttachFailure{std::move(reason), IsTransient(rc)};
  };

  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, {});
  // Until the file has passed every check, closing it must not checkpoint its WAL into it, nor
  // delete that WAL: a file that fails is moved aside as it was.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  // The checks come before anything that writes: switching to WAL rewrites the header.
  std::string text;
  rc = QueryText(db_, "PRAGMA integrity_check", text);
  if (rc != SQLITE_OK) return fail(rc, {});
  if (text != "ok") {
    // The report can run over lines; the log line stays one line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > 200) text.resize(200);
    return fail(SQLITE_CORRUPT, "integrity check failed: " + text);
  }
  rc = QueryText(db_, "PRAGMA user_version", text);
  if (rc != SQLITE_OK) return fail(rc, {});
  // Seen here only when the newer format sits in the WAL, not yet in the file's header.
  const int format = std::atoi(text.c_str());
  if (format > kFormatVersion) {
    Detach();
    return NewerFormat(format);
  }
  rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                 text);
  if (rc != SQLITE_OK) return fail(rc, {});
  const bool hasTable = text == "1";
  if (!hasTable) {
    rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema", text);
    if (rc != SQLITE_OK) return fail(rc, {});
    // Some other program's database: not ours to add a table to.
    if (text != "0") return fail(SQLITE_FORMAT, "it is a database without a preference table");
  }
  rc = QueryText(db_, kCountTriggersSql, text);
  if (rc != SQLITE_OK) return fail(rc, {});
  if (text != "0")
    return fail(SQLITE_FORMAT, "it holds triggers, which a preference store has none of");

  const struct {
    const char* sql;
    sqlite3_stmt** statement;
  } statements[] = {{"BEGIN IMMEDIATE", &begin_},
                    {"COMMIT", &commit_},
                    {"ROLLBACK", &rollback_},
                    {kUpsertSql, &upsert_},
                    {kDeleteSql, &delete_}};
  auto prepare = [&]() {
    for (const auto& s : statements) {
      const int prepared =
          sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
      if (prepared != SQLITE_OK) return prepared;
    }
    return SQLITE_OK;
  };
  // A table of another shape fails to prepare.
  if (hasTable && (rc = prepare()) != SQLITE_OK) return fail(rc, {});

  rc = QueryText(db_, "PRAGMA journal_mode=WAL", text);
  if (rc != SQLITE_OK) return fail(rc, {});
  const std::string journalMode = text;
  rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, {});
  if (format < kFormatVersion) {
    // One transaction: the file is either at its old format or wholly at the current one.
    // Each format's changes to the one before it go here, in order.
    std::string upgrade = "BEGIN IMMEDIATE;";
    if (!hasTable) upgrade += std::string(kCreateTableSql) + ";";
    upgrade += fmt::format("PRAGMA user_version = {}; COMMIT;", kFormatVersion);
    rc = sqlite3_exec(db_, upgrade.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const std::string reason = sqlite3_errmsg(db_);
      if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(rc, "upgrading its format failed: " + reason);
    }
  }
  if (!hasTable && (rc = prepare()) != SQLITE_OK) return fail(rc, {});

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, kSelectAllSql, -1, &select, nullptr);
  if (rc != SQLITE_OK) return fail(rc, {});
  int unreadable = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::optional<Value> value = DecodeValue(select, 1, 2);
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!value || key == nullptr) {
      ++unreadable;
      continue;
    }
    values_.insert_or_assign(std::string(key, sqlite3_column_bytes(select, 0)),
                             Entry{std::move(*value)});
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, {});
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  struct stat file {};
  if (::stat(path.c_str(), &file) != 0)
    return fail(SQLITE_CANTOPEN, "it vanished as it was opened");
  path_ = path;
  file_device_ = file.st_dev;
  file_inode_ = file.st_ino;
  if (journalMode != "wal") {
    log_.Error(fmt::format(
        "Preference store: {} cannot use write-ahead logging (journal mode {}); frames still "
        "commit whole",
        path, journalMode));
  }
  if (unreadable > 0) {
    log_.Error(fmt::format(
        "Preference store: ignored {} unreadable rows in {}; those keys read as defaults",
        unreadable, path));
  }
  return std::nullopt;
}

void SqlitePreferenceStore::Detach() {
  CloseFile(false);
  values_.clear();
  dirty_.clear();
}

void SqlitePreferenceStore::CloseFile(bool leaveCompanions) {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  // Without the closing checkpoint SQLite also leaves the -wal and -shm files where they are.
  if (db_ != nullptr && leaveCompanions)
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferenceStore::CheckFileStillThere() {
  struct stat now {};
  const bool exists = ::stat(path_.c_str(), &now) == 0;
  if (exists && now.st_dev == file_device_ && now.st_ino == file_inode_) return;
  problem_ = fmt::format("{} was {} while the game ran; the save is lost", path_,
                         exists ? "replaced by another file" : "deleted");
  log_.Error(fmt::format("Preference store: {}; {}", problem_, kMemoryOnly));
  CloseFile(exists);
  // With no database at the path its companions are the lost file's, and a fresh store must not
  // replay that WAL; a file that took the path keeps its own.
  if (!exists) {
    std::error_code ec;
    for (const char* suffix : kCompanionSuffixes) fs::remove(path_ + suffix, ec);
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  Commit(false);
  Detach();
}

const SqlitePreferenceStore::Entry* SqlitePreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.present) return nullptr;
  return &it->second;
}

SqlitePreferenceStore::Entry& SqlitePreferenceStore::Touch(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  Entry& entry = it->second;
  if (!entry.dirty) {
    entry.dirty = true;
    dirty_.push_back(&*it);
  }
  entry.present = true;
  return entry;
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Entry* entry = Find(key);
  if (entry == nullptr) return defaultValue;
  const int* value = std::get_if<int>(&entry->value);
  return value ? *value : defaultValue;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* entry = Find(key);
  if (entry == nullptr) return defaultValue;
  const float* value = std::get_if<float>(&entry->value);
  return value ? *value : defaultValue;
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  const Entry* entry = Find(key);
  const std::string* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
  return value ? *value : std::string(defaultValue);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  Touch(key).value.emplace<int>(value);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  Touch(key).value.emplace<float>(value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  Entry& entry = Touch(key);
  if (std::string* text = std::get_if<std::string>(&entry.value)) {
    text->assign(value);  // keeps the buffer of a string rewritten every frame
  } else {
    entry.value.emplace<std::string>(value);
  }
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::pair<std::string, SqlitePreferenceStore::Value>> SqlitePreferenceStore::Values()
    const {
  std::vector<std::pair<std::string, Value>> out;
  for (const auto& [key, entry] : values_)
    if (entry.present) out.emplace_back(key, entry.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.present) return;
  Touch(key).present = false;
}

void SqlitePreferenceStore::CommitFrame() { Commit(false); }

void SqlitePreferenceStore::Save() {
  if (db_ != nullptr) CheckFileStillThere();
  if (db_ == nullptr || !dirty_.empty()) {
    Commit(true);
    return;
  }
  if (!unsynced_) return;
  // Nothing left to commit, but earlier frames sit unsynced in the WAL. A checkpoint syncs the
  // WAL before it copies anything, then the database once it is complete.
  int walFrames = 0;
  int copiedFrames = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &walFrames, &copiedFrames);
  if (rc == SQLITE_OK) {
    unsynced_ = false;
  } else {
    log_.Error(fmt::format("Preference store: could not sync to disk ({})", sqlite3_errmsg(db_)));
  }
}

bool SqlitePreferenceStore::Commit(bool sync) {
  if (dirty_.empty()) return true;
  if (db_ != nullptr) CheckFileStillThere();
  if (db_ == nullptr) {
    ClearDirty();
    return true;
  }
  // In WAL mode synchronous=FULL fsyncs the WAL at commit: this frame and all before it.
  const bool synced =
      sync && sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;

  auto run = [](sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  int rc = run(begin_);
  for (std::size_t i = 0; rc == SQLITE_OK && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i]->first;
    const Entry& entry = dirty_[i]->second;
    sqlite3_stmt* statement = entry.present ? upsert_ : delete_;
    rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK && entry.present) rc = BindValue(statement, 2, 3, entry.value);
    if (rc == SQLITE_OK) rc = run(statement);
  }
  if (rc == SQLITE_OK) rc = run(commit_);
  std::string error;
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    // Some errors roll the transaction back by themselves.
    if (sqlite3_get_autocommit(db_) == 0) run(rollback_);
  }

  if (synced) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    ReportCommitFailure(error);
    return false;
  }
  unsynced_ = !synced;
  problem_.clear();
  if (failed_commits_ > 0) {
    log_.Info(
        fmt::format("Preference store: saved again after {} failed attempts", failed_commits_));
    failed_commits_ = 0;
  }
  ClearDirty();
  return true;
}

void SqlitePreferenceStore::ClearDirty() {
  for (Map::value_type* node : dirty_) {
    node->second.dirty = false;
    if (!node->second.present) values_.erase(values_.find(node->first));
  }
  dirty_.clear();
}

void SqlitePreferenceStore::ReportCommitFailure(std::string_view what) {
  problem_ = fmt::format("could not save {} changed keys ({})", dirty_.size(), what);
  // Once per streak: a locked file would otherwise log every frame.
  if (failed_commits_++ == 0) {
    log_.Error(fmt::format(
        "Preference store: could not save {} changed keys ({}); keeping them for the next try",
        dirty_.size(), what));
  }
}

}  // namespace police
