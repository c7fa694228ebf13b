#pragma once
// The key-value preference store: the only persisted game state. One typed value per key;
// reading a key as another type gives the default. Every write is visible to every later read
// at once. The engine commits all writes of one frame together at the end of that frame;
// Save() commits and syncs at once.
#include <string>
#include <string_view>

namespace police {

enum class PreferenceType { Integer, Float, String };

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // Commits everything written so far and syncs it to disk.
  virtual void Save() = 0;
  // Called by the engine at the end of every frame: one transaction for the frame's writes.
  virtual void CommitFrame() = 0;
};

}  // namespace police
