/*
 * Opens an SQLite file of preferences, checks that it can be used, and then lists, reads, sets and
 * deletes its entries. Open turns away a path that holds no database, runs Validate on a
 * connection, and gives that connection to the inspector, whose destructor closes it. The SQL and
 * the encoding of values come from SqlitePreferenceStore; rows read back pass through ReadRow, and
 * typed text passes through ParseValue before it is written. Failures travel as text in a Result,
 * so a caller must look at ok() before it uses the value.
 */
#include "engine/preference_inspector.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace police {
namespace {

namespace fs = std::filesystem;

// How long SQLite keeps retrying a lock held by another connection before a call gives up as busy.
constexpr int kBusyTimeoutMs = 2000;

// Looks at the directory entry itself without following a link, so a link whose target is gone
// still counts as present.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Builds an SQLite URI from a plain path. The three characters with a meaning in a URI are
// escaped: a?b#1 becomes file:a%3fb%231. The percent sign needs it too, or a directory really
// named x%23 would be decoded to x#. The query is appended as it is, since its question mark has
// to start the parameters.
std::string FileUri(const std::string& path, std::string_view query) {
  std::string uri = "file:";
  for (char c : path) {
    switch (c) {
      case '%':
        uri += "%25";
        break;
      case '?':
        uri += "%3f";
        break;
      case '#':
        uri += "%23";
        break;
      default:
        uri += c;
    }
  }
  uri += query;
  return uri;
}

// Runs a prepared statement to its end, calling onRow for each row.
template <typename OnRow>
int Run(sqlite3_stmt* statement, OnRow onRow) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) onRow(statement);
  // Mapping the normal end to SQLITE_OK lets callers chain prepare, bind and run on a single code.
  // Rows seen before a failure have already been handed to onRow.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Owns a prepared statement for the length of a scope. Finalizing a null handle does nothing, so a
// failed prepare needs no special case. Don't copy one: both copies would finalize the same
// handle.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

// The reason the open file is no usable store, or an empty text.
std::string Validate(sqlite3* db, const std::string& path, bool writable) {
  Statement check;
  std::string verdict;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check.handle, nullptr);
  if (rc == SQLITE_OK) {
    rc = Run(check.handle, [&](sqlite3_stmt* row) {
      // A damaged file yields a row for each problem; the first is enough for the message. A check
      // that gave no row leaves the verdict empty, which is not "ok" and so counts as corrupt.
      if (!verdict.empty()) return;
      const unsigned char* text = sqlite3_column_text(row, 0);
      verdict = text ? reinterpret_cast<const char*>(text) : "";
    });
  }
  if (rc != SQLITE_OK) {
    return fmt::format("{} is not a readable preference store ({})", path, sqlite3_errmsg(db));
  }
  if (verdict != "ok") return fmt::format("{} is corrupt (integrity check: {})", path, verdict);
  Statement version;
  // SQLite reports 0 for a file whose version was never set, so such a file passes, as does one of
  // an older format.
  int format = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version.handle, nullptr) != SQLITE_OK ||
      Run(version.handle, [&](sqlite3_stmt* row) { format = sqlite3_column_int(row, 0); }) !=
          SQLITE_OK) {
    return fmt::format("{} is not a readable preference store ({})", path, sqlite3_errmsg(db));
  }
  // Its rows may mean something else: a newer build's save is read by that build only.
  if (format > SqlitePreferenceStore::kFormatVersion) {
    return fmt::format("{} is of a newer format ({}) than this build knows ({})", path, format,
                       SqlitePreferenceStore::kFormatVersion);
  }
  Statement triggers;
  // Stays at -1 if the query gives no row, so the file is then refused rather than taken as free
  // of triggers. A trigger would add effects of its own to the writes of Set and Delete.
  int count = -1;
  if (sqlite3_prepare_v2(db, SqlitePreferenceStore::kCountTriggersSql, -1, &triggers.handle,
                         nullptr) != SQLITE_OK ||
      Run(triggers.handle, [&](sqlite3_stmt* row) { count = sqlite3_column_int(row, 0); }) !=
          SQLITE_OK) {
    return fmt::format("{} is not a readable preference store ({})", path, sqlite3_errmsg(db));
  }
  if (count != 0) return fmt::format("{} is not a preference store (it holds triggers)", path);
  // Preparing compiles the SQL against the file's tables without running it, so a missing table or
  // column shows up here and no row is touched.
  for (const char* sql :
       {SqlitePreferenceStore::kSelectAllSql, SqlitePreferenceStore::kUpsertSql}) {
    // This compares pointers, not text; it works because the list holds the very same constants.
    if (!writable && sql == SqlitePreferenceStore::kUpsertSql) continue;
    Statement probe;
    if (sqlite3_prepare_v2(db, sql, -1, &probe.handle, nullptr) != SQLITE_OK) {
      return fmt::format("{} is not a preference store ({})", path, sqlite3_errmsg(db));
    }
  }
  return {};
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass as less than
    // 0x20. Through the cast, the 0xC3 that starts an accented letter is 195 and is accepted.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

