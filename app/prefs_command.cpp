#include "app/prefs_command.h"

#include <cstdio>

#include "engine/preference_inspector.h"

namespace police {

namespace {
int Fail(const std::string& error) {
  std::fprintf(stderr, "police-game prefs: %s\n", error.c_str());
  return 1;
}
}  // namespace

int RunPrefsCommand(const Options& options) {
  const bool writes = options.prefs_action == PrefsAction::Set ||
                      options.prefs_action == PrefsAction::Delete;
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
  return 1;
}

}  // namespace police
