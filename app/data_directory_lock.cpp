#include "app/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace police {

namespace {

namespace fs = std::filesystem;

// The holder's pid as it wrote it; empty while it has not yet done so.
std::string ReadHolder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
  return pid;
}

}  // namespace

std::string DataDirectoryLock::Path(const std::string& dataDirectory) {
  return (fs::path(dataDirectory) / "prefs" / "game.lock").string();
}

DataDirectoryLock DataDirectoryLock::Acquire(const std::string& dataDirectory, bool createFolder) {
  const std::string path = Path(dataDirectory);
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (createFolder) fs::create_directories(folder, ec);
  if (ec) {
    return {State::Unavailable,
            "cannot create the folder " + folder.string() + " (" + ec.message() + ")"};
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const bool writable = fd >= 0;
  // Another user's run may have made the file: a lock through a read-only descriptor works too.
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {State::Unavailable, "cannot open " + path + " (" + std::strerror(errno) + ")"};

  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      return {State::Unavailable, "cannot lock " + path + " (" + std::strerror(error) + ")"};
    }
    // The holder writes its pid just after it takes the lock.
    std::string holder = ReadHolder(fd);
    for (int tries = 0; holder.empty() && tries < 10; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      holder = ReadHolder(fd);
    }
    ::close(fd);
    return {State::Busy, "the data directory " + dataDirectory +
                             " is in use by another police-game (pid " +
                             (holder.empty() ? "unknown" : holder) + ")"};
  }
  if (writable) {
    // A pid that cannot be written only leaves a second run's message without it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    static_cast<void>(written);
  }
  return {State::Held, {}, fd};
}

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : state_(other.state_), message_(std::move(other.message_)), fd_(other.fd_) {
  other.fd_ = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace police
