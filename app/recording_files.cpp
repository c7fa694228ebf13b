/*
 * Names the file for a new session's recording, creating its folder, and deletes the oldest
 * recordings beyond the number kept.
 */
#include "app/recording_files.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

namespace police {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".rec";

fs::path Folder(const std::string& dataDirectory) { return fs::path(dataDirectory) / "recordings"; }

}  // namespace

std::string NewSessionRecording(const std::string& dataDirectory, std::string& error) {
  std::error_code ec;
  fs::create_directories(Folder(dataDirectory), ec);
  if (ec) {
    error = "cannot keep the session's recording in " + Folder(dataDirectory).string() + " (" +
            ec.message() + ")";
    return {};
  }
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // The stamp has second precision; the process id after it keeps apart two games started in the
  // same second.
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return (Folder(dataDirectory) /
          (std::string(kPrefix) + stamp + "-" + std::to_string(::getpid()) + std::string(kSuffix)))
      .string();
}

void PruneRecordings(const std::string& dataDirectory) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder(dataDirectory), ec)) {
    const std::string name = entry.path().filename().string();
    // The name must be longer than prefix and suffix together, 12 characters, so a bare
    // "session-.rec" is not taken for a recording. Symbolic links are passed over too.
    if (name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
        name.ends_with(kSuffix) && entry.is_regular_file(ec) && !entry.is_symlink(ec))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  // With five files and three kept, i takes 0 and 1, the two oldest. Adding on the left avoids an
  // unsigned size() - kKeptRecordings, which would wrap with fewer than three files.
  for (std::size_t i = 0; i + kKeptRecordings < files.size(); ++i) fs::remove(files[i], ec);
}

}  // namespace police
