/*
 * Gives each test a throwaway directory in which real SQLite stores are opened, closed and
 * deliberately broken. A test may call OpenStore several times; every store works on the same
 * directory and reports to the same log, so reopening shows what reached the disk. The typed
 * helpers agree on the positions in Value: 0 for int, 1 for float, 2 for string. The damage
 * functions need the prefs folder to exist already, and some first write a proper store through
 * the real code before spoiling it.
 */
#pragma once
// The preference store tests' world: a fresh directory per test, a log that keeps what it hears,
// typed reads and writes, and the ways a store's file can be damaged.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/preference_inspector.h"
#include "engine/sqlite_preference_store.h"
#include "platform/log.h"

namespace police::prefs_test {

namespace fs = std::filesystem;
using Value = SqlitePreferenceStore::Value;

class CaptureLog : public Log {
 public:
  void Write(LogLevel level, std::string_view text) override {
    // Copies the text, since a string_view may point to something that ends with the call.
    lines.emplace_back(level, std::string(text));
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& [level, text] : lines) {
      if (level == LogLevel::Error) errors.push_back(text);
    }
    return errors;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

// A file that is missing gives an empty string, not an error.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  // With an error code a missing folder gives an empty list instead of an exception. The names are
  // sorted below because the order of a directory listing is unspecified.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string RandomBytes(std::size_t size, unsigned seed) {
  // The standard fixes this generator's output, so a seed gives the same damage on each run. The
  // cast keeps the low eight bits of each number.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

inline void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
}

// Reads a value back as the type it was written with; NaN has no single bit pattern to compare.
inline bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Floats are compared by their bits, so 0.0 and -0.0 count as different, which == would hide.
  // Two NaNs count as equal whatever their bits.
  if (a.index() != 1) return a == b;
  const float x = std::get<1>(a);
  const float y = std::get<1>(b);
  return (std::isnan(x) && std::isnan(y)) ||
         std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
}

// The defaults are unusual values, so a key that is missing or has another type shows up as -7,
// -7.5 or "default" and not as a plausible zero.
inline Value ReadAs(const PreferenceStore& store, const std::string& key, std::size_t type) {
  switch (type) {
    case 0:
      return store.GetInt(key, -7);
    case 1:
      return store.GetFloat(key, -7.5f);
    default:
      return store.GetString(key, "default");
  }
}

inline void WriteValue(PreferenceStore& store, const std::string& key, const Value& value) {
  switch (value.index()) {
    case 0:
      store.SetInt(key, std::get<0>(value));
      break;
    case 1:
      store.SetFloat(key, std::get<1>(value));
      break;
    default:
      store.SetString(key, std::get<2>(value));
      break;
  }
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<SqlitePreferenceStore> OpenStore() {
    return SqlitePreferenceStore::Open(dir_, log_);
  }
  std::string DbPath() const { return SqlitePreferenceStore::DatabasePath(dir_); }
  std::string PrefsDir() const { return (fs::path(dir_) / "prefs").string(); }

  std::string dir_;
  CaptureLog log_;
};

// Builds a store of several pages, closed cleanly so that everything is in the database file.
inline void WriteLargeStore(const std::string& dir) {
  CaptureLog log;
  auto store = SqlitePreferenceStore::Open(dir, log);
  // 400 values of 100 bytes are at least 40,000 bytes, roughly ten pages of 4096. They are written
  // when the store is destroyed on return.
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

struct Damage {
  const char* name;
  void (*apply)(const std::string& dir, const std::string& dbPath);
};

inline const Damage kDamages[] = {
    {"garbage bytes",
     [](const std::string&, const std::string& db) { WriteFile(db, RandomBytes(8192, 1)); }},
    {"a text file",
     [](const std::string&, const std::string& db) { WriteFile(db, "cash=100\nname=Ann\n"); }},
    {"garbage with a garbage WAL",
     [](const std::string&, const std::string& db) {
       WriteFile(db, RandomBytes(4096, 2));
       WriteFile(db + "-wal", RandomBytes(4096, 3));
     }},
    {"a damaged page",
     [](const std::string& dir, const std::string& db) {
       WriteLargeStore(dir);
       std::string bytes = ReadFile(db);
       // More than 20,480 bytes, so the range replaced next, 12,288 to 16,383, lies within the
       // file and the replacement does not change its size.
       ASSERT_GT(bytes.size(), 5u * 4096);
       // The start of the file stays intact, so it still looks like a SQLite database; the damage
       // shows only when the later page is read.
       bytes.replace(3 * 4096, 4096, RandomBytes(4096, 4));
       WriteFile(db, bytes);
     }},
    {"a truncated file",
     [](const std::string& dir, const std::string& db) {
       WriteLargeStore(dir);
       // The header still promises the full number of pages, but half of the file is gone.
       fs::resize_file(db, fs::file_size(db) / 2);
     }},
    {"a database of another shape",
     [](const std::string&, const std::string& db) {
       sqlite3* other = nullptr;
       ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
       // A sound database with a table of the right name but the wrong columns, so checking the
       // file's integrity alone would not find it.
       Exec(other, "CREATE TABLE prefs(name TEXT, data BLOB)");
       sqlite3_close(other);
     }},
    {"a store with a trigger that drops every write",
     [](const std::string& dir, const std::string& db) {
       CaptureLog log;
       // The store is a temporary and closes at the end of this statement, which puts key1 into
       // the file before a second connection changes it.
       SqlitePreferenceStore::Open(dir, log)->SetInt("key1", 1);
       sqlite3* other = nullptr;
       ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
       // Each inserted row is deleted again at once while the INSERT itself succeeds, so the loss
       // shows only when a written value is read back.
       Exec(other,
            "CREATE TRIGGER drop_writes AFTER INSERT ON prefs BEGIN "
            "DELETE FROM prefs WHERE key = new.key; END");
       sqlite3_close(other);
     }},
    {"a folder", [](const std::string&, const std::string& db) { fs::create_directory(db); }},
};

}  // namespace police::prefs_test
