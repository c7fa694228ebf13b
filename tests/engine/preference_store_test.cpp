/*
 * Exercises the preference store and its inspector against real files, mostly in a temporary
 * folder made per test. The tests write through a store, end its scope or call CommitFrame, then
 * open a second store or raw SQLite on the same folder to see what reached the file. Opening and
 * closing therefore matter: a store that goes out of scope commits what is pending, and several
 * tests rest on that instead of calling CommitFrame. A captured log shows both that problems are
 * reported once and that normal work is silent. One table of damaged files drives two tests, one
 * for the store's recovery and one for the inspector, which must leave the files alone.
 */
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

namespace police {
namespace {

namespace fs = std::filesystem;
using Value = SqlitePreferenceStore::Value;

// Keeps lines of all levels, so a test can demand complete silence with lines.empty() and not just
// the absence of errors.
class CaptureLog : public Log {
 public:
  void Write(LogLevel level, std::string_view text) override {
    // The text arrives as a view, so it is copied; the caller's buffer may be gone when the test
    // looks.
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

// A file that cannot be opened reads as an empty string. Tests use this for a WAL that may not
// exist: absent before and absent after compare equal. Where the database path may be a folder,
// callers check is_regular_file first.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // bytes are in the file before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets two listings be compared as whole vectors.
  std::sort(names.begin(), names.end());
  return names;
}

// The same size and seed give the same bytes on each run, so a failing damage case can be
// repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  // ASSERT_EQ leaves only this helper. The failure is recorded, but the caller carries on with its
  // next statement.
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
}

// Reads a value back as the type it was written with; NaN has no single bit pattern to compare.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Index 1 is the float alternative; ints and strings can use plain equality.
  if (a.index() != 1) return a == b;
  const float x = std::get<1>(a);
  const float y = std::get<1>(b);
  // Comparing bits tells 0.0f (0x00000000) from -0.0f (0x80000000), which == would call equal, so
  // a store that lost the sign would be caught.
  return (std::isnan(x) && std::isnan(y)) ||
         std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
}

// The type is a Value index: 0 int, 1 float, anything else string. The defaults differ from 0 and
// the empty string and from the values the tests write, so a key that is missing or of another
// type cannot pass for a stored value.
Value ReadAs(const PreferenceStore& store, const std::string& key, std::size_t type) {
  switch (type) {
    case 0:
      return store.GetInt(key, -7);
    case 1:
      return store.GetFloat(key, -7.5f);
    default:
      return store.GetString(key, "default");
  }
}

void WriteValue(PreferenceStore& store, const std::string& key, const Value& value) {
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

// Counts the fsyncs SQLite asks for, by wrapping the default file system while it lives.
class SyncCountingFileSystem {
 public:
  // Starts from a copy of the default file system, so whatever is not replaced here keeps working.
  // The replaced calls hand base_ to the base functions, not the wrapper. All state is static: a
  // second instance made while one lives would find the wrapper as its own base and call itself
  // without end.
  SyncCountingFileSystem() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "sync-counting";
    // SQLite allocates this many bytes per open file. They hold the File header followed by the
    // real file's own state; with 8-byte pointers the header takes 16 bytes and the real file
    // starts at offset 16.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    // The copy still carries the base's link into SQLite's list of file systems; registering sets
    // a new one.
    vfs_.pNext = nullptr;
    vfs_.xOpen = &OpenFile;
    vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      return base_->xDelete(base_, name, syncDir);
    };
    vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return base_->xAccess(base_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
      return base_->xFullPathname(base_, name, size, out);
    };
    syncs_ = 0;
    // The 1 makes the wrapper the default, so connections that name no file system go through it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncCountingFileSystem() {
    sqlite3_vfs_unregister(&vfs_);
    // After the default is unregistered SQLite picks an arbitrary successor, so the base is made
    // the default again explicitly.
    sqlite3_vfs_register(base_, 1);
  }
  static int Syncs() { return syncs_; }
  static void Reset() { syncs_ = 0; }

