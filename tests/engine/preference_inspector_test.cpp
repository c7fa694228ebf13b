// The inspector: what it shows of a store, and that it changes nothing it is not asked to.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/preference_store_fixture.h"

namespace police {
namespace {

using namespace prefs_test;

// Asking for write access must not create a store either. The error has to name the database path,
// and the empty listing shows that not even the prefs folder was made.
TEST_F(PreferenceStoreTest, InspectorReportsAMissingStoreAndCreatesNothing) {
  for (auto access :
       {PreferenceInspector::Access::ReadOnly, PreferenceInspector::Access::ReadWrite}) {
    auto opened = PreferenceInspector::Open(dir_, access);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_NE(opened.error.find(DbPath()), std::string::npos) << opened.error;
  }
  EXPECT_TRUE(FilesIn(dir_).empty());
}

// Runs each kind of damage through both access modes and compares the folder with a snapshot taken
// after the damage. The store itself moves such files aside; the inspector must leave them in
// place.
TEST_F(PreferenceStoreTest, InspectorReportsAnUnreadableStoreAndTouchesNothing) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(PrefsDir());
    fs::create_directories(PrefsDir());
    damage.apply(dir_, DbPath());
    const std::vector<std::string> files = FilesIn(PrefsDir());
    // One kind of damage puts a folder where the database belongs; that has no bytes to read, so
    // an empty string stands for it here and in the comparison below.
    const std::string original = fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "";
    // ReadFile gives an empty string for a missing WAL, so this also works for damage without one.
    // The file list catches a WAL that appears empty.
    const std::string wal = ReadFile(DbPath() + "-wal");
    for (auto access :
         {PreferenceInspector::Access::ReadOnly, PreferenceInspector::Access::ReadWrite}) {
      auto opened = PreferenceInspector::Open(dir_, access);
      EXPECT_FALSE(opened.ok());
      EXPECT_NE(opened.error.find(DbPath()), std::string::npos) << opened.error;
      EXPECT_EQ(FilesIn(PrefsDir()), files);
      // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of a failure message,
      // which EXPECT_EQ would print.
      EXPECT_TRUE((fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "") == original)
          << "the file changed";
      EXPECT_TRUE(ReadFile(DbPath() + "-wal") == wal) << "the WAL changed";
    }
  }
}

TEST_F(PreferenceStoreTest, InspectorListsAndEditsAStore) {
  using Entry = PreferenceInspector::Entry;
  {
    // Nothing calls CommitFrame in this block, so the values reach the disk when the store is
    // destroyed at its end.
    auto store = OpenStore();
    store->SetInt("cash", -250);
    store->SetFloat("volume", 0.8f);
    store->SetString("name", "Zoë");
    store->SetInt("gone", 1);
  }
  // A clean close leaves no WAL or shared memory file behind. The same check after the read-only
  // session shows that looking leaves none either.
  ASSERT_EQ(FilesIn(PrefsDir()), std::vector<std::string>{"preferences.db"});

  {
    auto opened = PreferenceInspector::Open(dir_);
    ASSERT_TRUE(opened.ok()) << opened.error;
    PreferenceInspector& inspector = *opened.value;
    const auto listed = inspector.List();
    ASSERT_TRUE(listed.ok()) << listed.error;
    // Sorted by key, not in the order of writing, which was cash, volume, name, gone.
    EXPECT_EQ(listed.value, (std::vector<Entry>{{"cash", PreferenceType::Integer, "-250"},
                                                {"gone", PreferenceType::Integer, "1"},
                                                {"name", PreferenceType::String, "Zoë"},
                                                {"volume", PreferenceType::Float, "0.8"}}));
    EXPECT_EQ(inspector.Get("volume").value, (Entry{"volume", PreferenceType::Float, "0.8"}));
    EXPECT_TRUE(inspector.Get("missing").ok());
    // A missing key is a successful answer without a value, so callers can tell it from a failed
    // read.
    EXPECT_EQ(inspector.Get("missing").value, std::nullopt);
    // Open without an access argument gives a read-only inspector, so both kinds of edit must
    // fail.
    EXPECT_FALSE(inspector.Set("cash", "int", "1").ok());
    EXPECT_FALSE(inspector.Delete("cash").ok());
  }
  EXPECT_EQ(FilesIn(PrefsDir()), std::vector<std::string>{"preferences.db"});

  {
    auto opened = PreferenceInspector::Open(dir_, PreferenceInspector::Access::ReadWrite);
    ASSERT_TRUE(opened.ok()) << opened.error;
    PreferenceInspector& inspector = *opened.value;
    // Among these, 3000000000 is above the int limit of 2147483647, 1e99 is above the largest
    // float (about 3.4e38), "7 " has a trailing space, and bool is not a type the store knows.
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

    // The lowest int is still accepted, so the range check must not be off by one at that end.
    EXPECT_EQ(inspector.Set("cash", "int", "-2147483648").value,
              (Entry{"cash", PreferenceType::Integer, "-2147483648"}));
    // An edit may change a key's type. The game then reads volume as a string, and GetFloat below
    // falls back to its default of -1.
    EXPECT_TRUE(inspector.Set("volume", "string", "loud").ok());
    EXPECT_TRUE(inspector.Set("ratio", "float", "0.25").ok());
    EXPECT_TRUE(inspector.Set("title", "string", "").ok());
    EXPECT_EQ(inspector.Delete("gone").value, true);
    // Deleting an absent key answers false, the sign that nothing was removed.
    EXPECT_EQ(inspector.Delete("gone").value, false);
  }

  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("cash"), std::numeric_limits<int>::min());
  EXPECT_EQ(store->GetString("volume"), "loud");
  EXPECT_EQ(store->GetFloat("volume", -1.0f), -1.0f);
  EXPECT_EQ(store->GetFloat("ratio"), 0.25f);
  // An empty string is a stored value, not a missing key.
  EXPECT_TRUE(store->HasKey("title"));
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetString("name"), "Zoë");
  EXPECT_TRUE(log_.lines.empty());
}

// The store stays open while the inspector reads the same database. It must see the committed 1
// and not the pending 2, which is still held by the store.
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

}  // namespace
}  // namespace police
