// Opening a damaged store file: truncated, bit-flipped, of another schema or format. The input
// is the file as the game finds it. Whatever it holds:
// - the save inspector reads it without changing it or creating a file beside it;
// - the game's store either keeps it as its save, or moves it aside byte for byte (nothing is
//   lost), or leaves it exactly as it is (a newer format) and keeps the values in memory;
// - a store it keeps reads every row the inspector reads, and a value written to it is there
//   when the game opens it again, without a second move aside.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/preference_inspector.h"
#include "engine/recording_log.h"
#include "engine/sqlite_preference_store.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using police::PreferenceInspector;
using police::PreferenceType;
using police::SqlitePreferenceStore;

// One data directory for the whole run, on a memory file system where there is one.
struct DataDirectory {
  DataDirectory() {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "police-store-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    path = pattern;
  }
  ~DataDirectory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadsAs(const SqlitePreferenceStore& store, const PreferenceInspector::Entry& e) {
  switch (e.type) {
    case PreferenceType::Integer:
      return PreferenceInspector::FormatValue(store.GetInt(e.key, 0)) == e.value &&
             store.GetInt(e.key, 1) == store.GetInt(e.key, 0);
    case PreferenceType::Float: {
      const float a = store.GetFloat(e.key, 0.0f), b = store.GetFloat(e.key, 1.0f);
      return PreferenceInspector::FormatValue(a) == e.value &&
             (std::memcmp(&a, &b, sizeof a) == 0 || std::isnan(a));
    }
    case PreferenceType::String:
      return store.GetString(e.key, "") == e.value && store.GetString(e.key, "x") == e.value;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const DataDirectory scratch;
  const std::string& dir = scratch.path;
  const fs::path path = SqlitePreferenceStore::DatabasePath(dir);
  const fs::path folder = path.parent_path();
  const std::string file(police::fuzz::Text(data, size));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  std::vector<PreferenceInspector::Entry> rows;
  bool listed = false;
  if (auto opened = PreferenceInspector::Open(dir); opened.ok()) {
    auto list = opened.value->List();
    listed = list.ok();
    if (listed) rows = std::move(list.value);
  }
  FUZZ_CHECK(ReadFile(path) == file);
  FUZZ_CHECK(FilesIn(folder) == std::vector<std::string>{"preferences.db"});

  police::RecordingLog log;
  auto store = SqlitePreferenceStore::Open(dir, log);
  const fs::path aside = path.string() + ".corrupt-1";
  const bool movedAside = fs::exists(aside);
  if (movedAside) FUZZ_CHECK(ReadFile(aside) == file);
  if (!store->IsPersistent()) {
    // Only a file the game must not touch ends in memory: the fresh one can always be made here.
    FUZZ_CHECK(!movedAside && ReadFile(path) == file);
    FUZZ_CHECK(!store->Problem().empty());
    return 0;
  }
  if (!movedAside && listed) {
    for (const PreferenceInspector::Entry& row : rows)
      if (row.readable) FUZZ_CHECK(ReadsAs(*store, row));
  }
  store->SetString("FuzzCheck", "kept");
  store->CommitFrame();
  FUZZ_CHECK(store->Problem().empty());
  store.reset();

  store = SqlitePreferenceStore::Open(dir, log);
  FUZZ_CHECK(store->IsPersistent());
  FUZZ_CHECK(!fs::exists(path.string() + (movedAside ? ".corrupt-2" : ".corrupt-1")));
  FUZZ_CHECK(store->GetString("FuzzCheck") == "kept");
  return 0;
}