 private:
  struct File {
    // This must stay the first member: SQLite passes a pointer to it, and Real casts that pointer
    // back to File.
    sqlite3_file file;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                      int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // The real file lives in the extra bytes reserved through szOsFile, directly after the header.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = base_->xOpen(base_, name, file->real, flags, outFlags);
    // SQLite may call xClose after a failed open if pMethods is set. Copying the real file's null
    // keeps it from closing something that was not opened.
    file->file.pMethods = file->real->pMethods ? &methods_ : nullptr;
    return rc;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline int syncs_ = 0;
  // Version 3 offers SQLite the shared-memory methods that WAL mode uses and the memory-mapped
  // fetch pair. The entries are positional and must keep the order of sqlite3_io_methods. Each one
  // forwards straight to the real file, so the base has to provide the same methods.
  static inline const sqlite3_io_methods methods_ = {
      3,
      [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
      [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), p, n, o);
      },
      [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xWrite(Real(f), p, n, o);
      },
      [](sqlite3_file* f, sqlite3_int64 size) {
        return Real(f)->pMethods->xTruncate(Real(f), size);
      },
      [](sqlite3_file* f, int flags) {
        // Counts syncs of any file opened through the wrapper, database and WAL alike, and counts
        // the request even if the real sync then fails.
        ++syncs_;
        return Real(f)->pMethods->xSync(Real(f), flags);
      },
      [](sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
      },
      [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
      [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
      [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
      [](sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
      },
      [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
      [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
      },
      [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
      [](sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
      },
      [](sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, n, out);
      },
      [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
      },
  };
};

// Gives each test its own folder and log. Stores are locals of the test body, so they close, and
// commit, before TearDown deletes the folder and while log_ still exists.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the writable buffer; dir_ is set only once the
    // folder exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Each call opens another store on the same folder with the shared log_. Tests that count log
  // lines give a second store its own CaptureLog where its lines must not mix in.
  std::unique_ptr<SqlitePreferenceStore> OpenStore() {
    return SqlitePreferenceStore::Open(dir_, log_);
  }
  std::string DbPath() const { return SqlitePreferenceStore::DatabasePath(dir_); }
  std::string PrefsDir() const { return (fs::path(dir_) / "prefs").string(); }

  std::string dir_;
  CaptureLog log_;
};

TEST_F(PreferenceStoreTest, FreshStoreGivesDefaultsAndLivesInTheSubfolder) {
  auto store = OpenStore();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(DbPath(), (fs::path(dir_) / "prefs" / "preferences.db").string());
  EXPECT_TRUE(fs::is_regular_file(DbPath()));
  EXPECT_EQ(store->GetInt("missing", 11), 11);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_FALSE(store->HasKey("missing"));
  // Creating a new store is normal, so not even an Info line is expected.
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PreferenceStoreTest, EveryValueRoundTripsWithinTheFrameAndThroughTheFile) {
  // The literal's type picks the Value alternative: 0 is an int, 0.0f a float. The edge cases are
  // the limits, negative zero, NaN, text beyond ASCII and a string with a nul inside, whose length
  // of 8 is given because a plain literal would end after "with".
  const std::vector<Value> cases = {
      0,
      1,
      -1,
      -123456,
      std::numeric_limits<int>::min(),
      std::numeric_limits<int>::max(),
      0.0f,
      -0.0f,
      0.1f,
      -3.75f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
      std::string(),
      std::string("cash"),
      std::string("Zoë · Полиция · 警察 · 🚓"),
      std::string("with\0nul", 8),
      std::string(100000, 'x'),
  };
  {
    auto store = OpenStore();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string key = "key" + std::to_string(i);
      WriteValue(*store, key, cases[i]);
      EXPECT_TRUE(SameValue(ReadAs(*store, key, cases[i].index()), cases[i])) << key;
    }
    store->CommitFrame();
  }
  // The first store was destroyed with its block, so these values can come only from the file.
  auto reopened = OpenStore();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string key = "key" + std::to_string(i);
    EXPECT_TRUE(SameValue(ReadAs(*reopened, key, cases[i].index()), cases[i])) << key;
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PreferenceStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  const std::vector<Value> written = {42, 4.5f, std::string("text")};
  const std::vector<Value> defaults = {-7, -7.5f, std::string("default")};
  // The first pass writes and reads within one frame. The store then closes and commits, and the
  // second pass reads the same keys from the file without writing.
  for (int reopen = 0; reopen < 2; ++reopen) {
    auto store = OpenStore();
    for (std::size_t w = 0; w < written.size(); ++w) {
      const std::string key = "key" + std::to_string(w);
      if (reopen == 0) WriteValue(*store, key, written[w]);
      EXPECT_TRUE(store->HasKey(key));
      for (std::size_t r = 0; r < defaults.size(); ++r) {
        // For key0, which holds 42, reading as int gives 42, as float -7.5 and as string
        // "default". HasKey is still true, because the key exists whatever type is asked for.
        const Value expected = r == w ? written[w] : defaults[r];
        EXPECT_TRUE(SameValue(ReadAs(*store, key, r), expected))
            << key << " read as type " << r << (reopen ? " after reopening" : "");
      }
    }
  }
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeReplacesTheKey) {
  {
    auto store = OpenStore();
    store->SetInt("same-frame", 5);
    store->SetString("same-frame", "five");
    store->SetFloat("across-frames", 1.5f);
    store->CommitFrame();
    // Replaces a float that is already committed, whereas "same-frame" changed type while still
    // pending. This write is left to the close at the end of the block.
    store->SetInt("across-frames", 3);
    EXPECT_EQ(store->GetFloat("across-frames", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("across-frames"), 3);
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("same-frame", -1), -1);
  EXPECT_EQ(store->GetString("same-frame"), "five");
  EXPECT_EQ(store->GetFloat("across-frames", -1.0f), -1.0f);
  EXPECT_EQ(store->GetInt("across-frames"), 3);
}

TEST_F(PreferenceStoreTest, EveryWriteIsVisibleToTheNextRead) {
  auto store = OpenStore();
  store->SetInt("cash", 100);
  EXPECT_EQ(store->GetInt("cash"), 100);
  store->SetInt("cash", 250);
  EXPECT_EQ(store->GetInt("cash"), 250);
  store->DeleteKey("cash");
  EXPECT_FALSE(store->HasKey("cash"));
  EXPECT_EQ(store->GetInt("cash", -1), -1);
  store->SetString("cash", "back");
  EXPECT_EQ(store->GetString("cash"), "back");
  store->CommitFrame();
  // The earlier delete removed a value that was never committed; this one has to hide a value that
  // is already in the file.
  store->DeleteKey("cash");
  EXPECT_FALSE(store->HasKey("cash"));
}

TEST_F(PreferenceStoreTest, AFrameReachesTheFileOnlyWithCommitFrame) {
  auto store = OpenStore();
  store->SetInt("old", 1);
  store->SetInt("kept", 2);
  store->CommitFrame();

  store->SetInt("cash", 500);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "Ann");
  store->SetInt("kept", 3);
  store->DeleteKey("old");
  store->SetInt("never", 9);
  store->DeleteKey("never");
  // The count is by key, not by call: old, kept, cash, volume, name and never make six. Deletions
  // count, including that of "never", which was set and deleted in the same frame.
  EXPECT_EQ(store->PendingKeys(), 6u);
  {
    CaptureLog otherLog;
    // A second store opened beside the first sees what is in the file, not the first one's pending
    // writes.
    auto before = SqlitePreferenceStore::Open(dir_, otherLog);
    EXPECT_TRUE(before->HasKey("old"));
    EXPECT_EQ(before->GetInt("kept"), 2);
    EXPECT_FALSE(before->HasKey("cash"));
    EXPECT_FALSE(before->HasKey("volume"));
    EXPECT_FALSE(before->HasKey("name"));
  }
  store->CommitFrame();
  EXPECT_EQ(store->PendingKeys(), 0u);
  CaptureLog otherLog;
  auto after = SqlitePreferenceStore::Open(dir_, otherLog);
  EXPECT_FALSE(after->HasKey("old"));
  EXPECT_EQ(after->GetInt("kept"), 3);
  EXPECT_EQ(after->GetInt("cash"), 500);
  EXPECT_EQ(after->GetFloat("volume"), 0.5f);
  EXPECT_EQ(after->GetString("name"), "Ann");
  EXPECT_FALSE(after->HasKey("never"));
  EXPECT_TRUE(otherLog.lines.empty());
}

TEST_F(PreferenceStoreTest, ClosingTheStoreCommitsItsLastFrame) {
  {
    auto store = OpenStore();
    store->SetInt("cash", 7);
    store->SetString("name", "Bo");
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("cash"), 7);
  EXPECT_EQ(store->GetString("name"), "Bo");
}

TEST_F(PreferenceStoreTest, SaveSyncsToDiskAndAFrameCommitDoesNot) {
  // Declared before the store, so it is the default when the store opens its files and is still
  // there when the store closes them.
  SyncCountingFileSystem files;
  auto store = OpenStore();
  // Drops the syncs made while opening, leaving only those of the frames below.
  SyncCountingFileSystem::Reset();
  for (int frame = 0; frame < 20; ++frame) {
    store->SetInt("frame", frame);
    store->CommitFrame();
  }
  EXPECT_EQ(SyncCountingFileSystem::Syncs(), 0);

  // Both ways of reaching Save: with writes pending, and with every write already committed.
  store->SetInt("cash", 10);
  SyncCountingFileSystem::Reset();
  store->Save();
  EXPECT_GT(SyncCountingFileSystem::Syncs(), 0) << "with pending writes";

  store->SetInt("cash", 20);
  // Leaves nothing pending but 20 not yet synced. A Save that looked only at pending keys would
  // return without syncing and fail the check below.
  store->CommitFrame();
  SyncCountingFileSystem::Reset();
  store->Save();
  EXPECT_GT(SyncCountingFileSystem::Syncs(), 0) << "after a frame commit";

  // The Save above already synced everything, so the store has to remember that and ask for no
  // further sync.
  SyncCountingFileSystem::Reset();
  store->Save();
  EXPECT_EQ(SyncCountingFileSystem::Syncs(), 0) << "nothing new to sync";

  CaptureLog otherLog;
  EXPECT_EQ(SqlitePreferenceStore::Open(dir_, otherLog)->GetInt("cash"), 20);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PreferenceStoreTest, AFailedCommitIsLoggedOnceAndRetriedNextFrame) {
  auto store = OpenStore();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  Exec(other, "BEGIN IMMEDIATE");  // holds the write lock

  store->SetInt("cash", 300);
  store->CommitFrame();
  store->SetString("name", "Cy");
  store->CommitFrame();
  // Two commits failed, but only the first is logged, so a lasting fault does not add a line per
  // frame.
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_NE(log_.Errors()[0].find("could not save"), std::string::npos) << log_.Errors()[0];
  // Both keys wait: cash from the first failed frame and name from the second. Neither failure
  // dropped a write, and reads still give the new values.
  EXPECT_EQ(store->PendingKeys(), 2u);
  EXPECT_EQ(store->GetInt("cash"), 300);

  Exec(other, "COMMIT");
  sqlite3_close(other);
  store->CommitFrame();
  EXPECT_EQ(store->PendingKeys(), 0u);
  // The second line, at Info level, comes with the commit that succeeds after the failures.
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_EQ(log_.lines[1].first, LogLevel::Info);

  CaptureLog otherLog;
  auto reopened = SqlitePreferenceStore::Open(dir_, otherLog);
  EXPECT_EQ(reopened->GetInt("cash"), 300);
  EXPECT_EQ(reopened->GetString("name"), "Cy");
}

// Builds a store of several pages, closed cleanly so that everything is in the database file.
void WriteLargeStore(const std::string& dir) {
  CaptureLog log;
  auto store = SqlitePreferenceStore::Open(dir, log);
  // The values alone come to 400 * 100 = 40,000 bytes, well over the five 4096-byte blocks that
  // the damaged page case requires. They are committed when the store closes on return.
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

// One way to spoil a store. apply runs with an empty prefs folder in place and must leave
// something at dbPath that cannot be used as a store.
struct Damage {
  const char* name;
  void (*apply)(const std::string& dir, const std::string& dbPath);
};

// Two tests walk this table, so a new entry must hold for both: the store moves it aside, and the
// inspector refuses it without changing a byte.
const Damage kDamages[] = {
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
       ASSERT_GT(bytes.size(), 5u * 4096);
       // Overwrites bytes 12288 to 16383 and leaves the start of the file intact. It still looks
       // like a database from its header, so the damage shows only when the pages themselves are
       // checked.
       bytes.replace(3 * 4096, 4096, RandomBytes(4096, 4));
       WriteFile(db, bytes);
     }},
    {"a truncated file",
     [](const std::string& dir, const std::string& db) {
       WriteLargeStore(dir);
       // The header survives in the first half, but pages it counts on are gone.
       fs::resize_file(db, fs::file_size(db) / 2);
     }},
    {"a database of another shape",
     [](const std::string&, const std::string& db) {
       sqlite3* other = nullptr;
       ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
       // A sound SQLite file with a table of the expected name but other columns, so a check that
       // the table exists is not enough.
       Exec(other, "CREATE TABLE prefs(name TEXT, data BLOB)");
       sqlite3_close(other);
     }},
    {"a store with a trigger that drops every write",
     [](const std::string& dir, const std::string& db) {
       CaptureLog log;
       // The temporary store closes at the end of this statement, so key1 is in the file before
       // the raw connection adds its trigger.
       SqlitePreferenceStore::Open(dir, log)->SetInt("key1", 1);
       sqlite3* other = nullptr;
       ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
       // The table and its contents stay valid here; what fails is writing, since an inserted row
       // is deleted at once.
       Exec(other,
            "CREATE TRIGGER drop_writes AFTER INSERT ON prefs BEGIN "
            "DELETE FROM prefs WHERE key = new.key; END");
       sqlite3_close(other);
     }},
    {"a folder", [](const std::string&, const std::string& db) { fs::create_directory(db); }},
};

TEST_F(PreferenceStoreTest, AnUnreadableStoreIsMovedAsideAndTheGameStartsFromDefaults) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Starting from an empty folder each round keeps the number of the moved file at 1.
    fs::remove_all(PrefsDir());
    fs::create_directories(PrefsDir());
    damage.apply(dir_, DbPath());
    const std::string original = fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "";
    const bool hadWal = fs::exists(DbPath() + "-wal");
    const std::string originalWal = hadWal ? ReadFile(DbPath() + "-wal") : "";
    log_.lines.clear();

