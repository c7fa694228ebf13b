/*
 * Carries out one list, get, set or delete on the stored preferences and turns the result into an
 * exit status. The arguments are checked first, then an action that writes takes the data
 * directory's lock, and only then is the store opened, with no more access than the action needs.
 * Results go to stdout and error messages to stderr, so a script can read the output by itself.
 */
#include "app/prefs_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "engine/preference_inspector.h"

namespace police {

namespace {

// Returns the status it is given, so a caller can report and leave in one statement; bad usage and
// a busy directory pass their own status.
int Fail(const std::string& error, int status = exit_status::kFailed) {
  std::fprintf(stderr, "police-game prefs: %s\n", error.c_str());
  return status;
}

// One key per line with tab-separated fields: control characters (which only the game itself
// can have stored) and the backslash are escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Plain char may be signed: without the cast, bytes from 0x80 up would be negative, pass the
    // test for below 0x20, and UTF-8 text would come out escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      // Doubled, so that a stored backslash followed by "t" reads differently from an escaped tab.
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Decided before the store is touched.
std::string CheckArguments(const Options& options) {
  // An empty string means no objection. For a set, the key, the type and the value are tested in
  // that order and the first problem is the one reported.
  if (options.prefs_action != PrefsAction::Set) return {};
  if (std::string error = PreferenceInspector::CheckKey(options.key); !error.empty()) return error;
  const std::optional<PreferenceType> type = PreferenceInspector::ParseTypeName(options.type);
  if (!type) return "unknown type '" + options.type + "' (int, float or string)";
  return PreferenceInspector::ParseValue(*type, options.value).error;
}

}  // namespace

int RunPrefsCommand(const Options& options) {
  if (std::string error = CheckArguments(options); !error.empty())
    return Fail(error, exit_status::kUsage);
  const bool writes =
      options.prefs_action == PrefsAction::Set || options.prefs_action == PrefsAction::Delete;
  // A running game would overwrite the change, or lose its own: writes wait for it to finish.
  // Reads see its last committed frame.
  std::optional<DataDirectoryLock> lock;
  if (writes) {
    // The lock lives until the function returns and is declared before the store, so the store is
    // closed before the lock is released.
    lock.emplace(DataDirectoryLock::Acquire(options.data_dir, false));
    if (lock->state() == DataDirectoryLock::State::Busy)
      return Fail(lock->Message() + "; try again once it has finished", exit_status::kBusy);
  }
  auto opened =
      PreferenceInspector::Open(options.data_dir, writes ? PreferenceInspector::Access::ReadWrite
                                                         : PreferenceInspector::Access::ReadOnly);
  if (!opened.ok()) return Fail(opened.error);
  PreferenceInspector& store = *opened.value;

  switch (options.prefs_action) {
    case PrefsAction::List: {
      auto entries = store.List();
      if (!entries.ok()) return Fail(entries.error);
      for (const auto& e : entries.value) {
        // An unreadable entry is listed with that word as its type, so one bad value does not hide
        // the rest.
        const std::string_view type =
            e.readable ? PreferenceInspector::TypeName(e.type) : "unreadable";
        std::printf("%s\t%.*s\t%s\n", Escaped(e.key).c_str(), static_cast<int>(type.size()),
                    type.data(), Escaped(e.value).c_str());
      }
      return exit_status::kDone;
    }
    case PrefsAction::Get: {
      auto entry = store.Get(options.key);
      if (!entry.ok()) return Fail(entry.error);
      // A failed lookup and an absent key are separate cases: the first carries an error, the
      // second succeeds with no value.
      if (!entry.value) return Fail("no key \"" + options.key + "\"");
      if (!entry.value->readable)
        return Fail("the key \"" + options.key + "\" is unreadable (" + entry.value->value + ")");
      // Printed raw, unlike in the list, so a value with a newline spans several lines.
      std::printf("%s\n", entry.value->value.c_str());
      return exit_status::kDone;
    }
    case PrefsAction::Set: {
      auto entry = store.Set(options.key, options.type, options.value);
      if (!entry.ok()) return Fail(entry.error);
      return exit_status::kDone;
    }
    case PrefsAction::Delete: {
      auto removed = store.Delete(options.key);
      if (!removed.ok()) return Fail(removed.error);
      // Deleting a key that is not there counts as a failure, so a mistyped name is noticed.
      if (!removed.value) return Fail("no key \"" + options.key + "\"");
      return exit_status::kDone;
    }
  }
  // Reached when the action is none of the four above.
  return exit_status::kFailed;
}

}  // namespace police
