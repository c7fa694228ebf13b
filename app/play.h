#pragma once
// A play of the game: the gameplay scene, the autopilot over the chosen missions, the progress
// lines, the summary and the report.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"

namespace police {

// The missions named in `list` (indices or objective names, comma separated; empty: all), in
// the order given, each as often as given; false with a reason for an empty entry or a name
// that is neither.
bool SelectMissions(const std::string& list, std::vector<int>& out, std::string& error);

struct PlayReport;
class DataDirectoryLock;
class Log;
class SqlitePreferenceStore;

// The save of a data directory this run holds the lock of; without the lock another run could
// write the same store, so this one gets a store that keeps nothing (and says why).
std::unique_ptr<SqlitePreferenceStore> OpenSave(const DataDirectoryLock& lock,
                                                const std::string& dataDirectory, Log& log);

// Returns the exit status (app/exit_status.h). The play's figures go to `out` when given.
int RunPlay(const Options& options, PlayReport* out = nullptr);

}  // namespace police