    auto store = OpenStore();
    const std::string moved = DbPath() + ".corrupt-1";
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].first, LogLevel::Error);
    EXPECT_NE(log_.lines[0].second.find(moved), std::string::npos) << log_.lines[0].second;
    EXPECT_TRUE(fs::exists(moved));
    // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data. A
    // folder counts as empty text on both sides.
    EXPECT_TRUE((fs::is_regular_file(moved) ? ReadFile(moved) : "") == original)
        << "the moved file differs from the original";
    if (hadWal) {
      // The WAL must take the moved file's name plus "-wal", the name under which SQLite looks for
      // it, or the moved database would lose its companion.
      EXPECT_TRUE(fs::exists(moved + "-wal") && ReadFile(moved + "-wal") == originalWal)
          << "the WAL did not move along unchanged";
    }

    EXPECT_TRUE(store->IsPersistent());
    // The large store and the trigger store both contained key1, so finding it here would mean old
    // data had leaked into the new store.
    EXPECT_FALSE(store->HasKey("key1"));
    EXPECT_EQ(store->GetInt("cash", 5), 5);
    store->SetInt("cash", 6);
    // Closes the store, which commits cash, before the next line opens the file again. The log
    // count after it shows that the replacement opens without complaint.
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("cash"), 6);
    EXPECT_EQ(log_.lines.size(), 1u);
  }
}

