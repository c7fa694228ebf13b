#pragma once
// The log service: keeps every line (tests inspect them, the program counts them) and, when
// echoing, prints info lines to stdout and error lines to stderr as they come.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"

namespace police {

struct LogLine {
  LogLevel level;
  std::string text;
};

class RecordingLog : public Log {
 public:
  explicit RecordingLog(bool echo = false) : echo_(echo) {}

  void Write(LogLevel level, std::string_view text) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    if (echo_) {
      std::FILE* out = level == LogLevel::Error ? stderr : stdout;
      std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
  }

  void Echo(bool echo) { echo_ = echo; }
  std::vector<LogLine> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  bool Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
      if (l.text == text) return true;
    return false;
  }
  int CountOf(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_) n += l.text == text;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  bool echo_;
};

}  // namespace police
