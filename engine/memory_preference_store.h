#pragma once
// A preference store that keeps its values in memory only: for tests of game code that do not
// care about the disk, and the program's --no-save runs.
#include <map>
#include <string>
#include <variant>

#include "platform/preference_store.h"

namespace police {

class MemoryPreferenceStore : public PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  int GetInt(std::string_view key, int d = 0) const override { return Get<int>(key, d); }
  float GetFloat(std::string_view key, float d = 0.0f) const override { return Get<float>(key, d); }
  std::string GetString(std::string_view key, std::string_view d = {}) const override {
    return Get<std::string>(key, std::string(d));
  }
  void SetInt(std::string_view key, int v) override { values_[std::string(key)] = v; }
  void SetFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
  void SetString(std::string_view key, std::string_view v) override {
    values_[std::string(key)] = std::string(v);
  }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key) override {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  }
  void Save() override { ++saves_; }
  void CommitFrame() override { ++commits_; }

  // Every key and its value, for a test to compare the whole store.
  const Values& AllValues() const { return values_; }

  int Saves() const { return saves_; }
  int Commits() const { return commits_; }

 private:
  template <class T>
  T Get(std::string_view key, T d) const {
    auto it = values_.find(key);
    if (it == values_.end()) return d;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : d;
  }
  Values values_;
  int saves_ = 0;
  int commits_ = 0;
};

}  // namespace police
