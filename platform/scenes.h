#pragma once
// The build's scene list and scene loading. A scene is built by a function that creates its
// objects, as a scene author would lay them out. Loading at once takes effect at the end of the
// frame; loading in the background reports progress from 0 to 1 on a fixed per-frame schedule,
// holds at 0.9 while activation is held back, and switches once activation is allowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace police {

class World;

using SceneBuilder = std::function<void(World&)>;

struct SceneEntry {
  std::string name;
  SceneBuilder build;
};

class SceneList {
 public:
  void Add(std::string name, SceneBuilder build) {
    entries_.push_back({std::move(name), std::move(build)});
  }
  int IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
  }
  const SceneEntry* At(int index) const {
    return index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[index] : nullptr;
  }
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<SceneEntry> entries_;
};

// Progress of one background load. Shared between the engine and whoever asked for it.
class BackgroundLoad {
 public:
  // Progress per frame while loading; the load reaches the 0.9 hold after nine frames.
  static constexpr float kProgressPerFrame = 0.1f;
  static constexpr float kHoldProgress = 0.9f;

  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool ActivationAllowed() const { return allow_activation_; }
  void AllowActivation(bool allow) { allow_activation_ = allow; }
  int SceneIndex() const { return scene_index_; }

 private:
  friend class World;
  int scene_index_ = -1;
  int steps_ = 0;
  bool switching_ = false;
  float progress_ = 0.0f;
  bool allow_activation_ = true;
  bool done_ = false;
};

}  // namespace police