const char* StorageName(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a float";
    case SQLITE_TEXT:
      return "a text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "a null";
  }
}

// A row as the inspector shows it: readable or not, it is never hidden.
PreferenceInspector::Entry ReadRow(sqlite3_stmt* row, std::string key) {
  if (std::optional<SqlitePreferenceStore::Value> value =
          SqlitePreferenceStore::DecodeValue(row, 1, 2)) {
    // The index of the variant doubles as the PreferenceType, so the enumerators must keep the
    // order integer, float, string that ParseValue also relies on.
    return {std::move(key), static_cast<PreferenceType>(value->index()),
            PreferenceInspector::FormatValue(*value)};
  }
  // When decoding fails, the text tells what is stored instead: a type column of 7 beside a text
  // value gives "type code 7 with a text value". The Integer below is a filler; the trailing false
  // marks the entry as unreadable.
  const std::string type = sqlite3_column_type(row, 1) == SQLITE_INTEGER
                               ? fmt::format("type code {}", sqlite3_column_int64(row, 1))
                               : fmt::format("{} type", StorageName(sqlite3_column_type(row, 1)));
  return {std::move(key), PreferenceType::Integer,
          fmt::format("{} with {} value", type, StorageName(sqlite3_column_type(row, 2))), false};
}

}  // namespace

PreferenceInspector::Result<std::unique_ptr<PreferenceInspector>> PreferenceInspector::Open(
    const std::string& dataDirectory, Access access) {
  Result<std::unique_ptr<PreferenceInspector>> result;
  const std::string path = SqlitePreferenceStore::DatabasePath(dataDirectory);
  std::error_code ec;
  // Unlike Exists, this follows links, so a link to a regular file is accepted.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    result.error = fmt::format("no preference store at {}", path);
    return result;
  }
  if (!fs::is_regular_file(status)) {
    result.error = fmt::format("{} is not a preference store: not a regular file", path);
    return result;
  }
  // Caught before SQLite opens it: SQLite could otherwise reset a WAL lying next to it.
  if (!SqlitePreferenceStore::HasDatabaseHeader(path)) {
    result.error = fmt::format("{} is not a preference store: not a database file", path);
    return result;
  }

  // Returns a connection that passed Validate, or null with result.error set. The message is built
  // before the close because sqlite3_errmsg reads from the connection. A failed open can still
  // leave a handle, which has to be closed as well.
  auto open = [&](const std::string& uri, int flags, bool writable) -> sqlite3* {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      result.error = fmt::format("opening {} failed: {}", path,
                                 db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    } else {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      result.error = Validate(db, path, writable);
    }
    if (result.ok()) return db;
    sqlite3_close_v2(db);
    return nullptr;
  };

  // The checks run on a read-only connection, which creates no file: without a WAL the database
  // file is complete and immutable keeps SQLite from creating one; with one, SQLite reads it
  // through its -shm. A WAL without its -shm can only be read by creating the -shm.
  const bool hasWal = Exists(path + "-wal");
  const bool hasShm = Exists(path + "-shm");
  if (!hasWal || hasShm) {
    // Immutable also turns off SQLite's locking and change detection, so it is used just where no
    // WAL is present; otherwise mode=ro reads through the WAL.
    sqlite3* db =
        open(FileUri(path, hasWal ? "?mode=ro" : "?immutable=1"), SQLITE_OPEN_READONLY, false);
    if (db == nullptr) return result;
    if (access == Access::ReadOnly) {
      result.value.reset(new PreferenceInspector(path, db, access));
      return result;
    }
    // For write access this pass was a check made before a writable connection exists. The open
    // below validates again, this time with the upsert included.
    sqlite3_close_v2(db);
  } else if (access == Access::ReadOnly) {
    result.error = fmt::format(
        "{} has a -wal file without its -shm file; reading it would create one, so open the "
        "store for writing",
        path);
    return result;
  }
  // Without SQLITE_OPEN_CREATE: the file must exist.
  sqlite3* db = open(FileUri(path, ""), SQLITE_OPEN_READWRITE, true);
  if (db != nullptr) result.value.reset(new PreferenceInspector(path, db, access));
  return result;
}

