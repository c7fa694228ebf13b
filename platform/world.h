#pragma once
// The engine as game code sees it: the scene's objects, the clocks, scene loading and the
// services. One World runs one game; app/ creates it with its services and steps its frames.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/game_time.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/preference_store.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/scenes.h"

namespace police {

class TaskScheduler;

struct Services {
  Log& log;
  PreferenceStore& prefs;
  LocalClock& clock;
  Random& random;
  Application& app;
};

// A part of the engine that takes its turn in the frame (physics, animation, input, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After the main-thread actions, before the first-frame calls.
  virtual void DeliverInput() {}
  // After the behaviours' OnPhysicsStep of one fixed step.
  virtual void PhysicsStep(double /*step*/) {}
  // After the behaviours' OnEveryFrame.
  virtual void AfterEveryFrame() {}
};

class World {
 public:
  World(Services services, SceneList scenes = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Services.
  Log& GetLog() const { return services_.log; }
  PreferenceStore& Prefs() const { return services_.prefs; }
  LocalClock& Clock() const { return services_.clock; }
  Random& Rng() const { return services_.random; }
  Application& App() const { return services_.app; }
  MainThreadExecutor& MainThread() { return main_thread_; }
  GameTime& Time() { return time_; }
  const GameTime& Time() const { return time_; }

  // Objects. A new object is active; under an inactive parent it is not active in the hierarchy.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template (its subtree and components) under a parent.
  SceneObject& Copy(const SceneObject& original, SceneObject* parent);
  void Destroy(SceneObject& object);
  void Destroy(Behaviour& behaviour);

  // While a batch is open, hooks of newly created and activated objects wait; closing the batch
  // runs every OnCreation, then every OnEnabling. Scene loads build their scene in one batch.
  void BeginBatch();
  void EndBatch();

  // The scene's single behaviour of exactly type T on an active object, first created first.
  template <class T>
  T* FindSingle() const {
    return static_cast<T*>(FindSingle(typeid(T)));
  }
  Behaviour* FindSingle(std::type_index type) const;
  // All live behaviours of exactly type T, in creation order (active or not).
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Behaviour* b : AllOfType(typeid(T))) out.push_back(static_cast<T*>(b));
    return out;
  }
  std::vector<Behaviour*> AllOfType(std::type_index type) const;
  // First active object with that name or tag, in hierarchy pre-order.
  SceneObject* FindObject(std::string_view name) const;
  SceneObject* FindObjectWithTag(std::string_view tag) const;
  std::size_t RootCount() const;
  SceneObject& RootAt(std::size_t index) const;

  // Scenes.
  const SceneList& Scenes() const { return scenes_; }
  // Loads a scene at the end of this frame; false (with a log line) for an unknown scene.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<BackgroundLoad> LoadSceneInBackground(const std::string& name);
  std::shared_ptr<BackgroundLoad> LoadSceneInBackground(int buildIndex);
  // Replaces the scene now; for start-up and tests, outside a frame. Inside a frame use LoadScene.
  bool OpenScene(int buildIndex);
  const std::string& ActiveSceneName() const { return active_scene_name_; }
  int ActiveSceneIndex() const { return active_scene_index_; }

  // Frame. The first frame has frame time 0; after that frame time = real step x time scale.
  void StepFrame(double realStep);
  // Systems take their turn in every frame in the order they were added. Components reach the
  // system they belong to through FindSystem, by the interface platform/ declares for it.
  void AddSystem(EngineSystem& system) { systems_.push_back(&system); }
  void RemoveSystem(EngineSystem& system);
  template <class T>
  T* FindSystem() const {
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  TaskScheduler& Scheduler() { return *scheduler_; }

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend struct WorldAccess;
  friend class PhysicsSystem;
  struct Index;

  void RunCreation(std::vector<SceneObject*>& objects);
  void Refresh(Behaviour& b);
  void UpdateHierarchyState(SceneObject& top);
  void OnAttached(Behaviour& b);
  void AddToPasses(Behaviour& b);
  void RemoveFromPasses(Behaviour& b);
  void EndBehaviour(Behaviour& b);
  void EndObject(SceneObject& object);
  void DestroyRoots(bool keepSurvivors);
  void CollectGarbage();
  void RunPass(int list);
  void RunFirstFrames();
  void AdvanceBackgroundLoads();
  SceneObject* FindObjectWhere(const std::function<bool(const SceneObject&)>& pred) const;
  std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& object);
  void Detach(SceneObject& object, std::unique_ptr<SceneObject>& out);

  Services services_;
  SceneList scenes_;
  GameTime time_;
  MainThreadExecutor main_thread_;
  std::unique_ptr<TaskScheduler> scheduler_;
  std::unique_ptr<Index> index_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> dead_objects_;
  std::vector<std::unique_ptr<Behaviour>> dead_behaviours_;
  std::vector<Behaviour*> passes_[2];  // physics-step and every-frame, in enabling order
  std::size_t holes_[2] = {0, 0};
  std::vector<Behaviour*> first_frame_pending_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::shared_ptr<BackgroundLoad>> background_loads_;
  std::vector<SceneObject*> batch_;
  int batch_depth_ = 0;
  int pending_scene_ = -1;
  int active_scene_index_ = -1;
  std::string active_scene_name_;
  std::uint64_t next_creation_order_ = 0;
  double physics_accumulator_ = 0.0;
  std::uint64_t watched_placement_changes_ = 0;  // see SceneObject::placement_watched_
  bool first_frame_ = true;
};

}  // namespace police
