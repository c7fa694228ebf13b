// A store that cannot be read, kept, or is of another format.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/preference_store_fixture.h"

namespace police {
namespace {

using namespace prefs_test;

// Each kind of damage must end the same way: one error naming the new place, the old bytes kept
// there, and an empty store that works and persists.
TEST_F(PreferenceStoreTest, AnUnreadableStoreIsMovedAsideAndTheGameStartsFromDefaults) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Starting from an empty folder each time also frees the suffix, so every round can expect
    // .corrupt-1.
    fs::remove_all(PrefsDir());
    fs::create_directories(PrefsDir());
    damage.apply(dir_, DbPath());
    const std::string original = fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "";
    // Noted before the store is opened, since opening moves the files away.
    const bool hadWal = fs::exists(DbPath() + "-wal");
    const std::string originalWal = hadWal ? ReadFile(DbPath() + "-wal") : "";
    log_.lines.clear();

    auto store = OpenStore();
    const std::string moved = DbPath() + ".corrupt-1";
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].first, LogLevel::Error);
    EXPECT_NE(log_.lines[0].second.find(moved), std::string::npos) << log_.lines[0].second;
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_TRUE((fs::is_regular_file(moved) ? ReadFile(moved) : "") == original)
        << "the moved file differs from the original";
    // The WAL's new name must be the moved database's name plus -wal, because SQLite finds a WAL
    // by that rule. Under any other name its frames would be lost to whoever opens the moved file.
    if (hadWal) {
      EXPECT_TRUE(fs::exists(moved + "-wal") && ReadFile(moved + "-wal") == originalWal)
          << "the WAL did not move along unchanged";
    }

    EXPECT_TRUE(store->IsPersistent());
    // Some kinds of damage start from a real store that held key1. Nothing of it may be carried
    // over into the new one.
    EXPECT_FALSE(store->HasKey("key1"));
    EXPECT_EQ(store->GetInt("cash", 5), 5);
    store->SetInt("cash", 6);
    // Closing writes the 6 to disk, so the next open has to read it from the file. That open must
    // also log nothing: the count stays at one.
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("cash"), 6);
    EXPECT_EQ(log_.lines.size(), 1u);
  }
}

TEST_F(PreferenceStoreTest, AMovedStoreNeverReplacesAnEarlierOne) {
  fs::create_directories(PrefsDir());
  WriteFile(DbPath() + ".corrupt-1", "first");
  // Only a WAL uses number 2, yet the number counts as taken. A database moved to .corrupt-2 would
  // be paired with this foreign WAL, so the third one must go to .corrupt-3.
  WriteFile(DbPath() + ".corrupt-2-wal", "second's wal");
  WriteFile(DbPath(), "third");
  auto store = OpenStore();
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_NE(log_.Errors()[0].find(DbPath() + ".corrupt-3"), std::string::npos);
  EXPECT_EQ(ReadFile(DbPath() + ".corrupt-1"), "first");
  EXPECT_EQ(ReadFile(DbPath() + ".corrupt-2-wal"), "second's wal");
  EXPECT_EQ(ReadFile(DbPath() + ".corrupt-3"), "third");
}

TEST_F(PreferenceStoreTest, WithNowhereToWriteTheStoreKeepsValuesInMemory) {
  // A regular file in place of the directory: no folder can be created beneath it.
  const std::string notADirectory = (fs::path(dir_) / "file").string();
  WriteFile(notADirectory, "x");
  auto store = SqlitePreferenceStore::Open(notADirectory, log_);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].first, LogLevel::Error);
  EXPECT_NE(log_.lines[0].second.find("memory"), std::string::npos) << log_.lines[0].second;
  EXPECT_FALSE(store->IsPersistent());

  store->SetInt("cash", 40);
  store->CommitFrame();
  store->DeleteKey("cash");
  store->SetString("name", "Di");
  store->Save();
  EXPECT_FALSE(store->HasKey("cash"));
  EXPECT_EQ(store->GetString("name"), "Di");
  // Saving must empty the pending set even without a disk, or it would grow for as long as the
  // game runs. The later calls add no further log lines either.
  EXPECT_EQ(store->PendingKeys(), 0u);
  EXPECT_EQ(log_.lines.size(), 1u);
}

// Reads the format number straight through SQLite, without the store's own code. Gives -1 if the
// file cannot be opened or the query yields no row, which differs from the 0 of a database that
// never set it.
int FormatOf(const std::string& path) {
  sqlite3* db = nullptr;
  int format = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA user_version",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          // Any other result would make sqlite3_exec stop and report an abort.
          return 0;
        },
        &format, nullptr);
  }
  sqlite3_close(db);
  return format;
}

TEST_F(PreferenceStoreTest, TheStoreRecordsItsFormatAndBringsAnOlderOneUpToDate) {
  // The returned store is a temporary, so it is closed again before the next line reads the file.
  OpenStore();
  EXPECT_EQ(FormatOf(DbPath()), SqlitePreferenceStore::kFormatVersion);

  // The first format did not record itself: user_version 0.
  fs::remove_all(PrefsDir());
  fs::create_directories(PrefsDir());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  // The type column holds 0 for an integer and 2 for a string, the same numbers as the positions
  // in the store's Value.
  Exec(db,
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
       "WITHOUT ROWID; INSERT INTO prefs VALUES('Cash', 0, 250), ('Username', 2, 'Di')");
  sqlite3_close(db);
  ASSERT_EQ(FormatOf(DbPath()), 0);
  {
    auto store = OpenStore();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Cash"), 250);
    EXPECT_EQ(store->GetString("Username"), "Di");
  }
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(FormatOf(DbPath()), SqlitePreferenceStore::kFormatVersion);
  // Opens the upgraded file once more, to show that the upgrade was written and can be read as the
  // current format.
  EXPECT_EQ(OpenStore()->GetInt("Cash"), 250);
}

TEST_F(PreferenceStoreTest, AStoreOfANewerFormatIsLeftExactlyAsItIs) {
  {
    auto store = OpenStore();
    store->SetInt("Cash", 900);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  // One above the current version, so the test stays valid when kFormatVersion is raised.
  const std::string newer =
      "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion + 1);
  Exec(db, newer.c_str());
  sqlite3_close(db);
  // Taken after the connection is closed, so the snapshot already includes the new version number.
  const std::string bytes = ReadFile(DbPath());
  const std::vector<std::string> files = FilesIn(PrefsDir());

  auto store = OpenStore();
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_NE(store->Problem().find("newer format"), std::string::npos) << store->Problem();
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_NE(log_.Errors()[0].find(DbPath()), std::string::npos) << log_.Errors()[0];
  // The default, not the stored 900: nothing is read from a format that this code does not know.
  EXPECT_EQ(store->GetInt("Cash"), 0);
  store->SetInt("Cash", 5);
  store->Save();
  // Destroying the store is included because closing normally writes; here neither Save nor the
  // destructor may touch the file.
  store.reset();
  EXPECT_TRUE(ReadFile(DbPath()) == bytes) << "the newer store was changed";
  EXPECT_EQ(FilesIn(PrefsDir()), files);

  // The inspector refuses as well, even for reading, and leaves the bytes as they were.
  for (auto access :
       {PreferenceInspector::Access::ReadOnly, PreferenceInspector::Access::ReadWrite}) {
    auto opened = PreferenceInspector::Open(dir_, access);
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.error.find("newer format"), std::string::npos) << opened.error;
  }
  EXPECT_TRUE(ReadFile(DbPath()) == bytes);
}

}  // namespace
}  // namespace police
