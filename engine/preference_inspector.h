#pragma once
// Looks into the preference store of a data directory from outside the game (the save
// inspector program). It only opens a store that exists: it never creates a file, never moves a
// corrupt one aside, and reports a missing or unreadable store as an error text.
//
// Read-only access creates no file either: without a WAL next to the database the file is
// complete and is opened as immutable; with one, SQLite reads it through the existing -shm.
// Read-write access changes keys in autocommit, so each change is committed at once; SQLite
// keeps its -wal and -shm files next to the database while the inspector has it open.
// A game running at the same time does not see the changes (it reads its map) and overwrites a
// key it writes itself.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sqlite_preference_store.h"
#include "platform/preference_store.h"

struct sqlite3;

namespace police {

class PreferenceInspector {
 public:
  enum class Access { ReadOnly, ReadWrite };

  struct Entry {
    std::string key;
    PreferenceType type;
    std::string value;  // as text: decimal int, shortest round-trip float, the string itself
    // False for a row the game cannot read; `value` then says what the row holds.
    bool readable = true;
    bool operator==(const Entry&) const = default;
  };

  // A value, or the reason there is none.
  template <typename T>
  struct Result {
    T value{};
    std::string error;
    bool ok() const { return error.empty(); }
  };

  static Result<std::unique_ptr<PreferenceInspector>> Open(const std::string& dataDirectory,
                                                           Access access = Access::ReadOnly);

  ~PreferenceInspector();
  PreferenceInspector(const PreferenceInspector&) = delete;
  PreferenceInspector& operator=(const PreferenceInspector&) = delete;

  const std::string& Path() const { return path_; }

  // Every key, sorted by key, unreadable rows included.
  Result<std::vector<Entry>> List() const;
  // nullopt when the key is absent.
  Result<std::optional<Entry>> Get(std::string_view key) const;
  // typeName is "int", "float" or "string"; the value text must parse as that type in full.
  // Returns the entry as stored.
  Result<Entry> Set(std::string_view key, std::string_view typeName, std::string_view valueText);
  // True when a key was removed.
  Result<bool> Delete(std::string_view key);

  static std::string_view TypeName(PreferenceType type);
  static std::optional<PreferenceType> ParseTypeName(std::string_view name);
  static std::string FormatValue(const SqlitePreferenceStore::Value& value);
  // Why a key cannot be stored (empty, or holding a control character); empty when it can.
  static std::string CheckKey(std::string_view key);
  // The text as a value of the type; an error text when it does not parse, is a NaN or an
  // infinite float, or is a string holding a control character (such as a tab or a newline,
  // which would break the one line per key of a listing).
  static Result<SqlitePreferenceStore::Value> ParseValue(PreferenceType type,
                                                         std::string_view text);

 private:
  PreferenceInspector(std::string path, sqlite3* db, Access access)
      : path_(std::move(path)), db_(db), access_(access) {}

  std::string Failure(std::string_view action) const;

  std::string path_;
  sqlite3* db_;
  Access access_;
};

}  // namespace police