PreferenceInspector::~PreferenceInspector() { sqlite3_close_v2(db_); }

// Reads the connection's latest error, so call it before any other SQLite call on db_ replaces
// that error.
std::string PreferenceInspector::Failure(std::string_view action) const {
  return fmt::format("{} {} failed: {}", action, path_,
                     db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
}

PreferenceInspector::Result<std::vector<PreferenceInspector::Entry>> PreferenceInspector::List()
    const {
  Result<std::vector<Entry>> result;
  Statement select;
  // List and Get append their own clause, so kSelectAllSql must end where ORDER BY or WHERE can
  // follow.
  const std::string sql = std::string(SqlitePreferenceStore::kSelectAllSql) + " ORDER BY key";
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &select.handle, nullptr);
  if (rc == SQLITE_OK) {
    rc = Run(select.handle, [&](sqlite3_stmt* row) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      if (key == nullptr) {
        // A table the game did not make may hold one; the game skips it, so it is unreadable.
        result.value.push_back({"", PreferenceType::Integer, "a row without a key", false});
        return;
      }
      // Taking the length from SQLite keeps a key with a zero byte inside whole. It is asked for
      // after the text, so it counts the bytes of the UTF-8 form.
      result.value.push_back(ReadRow(row, std::string(key, sqlite3_column_bytes(row, 0))));
    });
  }
  if (rc != SQLITE_OK) result.error = Failure("listing");
  return result;
}