TEST_F(PreferenceStoreTest, AMovedStoreNeverReplacesAnEarlierOne) {
  fs::create_directories(PrefsDir());
  WriteFile(DbPath() + ".corrupt-1", "first");
  // Only a WAL has number 2, yet the number counts as taken: a database moved to .corrupt-2 would
  // be paired with another store's WAL. With 1 and 2 in use, "third" goes to 3.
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
  // A regular file stands where the folder should be, so no prefs folder can be created below it,
  // whatever rights the test runs with.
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
  // With no file to wait for, a commit in memory leaves nothing pending, and the later CommitFrame
  // and Save calls add no log lines.
  EXPECT_EQ(store->PendingKeys(), 0u);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(PreferenceStoreTest, InspectorReportsAMissingStoreAndCreatesNothing) {
  for (auto access :
       {PreferenceInspector::Access::ReadOnly, PreferenceInspector::Access::ReadWrite}) {
    auto opened = PreferenceInspector::Open(dir_, access);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_NE(opened.error.find(DbPath()), std::string::npos) << opened.error;
  }
  // Even the prefs folder must not appear, and that holds for ReadWrite access too.
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(PreferenceStoreTest, InspectorReportsAnUnreadableStoreAndTouchesNothing) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(PrefsDir());
    fs::create_directories(PrefsDir());
    damage.apply(dir_, DbPath());
    // Comparing the listing also catches side files, such as a new WAL, that opening a database
    // can leave behind.
    const std::vector<std::string> files = FilesIn(PrefsDir());
    const std::string original = fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "";
    const std::string wal = ReadFile(DbPath() + "-wal");
    for (auto access :
         {PreferenceInspector::Access::ReadOnly, PreferenceInspector::Access::ReadWrite}) {
      auto opened = PreferenceInspector::Open(dir_, access);
      EXPECT_FALSE(opened.ok());
      EXPECT_NE(opened.error.find(DbPath()), std::string::npos) << opened.error;
      EXPECT_EQ(FilesIn(PrefsDir()), files);
      EXPECT_TRUE((fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "") == original)
          << "the file changed";
      EXPECT_TRUE(ReadFile(DbPath() + "-wal") == wal) << "the WAL changed";
    }
  }
}

