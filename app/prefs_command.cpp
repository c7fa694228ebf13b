#include "app/prefs_command.h"

#include <cstdio>
#include <optional>

#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "engine/preference_inspector.h"

namespace police {

namespace {
int Fail(const std::string& error, int status = exit_status::kFailed) {
  std::fprintf(stderr, "police-game prefs: %s\n", error.c_str());
  return status;
}
}  // namespace

int RunPrefsCommand(const Options& options) {
  const bool writes = options.prefs_action == PrefsAction::Set ||
                      options.prefs_action == PrefsAction::Delete;
  // A running game would overwrite the change, or lose its own: writes wait for it to finish.
  // Reads see its last committed frame.
  std::optional<DataDirectoryLock> lock;
  if (writes) {
    lock.emplace(DataDirectoryLock::Acquire(options.data_dir, false));
    if (lock->state() == DataDirectoryLock::State::Busy)
      return Fail(lock->Message() + "; try again once it has finished", exit_status::kBusy);
  }
  auto opened = PreferenceInspector::Open(options.data_dir,
                                          writes ? PreferenceInspector::Access::ReadWrite
                                                 : PreferenceInspector::Access::ReadOnly);
  if (!opened.ok()) return Fail(opened.error);
  PreferenceInspector& store = *opened.value;

  switch (options.prefs_action) {
    case PrefsAction::List: {
      auto entries = store.List();
      if (!entries.ok()) return Fail(entries.error);
      for (const auto& e : entries.value)
        std::printf("%s\t%s\t%s\n", e.key.c_str(),
                    std::string(PreferenceInspector::TypeName(e.type)).c_str(), e.value.c_str());
      return 0;
    }
    case PrefsAction::Get: {
      auto entry = store.Get(options.key);
      if (!entry.ok()) return Fail(entry.error);
      if (!entry.value) return Fail("no key \"" + options.key + "\"");
      std::printf("%s\n", entry.value->value.c_str());
      return 0;
    }
    case PrefsAction::Set: {
      auto entry = store.Set(options.key, options.type, options.value);
      if (!entry.ok()) return Fail(entry.error);
      return 0;
    }
    case PrefsAction::Delete: {
      auto removed = store.Delete(options.key);
      if (!removed.ok()) return Fail(removed.error);
      if (!removed.value) return Fail("no key \"" + options.key + "\"");
      return 0;
    }
  }
  return exit_status::kFailed;
}

}  // namespace police
