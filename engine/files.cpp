// The file system through std::filesystem, with error codes throughout (nothing throws).
// Last-write times are converted between the file clock and local-clock ticks through the Unix
// epoch, the same way both ways, so a time set is the time read back.
#include "platform/files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/local_clocks.h"

namespace police::files {

namespace fs = std::filesystem;
using std::chrono::file_clock;
using Hundreds = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the earlier file as it was. The process id in the name keeps two processes from sharing
// one temporary file.
bool WriteAllBytes(const std::string& path, std::string_view bytes, std::string& error) {
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temp = target.string() + ".part" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only on reaching the file, so they are flushed before the stream is
    // checked.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    error = "cannot replace " + path + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool Delete(const std::string& path) {
  std::error_code ec;
  // False covers both a file that was not there and one that could not be removed.
  return fs::remove(path, ec);
}

std::optional<Ticks> LastWriteTime(const std::string& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const auto sys = file_clock::to_sys(time);
  // One tick is 100 nanoseconds, so 1.5 seconds after the epoch adds 15,000,000; anything finer is
  // cut off.
  return kUnixEpochTicks + std::chrono::duration_cast<Hundreds>(sys.time_since_epoch()).count();
}

bool SetLastWriteTime(const std::string& path, Ticks time, std::string& error) {
  const std::chrono::sys_time<Hundreds> sys{Hundreds(time - kUnixEpochTicks)};
  std::error_code ec;
  fs::last_write_time(path, file_clock::from_sys(sys), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

std::vector<std::string> ListFiles(const std::string& directory) {
  std::vector<std::string> out;
  std::error_code ec;
  // An error ends the loop: a directory that cannot be opened gives an empty list, and one that
  // fails midway gives the names read so far.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // The status is that of the entry itself, so a symbolic link is left out even when it leads to
    // a regular file.
    if (it->symlink_status(type_ec).type() == fs::file_type::regular)
      out.push_back(it->path().string());
  }
  // Directory iteration has no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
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
      // Other bytes are escaped one by one as two hex digits, high half first: a space, 0x20,
      // becomes %20.
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  return url;
}

}  // namespace police::files