TEST_F(PreferenceStoreTest, InspectorListsAndEditsAStore) {
  using Entry = PreferenceInspector::Entry;
  {
    auto store = OpenStore();
    store->SetInt("cash", -250);
    store->SetFloat("volume", 0.8f);
    store->SetString("name", "Zoë");
    store->SetInt("gone", 1);
  }
  // A clean close leaves the database file alone in the folder, with no WAL beside it. The same
  // check after the inspector's read shows that reading adds nothing.
  ASSERT_EQ(FilesIn(PrefsDir()), std::vector<std::string>{"preferences.db"});

  {
    // Without an access argument the inspector is read-only, which is why Set and Delete fail
    // further down.
    auto opened = PreferenceInspector::Open(dir_);
    ASSERT_TRUE(opened.ok()) << opened.error;
    PreferenceInspector& inspector = *opened.value;
    const auto listed = inspector.List();
    ASSERT_TRUE(listed.ok()) << listed.error;
    // Entries come sorted by key, not in the order written. The float prints as 0.8, not as the
    // longer decimal expansion of the nearest float.
    EXPECT_EQ(listed.value, (std::vector<Entry>{{"cash", PreferenceType::Integer, "-250"},
                                                {"gone", PreferenceType::Integer, "1"},
                                                {"name", PreferenceType::String, "Zoë"},
                                                {"volume", PreferenceType::Float, "0.8"}}));
    EXPECT_EQ(inspector.Get("volume").value, (Entry{"volume", PreferenceType::Float, "0.8"}));
    EXPECT_TRUE(inspector.Get("missing").ok());
    // A missing key is a successful lookup with no value, so ok() alone does not say that the key
    // exists.
    EXPECT_EQ(inspector.Get("missing").value, std::nullopt);
    EXPECT_FALSE(inspector.Set("cash", "int", "1").ok());
    EXPECT_FALSE(inspector.Delete("cash").ok());
  }
  EXPECT_EQ(FilesIn(PrefsDir()), std::vector<std::string>{"preferences.db"});

  {
    auto opened = PreferenceInspector::Open(dir_, PreferenceInspector::Access::ReadWrite);
    ASSERT_TRUE(opened.ok()) << opened.error;
    PreferenceInspector& inspector = *opened.value;
    // Covers text that is no number, a fraction for an int, 3000000000 above the int maximum of
    // 2147483647, empty text, a trailing space, 1e99 beyond the float range and an unknown type
    // name. After all of them cash must still be -250.
    const struct {
      const char* type;
      const char* text;
    } rejected[] = {{"int", "abc"}, {"int", "12.5"}, {"int", "3000000000"}, {"int", ""},
                    {"int", "7 "},  {"float", "x"},  {"float", "1e99"},     {"bool", "1"}};
    for (const auto& r : rejected) {
      const auto set = inspector.Set("cash", r.type, r.text);
      EXPECT_FALSE(set.ok()) << r.type << " " << r.text;
    }
    EXPECT_EQ(inspector.Get("cash").value, (Entry{"cash", PreferenceType::Integer, "-250"}));

    EXPECT_EQ(inspector.Set("cash", "int", "-2147483648").value,
              (Entry{"cash", PreferenceType::Integer, "-2147483648"}));
    // Changes the key from float to string, so the store's GetFloat below gives its default of -1.
    EXPECT_TRUE(inspector.Set("volume", "string", "loud").ok());
    EXPECT_TRUE(inspector.Set("ratio", "float", "0.25").ok());
    EXPECT_TRUE(inspector.Set("title", "string", "").ok());
    EXPECT_EQ(inspector.Delete("gone").value, true);
    // Deleting a key that is already gone gives false rather than true.
    EXPECT_EQ(inspector.Delete("gone").value, false);
  }

  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("cash"), std::numeric_limits<int>::min());
  EXPECT_EQ(store->GetString("volume"), "loud");
  EXPECT_EQ(store->GetFloat("volume", -1.0f), -1.0f);
  EXPECT_EQ(store->GetFloat("ratio"), 0.25f);
  EXPECT_TRUE(store->HasKey("title"));
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetString("name"), "Zoë");
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PreferenceStoreTest, InspectorSeesTheCommittedFramesOfARunningGame) {
  auto store = OpenStore();
  store->SetInt("cash", 1);
  store->CommitFrame();
  store->SetInt("cash", 2);  // not committed yet
  auto opened = PreferenceInspector::Open(dir_);
  ASSERT_TRUE(opened.ok()) << opened.error;
  EXPECT_EQ(opened.value->Get("cash").value,
            (PreferenceInspector::Entry{"cash", PreferenceType::Integer, "1"}));
}

