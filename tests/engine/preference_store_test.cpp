// The store as the game uses it: values, frames, commits and syncs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/preference_store_fixture.h"

namespace police {
namespace {

using namespace prefs_test;

// Counts the fsyncs SQLite asks for, by wrapping the default file system while it lives.
class SyncCountingFileSystem {
 public:
  // Construct this before opening any connection to be counted, and keep one instance at a time:
  // all state is static, and a second one would find the first as the default and forward to
  // itself.
  SyncCountingFileSystem() {
    // A null name asks for the current default, so this must run before the wrapper is registered
    // as the default below.
    base_ = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the path limit, the private data pointer and every method not
    // replaced below, so those go straight to the base's own functions.
    vfs_ = *base_;
    vfs_.zName = "sync-counting";
    // SQLite allocates szOsFile bytes per open file. The sum leaves room for the wrapper's File
    // with the base's own file record directly behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &OpenFile;
    // The forwarders pass base_ instead of the pointer they receive, so the base's methods see
    // their own file system. They capture nothing, which lets them convert to C function pointers;
    // base_ is reachable because it is static.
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
    // The 1 makes this the default, so connections that name no file system go through it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Registering the base again with 1 makes it the default once more, so later tests open their
  // files without the counter.
  ~SyncCountingFileSystem() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  static int Syncs() { return syncs_; }
  static void Reset() { syncs_ = 0; }

 private:
  // SQLite only knows the sqlite3_file at the start of this record. It must stay the first member,
  // because Real() casts that pointer back to File.
  struct File {
    sqlite3_file file;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // Opens the base's file inside the same allocation and puts the counting methods in front of it.
  static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                      int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // One File past the start is the space that szOsFile reserved for the base.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = base_->xOpen(base_, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the base's
    // null keeps it from closing a file the base did not open.
    file->file.pMethods = file->real->pMethods ? &methods_ : nullptr;
    return rc;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline int syncs_ = 0;
  // The entries are positional and must follow the member order of sqlite3_io_methods. Version 3
  // tells SQLite that the shared memory methods and xFetch/xUnfetch exist, so those are forwarded
  // too.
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
        // Counts the request whatever its result, for every file opened through the wrapper, be it
        // database, journal or write-ahead log.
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
  // Reading with a default must not create the key.
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PreferenceStoreTest, EveryValueRoundTripsWithinTheFrameAndThroughTheFile) {
  // The cases include values that plain comparison handles badly: NaN differs from itself and
  // -0.0f equals 0.0f, hence SameValue. The string with a nul gives its length, 4 + 1 + 3 = 8, or
  // it would end at "with".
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
  // The first store was destroyed with its block, so these values can only come from the file.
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
  // The first pass writes and reads within the frame. The second writes nothing and reads what the
  // first store committed when it closed at the end of the pass.
  for (int reopen = 0; reopen < 2; ++reopen) {
    auto store = OpenStore();
    for (std::size_t w = 0; w < written.size(); ++w) {
      const std::string key = "key" + std::to_string(w);
      if (reopen == 0) WriteValue(*store, key, written[w]);
      EXPECT_TRUE(store->HasKey(key));
      for (std::size_t r = 0; r < defaults.size(); ++r) {
        // For example key1 holds 4.5f: read as int it gives -7, as float 4.5f, as string
        // "default".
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
    // Here the type changes before anything is committed; "across-frames" changes it over a value
    // already in the file.
    store->SetInt("same-frame", 5);
    store->SetString("same-frame", "five");
    store->SetFloat("across-frames", 1.5f);
    store->CommitFrame();
    store->SetInt("across-frames", 3);
    // The pending int must hide the committed float at once, not only after the next commit.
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
  // This time the value is already in the file, so the pending delete has to hide it, where the
  // first delete only had an uncommitted write to undo.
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
  // Counts keys, not writes: old, kept, cash, volume, name and never make six, although "never"
  // was both set and deleted.
  EXPECT_EQ(store->PendingKeys(), 6u);
  {
    CaptureLog otherLog;
    // A second store on the same folder sees only what is committed, so it still finds "old" and
    // the earlier value of "kept".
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
    // No CommitFrame here: the destructor alone has to write both keys.
    auto store = OpenStore();
    store->SetInt("cash", 7);
    store->SetString("name", "Bo");
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("cash"), 7);
  EXPECT_EQ(store->GetString("name"), "Bo");
}

TEST_F(PreferenceStoreTest, SaveSyncsToDiskAndAFrameCommitDoesNot) {
  // Declared before the store so that the store opens through it and is closed before it is
  // unregistered.
  SyncCountingFileSystem files;
  auto store = OpenStore();
  // Drops whatever syncs opening the store caused.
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
  store->CommitFrame();
  SyncCountingFileSystem::Reset();
  // Nothing is pending now, but the frame commit reached the file without a sync, so Save must
  // still ask for one.
  store->Save();
  EXPECT_GT(SyncCountingFileSystem::Syncs(), 0) << "after a frame commit";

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
  // Both commits meet the lock and fail, yet only the first failure adds an error line, so a long
  // lock does not fill the log frame after frame.
  store->CommitFrame();
  store->SetString("name", "Cy");
  store->CommitFrame();
  ASSERT_EQ(log_.Errors().size(), 1u);
  EXPECT_NE(log_.Errors()[0].find("could not save"), std::string::npos) << log_.Errors()[0];
  // The failed writes stay pending, "cash" from the first frame and "name" from the second, and
  // reads are still answered from them.
  EXPECT_EQ(store->PendingKeys(), 2u);
  EXPECT_EQ(store->GetInt("cash"), 300);

  Exec(other, "COMMIT");
  sqlite3_close(other);
  // With the lock released, one commit writes the keys of both failed frames.
  store->CommitFrame();
  EXPECT_EQ(store->PendingKeys(), 0u);
  // One error for the whole failing spell and one info line once a commit succeeds again.
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_EQ(log_.lines[1].first, LogLevel::Info);

  CaptureLog otherLog;
  auto reopened = SqlitePreferenceStore::Open(dir_, otherLog);
  EXPECT_EQ(reopened->GetInt("cash"), 300);
  EXPECT_EQ(reopened->GetString("name"), "Cy");
}

}  // namespace
}  // namespace police