PreferenceInspector::Result<std::optional<PreferenceInspector::Entry>> PreferenceInspector::Get(
    std::string_view key) const {
  Result<std::optional<Entry>> result;
  Statement select;
  const std::string sql = std::string(SqlitePreferenceStore::kSelectAllSql) + " WHERE key = ?1";
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &select.handle, nullptr);
  if (rc == SQLITE_OK) {
    // SQLITE_STATIC means SQLite keeps the caller's pointer, which is fine as the statement ends
    // with this function. A view with a null pointer binds as SQL NULL, which equals no key.
    rc = sqlite3_bind_text64(select.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  if (rc == SQLITE_OK) {
    // With no matching row the optional stays empty and the result is still ok, so a missing key
    // is not an error.
    rc = Run(select.handle,
             [&](sqlite3_stmt* row) { result.value = ReadRow(row, std::string(key)); });
  }
  if (rc != SQLITE_OK) result.error = Failure("reading");
  return result;
}

// Access, key, type and value are checked in that order before any SQL is prepared, so refused
// input leaves the store as it was.
PreferenceInspector::Result<PreferenceInspector::Entry> PreferenceInspector::Set(
    std::string_view key, std::string_view typeName, std::string_view valueText) {
  Result<Entry> result;
  if (access_ != Access::ReadWrite) {
    result.error = fmt::format("{} is open read-only", path_);
    return result;
  }
  if (std::string error = CheckKey(key); !error.empty()) {
    result.error = std::move(error);
    return result;
  }
  const std::optional<PreferenceType> type = ParseTypeName(typeName);
  if (!type) {
    result.error = fmt::format("unknown type '{}' (int, float or string)", typeName);
    return result;
  }
  Result<SqlitePreferenceStore::Value> value = ParseValue(*type, valueText);
  if (!value.ok()) {
    result.error = std::move(value.error);
    return result;
  }
  Statement upsert;
  int rc = sqlite3_prepare_v2(db_, SqlitePreferenceStore::kUpsertSql, -1, &upsert.handle, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_bind_text64(upsert.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  if (rc == SQLITE_OK) rc = SqlitePreferenceStore::BindValue(upsert.handle, 2, 3, value.value);
  // The upsert returns no rows, but stepping it is what performs the write. No transaction is open
  // here, so SQLite commits it as the statement completes.
  if (rc == SQLITE_OK) rc = Run(upsert.handle, [](sqlite3_stmt*) {});
  if (rc != SQLITE_OK) {
    result.error = Failure("writing");
    return result;
  }
  // Formatted from the parsed value, not the typed text, so the caller sees what was stored: 007
  // as an int comes back as 7.
  result.value = Entry{std::string(key), *type, FormatValue(value.value)};
  return result;
}

// Leaves out CheckKey, so a key that Set would refuse can still be removed if the store holds one.
PreferenceInspector::Result<bool> PreferenceInspector::Delete(std::string_view key) {
  Result<bool> result;
  if (access_ != Access::ReadWrite) {
    result.error = fmt::format("{} is open read-only", path_);
    return result;
  }
  Statement remove;
  int rc = sqlite3_prepare_v2(db_, SqlitePreferenceStore::kDeleteSql, -1, &remove.handle, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_bind_text64(remove.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  if (rc == SQLITE_OK) rc = Run(remove.handle, [](sqlite3_stmt*) {});
  if (rc != SQLITE_OK) {
    result.error = Failure("deleting from");
    return result;
  }
  // Deleting a key that isn't there succeeds with false.
  result.value = sqlite3_changes(db_) > 0;
  return result;
}

std::string_view PreferenceInspector::TypeName(PreferenceType type) {
  switch (type) {
    case PreferenceType::Integer:
      return "int";
    case PreferenceType::Float:
      return "float";
    case PreferenceType::String:
      return "string";
  }
  return "?";
}

// Compares with TypeName so each name is written once. The match is exact, so "Int" is unknown. A
// new type has to join this list too.
std::optional<PreferenceType> PreferenceInspector::ParseTypeName(std::string_view name) {
  for (PreferenceType type :
       {PreferenceType::Integer, PreferenceType::Float, PreferenceType::String}) {
    if (name == TypeName(type)) return type;
  }
  return std::nullopt;
}

// Floats take fmt's shortest text that reads back as the same float, so 0.1f shows as 0.1 and can
// be given to ParseValue again.
std::string PreferenceInspector::FormatValue(const SqlitePreferenceStore::Value& value) {
  switch (value.index()) {
    case 0:
      return fmt::format("{}", std::get<0>(value));
    case 1:
      return fmt::format("{}", std::get<1>(value));
    default:
      return std::get<2>(value);
  }
}

std::string PreferenceInspector::CheckKey(std::string_view key) {
  if (key.empty()) return "a key must not be empty";
  if (HasControlCharacter(key))
    return "a key must not hold a control character such as a tab or a newline";
  return {};
}

PreferenceInspector::Result<SqlitePreferenceStore::Value> PreferenceInspector::ParseValue(
    PreferenceType type, std::string_view text) {
  Result<SqlitePreferenceStore::Value> result;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // The number must fill the whole text: 12abc stops at the a and is refused, and so are " 5" and
  // "+5", since from_chars skips no spaces and takes no plus sign. Range is tested first so that
  // 3000000000 is reported as too large, not as malformed.
  auto check = [&](std::from_chars_result parsed, std::string_view what) {
    if (parsed.ec == std::errc::result_out_of_range) {
      result.error = fmt::format("'{}' is out of range for {}", text, what);
    } else if (parsed.ec != std::errc() || parsed.ptr != last || text.empty()) {
      result.error = fmt::format("'{}' is not {}", text, what);
    }
  };
  switch (type) {
    case PreferenceType::Integer: {
      int v = 0;
      check(std::from_chars(first, last, v), "a 32-bit integer");
      result.value.emplace<0>(v);
      break;
    }
    case PreferenceType::Float: {
      float v = 0;
      check(std::from_chars(first, last, v), "a float");
      // The game's settings are volumes and the like: a NaN or an infinity breaks them.
      if (result.ok() && !std::isfinite(v))
        result.error = fmt::format("'{}' is not a finite float", text);
      result.value.emplace<1>(v);
      break;
    }
    case PreferenceType::String:
      if (HasControlCharacter(text))
        result.error =
            "a string value must not hold a control character such as a tab or a newline";
      // An empty text is a valid string, though not a valid number. The value is set even after an
      // error.
      result.value.emplace<2>(text);
      break;
  }
  return result;
}

}  // namespace police
