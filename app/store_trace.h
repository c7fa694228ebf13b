#pragma once
// A development aid for the kill tests: wraps the play's preference store and, after each
// frame's commit and each save, appends the digest of what the store's file then holds to a
// trace file, one line per change. A play is deterministic, so the trace of an uninterrupted
// play lists every state its file can be left in by a kill. Reached through a hidden option.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/preference_store.h"

struct sqlite3;

namespace police {

class StoreTrace : public PreferenceStore {
 public:
  // Digest of every row of a store's file, in key order; a file without the table digests as
  // an empty store. 0 when the file cannot be read.
  static std::uint64_t Digest(sqlite3* db);

  // Traces `store`, whose file is `databasePath`, into `tracePath`; `error` says why not.
  StoreTrace(PreferenceStore& store, std::string databasePath, const std::string& tracePath,
             std::string& error);
  ~StoreTrace() override;
  StoreTrace(const StoreTrace&) = delete;
  StoreTrace& operator=(const StoreTrace&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override {
    return store_.GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
    return store_.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
    return store_.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, int value) override { store_.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { store_.SetFloat(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    store_.SetString(key, value);
  }
  bool HasKey(std::string_view key) const override { return store_.HasKey(key); }
  void DeleteKey(std::string_view key) override { store_.DeleteKey(key); }

  void Save() override;
  void CommitFrame() override;

 private:
  void Record();

  PreferenceStore& store_;
  std::string database_path_;
  std::FILE* trace_ = nullptr;
  sqlite3* reader_ = nullptr;
  std::uint64_t last_ = 0;
  bool recorded_ = false;
};

}  // namespace police
