/*
 * Finds the shipped content and sound folders by trying a short list of candidates in order and
 * taking the first that holds a known marker file. Nothing is cached: each call searches again,
 * and EmbeddedFeedUrl builds on ContentDirectory.
 */
#include "engine/content_files.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/files.h"

#ifndef POLICE_CONTENT_INSTALL_DIR
#define POLICE_CONTENT_INSTALL_DIR ""
#endif
#ifndef POLICE_CONTENT_SOURCE_DIR
#define POLICE_CONTENT_SOURCE_DIR ""
#endif
#ifndef POLICE_SOUNDS_BUILD_DIR
#define POLICE_SOUNDS_BUILD_DIR ""
#endif

namespace police {

namespace {
constexpr const char* kFeedFile = "crosspromo/ad/1.json";

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminator, so the string is cut to the returned length. A failure gives an
  // empty string, which drops the candidate beside the program.
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n)))
      .parent_path()
      .string();
}
}  // namespace

std::string ContentDirectory() {
  const std::string program = ProgramDirectory();
  const std::string candidates[] = {
      program.empty() ? std::string{} : program + "/../share/police-game",
      POLICE_CONTENT_INSTALL_DIR,
      POLICE_CONTENT_SOURCE_DIR,
  };
  // Empty candidates are skipped, since joining one with the marker name would probe from the root
  // folder.
  for (const std::string& dir : candidates)
    if (!dir.empty() && files::Exists(dir + "/" + kFeedFile)) return files::AbsolutePath(dir);
  return {};
}

std::string SoundDirectory() {
  const std::string program = ProgramDirectory();
  const std::string candidates[] = {
      program.empty() ? std::string{} : program + "/../share/police-game/sounds",
      std::string(POLICE_CONTENT_INSTALL_DIR) + "/sounds",
      POLICE_SOUNDS_BUILD_DIR,
  };
  for (const std::string& dir : candidates)
    if (!dir.empty() && files::Exists(dir + "/clips.txt")) return files::AbsolutePath(dir);
  return {};
}

std::string EmbeddedFeedUrl() {
  const std::string dir = ContentDirectory();
  return dir.empty() ? std::string{} : files::FileUrl(dir + "/" + kFeedFile);
}

}  // namespace police
