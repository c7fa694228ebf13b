// The file system through std::filesystem, with error codes throughout (nothing throws).
// Last-write times are converted between the file clock and local-clock ticks through the Unix
// epoch, the same way both ways, so a time set is the time read back.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "engine/local_clocks.h"

namespace police::files {

namespace fs = std::filesystem;
using std::chrono::file_clock;
using Hundreds = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

bool Exists(const std::string& path) {
  std::error_code ec;
  // Links are followed, so a link whose target is gone counts as absent.
  return fs::exists(path, ec);
}

bool IsLink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(path, ec);
}

// The bytes go to a temporary file beside the target, which is then renamed over it, so a reader
// finds the old content or the new, not a half-written file. The same folder keeps the rename
// within one file system, and the process id keeps two processes off the same temporary name.
bool WriteAllBytes(const std::string& path, std::string_view bytes, std::string& error) {
  std::error_code ec;
  const fs::path target(path);
  // An error here is not examined: if the folder is still missing, the open below fails and
  // reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temp = target.string() + ".part" + std::to_string(::getpid());
  {
    // Never through a link planted at the temporary name.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::size_t written = 0;
    // write may take only part of the data, so the loop goes on from where it stopped. Empty input
    // skips it and leaves an empty file.
    while (fd >= 0 && written < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    // close can report a write error that was held back, so its failure counts as a failed write.
    const bool closed = fd >= 0 && ::close(fd) == 0;
    if (!closed || written < bytes.size()) {
      error = "cannot write " + temp.string();
      if (fd >= 0) fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // The message is built before the clean-up, which reuses ec and would overwrite the reason.
    error = "cannot replace " + path + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool Delete(const std::string& path) {
  std::error_code ec;
  // Also false when there was nothing to delete.
  return fs::remove(path, ec);
}

std::optional<Ticks> LastWriteTime(const std::string& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const auto sys = file_clock::to_sys(time);
  // Ticks are 100 ns long, so a file written one second after the Unix epoch gives kUnixEpochTicks
  // + 10,000,000.
  return kUnixEpochTicks + std::chrono::duration_cast<Hundreds>(sys.time_since_epoch()).count();
}

bool SetLastWriteTime(const std::string& path, Ticks time, std::string& error) {
  // Opened without following a link and set through the descriptor, so no link swapped in
  // between can redirect it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ELOOP ? path + " is a link"
                           : std::error_code(errno, std::generic_category()).message();
    return false;
  }
  const std::int64_t since = time - kUnixEpochTicks;
  const std::int64_t perSecond = timespan::kTicksPerSecond;
  std::int64_t seconds = since / perSecond, rest = since % perSecond;
  // Division rounds toward zero, but the nanosecond field must not be negative. One tick before
  // the epoch gives 0 seconds and rest -1, which becomes -1 seconds and 9,999,999 ticks, or
  // 999,999,900 ns.
  if (rest < 0) {
    rest += perSecond;
    --seconds;
  }
  // The first entry is the access time, left as it is; only the modification time changes.
  const timespec times[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(seconds), static_cast<long>(rest * 100)}};
  const bool ok = ::futimens(fd, times) == 0;
  if (!ok) error = std::error_code(errno, std::generic_category()).message();
  ::close(fd);
  return ok;
}

std::vector<std::string> ListFiles(const std::string& directory) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // symlink_status looks at the entry itself, so links to files are left out, as are folders.
    if (it->symlink_status(type_ec).type() == fs::file_type::regular)
      out.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // Dots are resolved in the text alone, so the path need not exist and links stay unresolved.
  return ec ? path : absolute.lexically_normal().string();
}

std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : AbsolutePath(path)) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += c;
    } else {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  return url;
}

}  // namespace police::files