// Returns -1 if the file cannot be opened or the query yields no row, which keeps an unreadable
// file apart from format 0.
int FormatOf(const std::string& path) {
  sqlite3* db = nullptr;
  int format = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA user_version",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          return 0;
        },
        &format, nullptr);
  }
  sqlite3_close(db);
  return format;
}

TEST_F(PreferenceStoreTest, TheStoreRecordsItsFormatAndBringsAnOlderOneUpToDate) {
  // The store is destroyed at once; opening alone must create the file and record the format.
  OpenStore();
  EXPECT_EQ(FormatOf(DbPath()), SqlitePreferenceStore::kFormatVersion);

  // The first format did not record itself: user_version 0.
  fs::remove_all(PrefsDir());
  fs::create_directories(PrefsDir());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  // Builds the older layout by hand. The numbers in the type column follow the Value order, 0 for
  // int and 2 for string, as the reads below confirm.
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
  // Opens once more after the upgrade, to see that the converted file still loads.
  EXPECT_EQ(OpenStore()->GetInt("Cash"), 250);
}

TEST_F(PreferenceStoreTest, AStoreOfANewerFormatIsLeftExactlyAsItIs) {
  {
    auto store = OpenStore();
    store->SetInt("Cash", 900);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  const std::string newer =
      "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion + 1);
  Exec(db, newer.c_str());
  sqlite3_close(db);
  // Taken after the version was raised, so any later difference comes from the store or the
  // inspector.
  const std::string bytes = ReadFile(DbPath());
  const std::vector<std::string> files = FilesIn(PrefsDir());

  auto store = OpenStore();
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_NE(store->Problem().find("newer format"), std::string::npos) << store->Problem();
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_NE(log_.Errors()[0].find(DbPath()), std::string::npos) << log_.Errors()[0];
  // The file holds 900, but a store that refuses the format starts from defaults and does not show
  // values it may misread.
  EXPECT_EQ(store->GetInt("Cash"), 0);
  store->SetInt("Cash", 5);
  store->Save();
  // The write, the Save and the close must all stay in memory; closing first means that a commit
  // on close would show in the comparison below.
  store.reset();
  EXPECT_TRUE(ReadFile(DbPath()) == bytes) << "the newer store was changed";
  EXPECT_EQ(FilesIn(PrefsDir()), files);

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
