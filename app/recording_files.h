#pragma once
// The window's recordings in DATA_DIR/recordings/: one per session, named
// session-<UTC time>-<pid>.rec so that names sort by when the session started; the newest
// kKeptRecordings are kept, files of other names are left alone.
#include <cstddef>
#include <string>

namespace police {

inline constexpr std::size_t kKeptRecordings = 3;

// The path for a new session's recording (the folder is created); empty with `error` if not.
std::string NewSessionRecording(const std::string& dataDirectory, std::string& error);
// Removes all but the newest kKeptRecordings session recordings.
void PruneRecordings(const std::string& dataDirectory);

}  // namespace police
