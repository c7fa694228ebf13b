#pragma once
// Where a run's lines go. The game's own log lines go to the run's log file and reach the
// terminal only when verbose (info on stdout, errors on stderr). Diagnostics of the program and
// its services (the store, the lock, the report) always reach stderr, and the log file too.
// Each run writes a new file in DATA_DIR/logs/; the oldest beyond kKeptFiles are removed.
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace police {

class RunLog {
 public:
  static constexpr int kKeptFiles = 10;

  explicit RunLog(bool verbose) : verbose_(verbose) {}
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Starts a new file in <dataDirectory>/logs/ and removes the oldest ones beyond kKeptFiles.
  // When no file can be written, says why on stderr and goes on without one.
  bool OpenFile(const std::string& dataDirectory);
  // Empty while no file is open.
  const std::string& FilePath() const { return path_; }

  Log& Game() { return game_; }
  Log& Diagnostics() { return diagnostics_; }
  // The game's lines that reached the file (all of them when no file is open).
  std::size_t GameLines() const;
  // Why lines are missing from the file (a full disk); empty when none are.
  std::string FileProblem() const;

 private:
  class Channel : public Log {
   public:
    Channel(RunLog& owner, bool diagnostic) : owner_(owner), diagnostic_(diagnostic) {}
    void Write(LogLevel level, std::string_view text) override {
      owner_.Write(diagnostic_, level, text);
    }

   private:
    RunLog& owner_;
    bool diagnostic_;
  };

  void Write(bool diagnostic, LogLevel level, std::string_view text);
  // Writes a line to the file, if one is open; false when the file did not take it.
  bool ToFile(const char* prefix, std::string_view text);

  mutable std::mutex mutex_;
  const bool verbose_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::size_t game_lines_ = 0;
  std::size_t lost_lines_ = 0;  // lines the file did not take
  std::string file_problem_;
  Channel game_{*this, false};
  Channel diagnostics_{*this, true};
};

}  // namespace police
