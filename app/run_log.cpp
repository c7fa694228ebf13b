/*
 * Sends each line to the log file, the terminal or both, and counts the game lines the file did
 * not take. Both channels end in Write, which holds the mutex while it prints and calls ToFile, so
 * lines from different threads do not mix and the counts match the file. OpenFile starts the run's
 * file and then prunes old ones; until it succeeds, lines are still accepted and none counts as
 * lost.
 */
#include "app/run_log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace police {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "police-game-";
constexpr std::string_view kSuffix = ".log";

// police-game-<UTC time>-<pid>.log: names sort by the time the run started.
std::string NewFileName() {
  // The time fields have fixed widths from year to second, which makes name order time order; the
  // process id separates runs started in the same second.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(kPrefix) + stamp + "-" + std::to_string(::getpid()) + std::string(kSuffix);
}

bool IsLogFileName(const std::string& name) {
  // Strictly longer, so something must stand between prefix and suffix. Files with other names in
  // the folder are left out of the pruning.
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

}  // namespace

RunLog::~RunLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RunLog::OpenFile(const std::string& dataDirectory) {
  const fs::path folder = fs::path(dataDirectory) / "logs";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = (folder / NewFileName()).string();
  std::FILE* file = ec ? nullptr : std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    const std::string why = ec ? ec.message() : std::strerror(errno);
    // Reported while the mutex is free: this call ends in Write, which locks it, and a std::mutex
    // must not be locked twice by one thread.
    diagnostics_.Error("cannot write a log file in " + folder.string() + " (" + why +
                       "); the game's log lines are not kept");
    return false;
  }
  // Line by line, so a killed run keeps its log up to its last line.
  std::setvbuf(file, nullptr, _IOLBF, 0);
  {
    std::lock_guard lock(mutex_);
    file_ = file;
    path_ = path;
  }

  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (IsLogFileName(entry.path().filename().string())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // Adding on the left avoids an unsigned subtraction that would wrap with fewer than ten files.
  // With 12 files, indexes 0 and 1 go. The run's own file is spared even if a clock set back sorts
  // it among the oldest.
  for (std::size_t i = 0; i + kKeptFiles < files.size(); ++i)
    if (files[i] != path) fs::remove(files[i], ec);
  return true;
}

std::size_t RunLog::GameLines() const {
  std::lock_guard lock(mutex_);
  return game_lines_ - lost_lines_;
}

std::string RunLog::FileProblem() const {
  std::lock_guard lock(mutex_);
  if (lost_lines_ == 0) return {};
  return std::to_string(lost_lines_) + " game lines not written: " + file_problem_;
}

bool RunLog::ToFile(const char* prefix, std::string_view text) {
  if (file_ == nullptr) return true;
  const int size = static_cast<int>(text.size());
  // The file is line buffered, so the newline forces the write and a full disk shows up here, on
  // the line it affects.
  if (std::fprintf(file_, "%s%.*s\n", prefix, size, text.data()) >= 0) return true;
  // Said once, and on stderr alone: the file may not take it either.
  if (file_problem_.empty()) {
    // The first reason is kept, and its being set is what silences later messages.
    file_problem_ = std::strerror(errno);
    std::fprintf(stderr,
                 "police-game: cannot write the log file %s (%s); lines are missing from it\n",
                 path_.c_str(), file_problem_.c_str());
  }
  return false;
}

void RunLog::Write(bool diagnostic, LogLevel level, std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::lock_guard lock(mutex_);
  if (diagnostic) {
    std::fprintf(stderr, "police-game: %.*s\n", size, text.data());
    ToFile("police-game: ", text);
    return;
  }
  ++game_lines_;
  const bool error = level == LogLevel::Error;
  // Only game lines are counted as lost; a diagnostic has already reached stderr.
  if (!ToFile(error ? "error: " : "", text)) ++lost_lines_;
  if (verbose_) std::fprintf(error ? stderr : stdout, "%.*s\n", size, text.data());
}

}  // namespace police
