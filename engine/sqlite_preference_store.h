#pragma once
// The preference store on SQLite, in <dataDirectory>/prefs/preferences.db.
//
// Guarantees and how they are kept:
// - A read is a hash-map find: all rows are loaded at open into a map keyed by std::string with
//   heterogeneous lookup, so a std::string_view key costs no allocation.
// - Every write lands in the map at once and marks its entry dirty; CommitFrame() writes all
//   dirty entries (upserts, and deletes for erased entries kept as tombstones) in one
//   transaction, so a frame is either wholly on disk or not at all. The file is in WAL mode with
//   synchronous=NORMAL: a commit survives a killed process without an fsync per frame.
// - Save() makes everything durable at once: dirty entries are committed with synchronous=FULL
//   (the WAL is fsynced, which covers the earlier frames in it too); with nothing dirty but
//   unsynced frames in the WAL, a full checkpoint fsyncs the WAL and the database.
// - A failed commit is logged once per streak of failures and keeps the dirty set for the next
//   try. Nothing throws.
// - A file that cannot be opened, is no database, fails its integrity check or has another
//   schema is renamed aside (with its -wal, -shm and -journal files) and a fresh store is created.
//   If no store can be created at all, the values live in memory until the game quits.
// - The file records its format in PRAGMA user_version. An older format is brought up to date
//   in one transaction; a newer one (a later build's save) is left exactly as it is and the
//   values live in memory, so going back to an older build never costs the save.
// - SQLite goes on committing to a file deleted or replaced under it, where no later start finds
//   it: each commit and save first checks that the path still names the opened file. If not,
//   the save is lost: that is logged and kept as the Problem(), and the values live in memory.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace police {

class SqlitePreferenceStore : public PreferenceStore {
 public:
  // The alternative index is the PreferenceType, which is also the stored type code.
  using Value = std::variant<int, float, std::string>;

  // Never fails: falls back to a fresh store, then to memory only, logging why.
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& dataDirectory, Log& log);

  // A store that keeps nothing on disk, for a data directory that must not be written; logs why.
  static std::unique_ptr<SqlitePreferenceStore> MemoryOnly(Log& log, std::string why);

  // <dataDirectory>/prefs/preferences.db
  static std::string DatabasePath(const std::string& dataDirectory);

  // The file format, shared with the inspector so both read and write rows the same way.
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kSelectAllSql = "SELECT key, type, value FROM prefs";
  static constexpr const char* kUpsertSql =
      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
  static constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
  // A trigger could change what the game's writes do (or drop them): a store holds none.
  static constexpr const char* kCountTriggersSql =
      "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'";
  // True for an empty file or one that starts with the SQLite header.
  static bool HasDatabaseHeader(const std::string& path);
  // The format a database file's header records; 0 when it records none (or is shorter).
  static int HeaderFormat(const std::string& path);
  // Reads the (type, value) columns of a row; nullopt for a row the game cannot read.
  static std::optional<Value> DecodeValue(sqlite3_stmt* row, int typeColumn, int valueColumn);
  // Binds type and value; a string value is bound without a copy, so it must outlive the step.
  static int BindValue(sqlite3_stmt* statement, int typeIndex, int valueIndex, const Value& value);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;

  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

  void Save() override;
  void CommitFrame() override;

  // False when no file could be created and the values live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  // Why the values are not all on disk (memory only, or the last commit failed); empty when
  // every committed frame is.
  const std::string& Problem() const { return problem_; }
  // Every present key with its value, in key order.
  std::vector<std::pair<std::string, Value>> Values() const;
  // Keys written or deleted since the last successful commit.
  std::size_t PendingKeys() const { return dirty_.size(); }

 private:
  struct Entry {
    Value value;
    bool present = true;  // false: deleted, kept until the delete is committed
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    // Deliberately not noexcept: libstdc++ then keeps each node's hash, so a find compares
    // hashes before strings and does not rehash the keys it walks past.
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  struct AttachFailure {
    std::string reason;
    // Busy, out of memory or a failing disk (the file may be fine), or a newer format: leave
    // the file alone.
    bool leave_alone = false;
  };

  explicit SqlitePreferenceStore(Log& log) : log_(log) {}

  static AttachFailure NewerFormat(int format);

  std::optional<AttachFailure> Attach(const std::string& path);
  void Detach();
  void CloseFile(bool leaveCompanions);
  // Lets go of the file, saying the save is lost, when the path no longer names the file that
  // was opened.
  void CheckFileStillThere();
  const Entry* Find(std::string_view key) const;
  Entry& Touch(std::string_view key);
  bool Commit(bool sync);
  void ClearDirty();
  void ReportCommitFailure(std::string_view what);

  Log& log_;
  Map values_;
  std::vector<Map::value_type*> dirty_;  // map nodes are stable, so pointers stay valid
  sqlite3* db_ = nullptr;
  std::string path_;
  // The opened file's identity, to tell it from whatever the path names later.
  unsigned long long file_device_ = 0;
  unsigned long long file_inode_ = 0;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool unsynced_ = false;  // commits since the last sync
  int failed_commits_ = 0;
  std::string problem_;
};

}  // namespace police
