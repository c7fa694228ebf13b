#pragma once
// The file system as the game uses it: whole files, last-write times on the local clock, and
// the plain files of one directory. Nothing throws; failures come back as false or an error text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace police::files {

bool Exists(const std::string& path);
// Whether the path itself is a symbolic link (whatever it points to).
bool IsLink(const std::string& path);
// Writes through a temporary file in the same directory, then renames it over the target, so a
// reader never sees half a file; a link at the target is replaced, never written through.
// Creates the directory if needed.
bool WriteAllBytes(const std::string& path, std::string_view bytes, std::string& error);
bool Delete(const std::string& path);
// Last-write times as local-clock ticks.
std::optional<Ticks> LastWriteTime(const std::string& path);
// Never through a link: a link at the path is refused, so its target keeps its time.
bool SetLastWriteTime(const std::string& path, Ticks time, std::string& error);
// Paths of the regular files directly in `directory` (no subdirectories, no links), sorted.
std::vector<std::string> ListFiles(const std::string& directory);
// An absolute form of a path (relative ones are taken from the working directory).
std::string AbsolutePath(const std::string& path);
// "file://" and the absolute path, with every byte outside the unreserved set and "/"
// percent-encoded.
std::string FileUrl(const std::string& path);

}  // namespace police::files
