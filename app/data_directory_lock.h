#pragma once
// One run per data directory. A play (every session of it) and a prefs set or delete hold an
// exclusive OS file lock on DATA_DIR/prefs/game.lock, beside the store, where no sweep of the
// data directory deletes it. The kernel releases the lock when the process ends, however it
// ends, so a killed run never leaves it stuck. The holder writes its pid into the file, for the
// message a second run gives.
#include <string>

namespace police {

class DataDirectoryLock {
 public:
  enum class State { Held, Busy, Unavailable };

  // createFolder: make DATA_DIR/prefs when it is missing (a play). Never blocks.
  static DataDirectoryLock Acquire(const std::string& dataDirectory, bool createFolder);
  static std::string Path(const std::string& dataDirectory);

  DataDirectoryLock(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock& operator=(DataDirectoryLock&&) = delete;
  ~DataDirectoryLock();

  State state() const { return state_; }
  // Busy: which directory and who holds it; Unavailable: why no lock could be taken.
  const std::string& Message() const { return message_; }

 private:
  DataDirectoryLock(State state, std::string message, int fd = -1)
      : state_(state), message_(std::move(message)), fd_(fd) {}

  State state_;
  std::string message_;
  int fd_;
};

}  // namespace police
