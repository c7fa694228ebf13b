#pragma once
// A small disk for a test: a tmpfs in a mount namespace of the test process's own, so the mount
// goes with the process whatever happens, and a filler that takes its last byte.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace police::testing {

// Mounts a tmpfs of `size` (as the mount option, "4m") at `at`; empty, or why it cannot be had.
inline std::string MountSmallDisk(const std::string& at, const char* size) {
  if (::geteuid() != 0) return "mounting a small disk needs root";
  if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("making mounts private: ") + std::strerror(errno);
  std::filesystem::create_directories(at);
  const std::string options = std::string("size=") + size;
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("mounting a tmpfs: ") + std::strerror(errno);
  return {};
}

// Fills the file system that holds `dir` with DIR/filler, leaving `spare` bytes (whole pages on
// a tmpfs) free. False when the filler cannot be written.
inline bool FillDisk(const std::string& dir, off_t spare = 0) {
  const std::string path = dir + "/filler";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  for (std::size_t size = 2048; size > 0; size /= 2)
    while (::write(fd, block.data(), size) > 0) {
    }
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const bool ok = spare == 0 || (end > spare && ::ftruncate(fd, end - spare) == 0);
  ::close(fd);
  return ok;
}

}  // namespace police::testing
