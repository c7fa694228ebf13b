#pragma once
// A behaviour is a component on a scene object. The engine calls its hooks in the order they
// are declared here; see engine/frame_order.h for where each falls in a frame.
//
// It runs while it is enabled and its object is active in the hierarchy. OnCreation comes once,
// when the object is (or first becomes) active; OnEnabling each time it starts running;
// OnFirstFrame once, at the start of the first frame after it first started running, before its
// first physics step and its first OnEveryFrame. A behaviour that does not override
// OnPhysicsStep or OnEveryFrame is dropped from that pass after the first call and costs
// nothing per frame from then on.
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/handle.h"
#include "platform/operations.h"
#include "platform/task.h"
#include "platform/wiring.h"

namespace police {

class SceneObject;
class World;
class Collider;
struct Collision;

class Behaviour : public EngineObject {
 public:
  Behaviour() = default;
  // A copy (of a template) takes the settings and the enabled flag, none of the engine state.
  Behaviour(const Behaviour& other) : EngineObject(other), enabled_(other.enabled_) {}
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override = default;

  virtual void OnCreation() {}
  virtual void OnEnabling() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() { absent_hooks_ |= kPhysicsStepHook; }
  virtual void OnVolumeEntered(Collider& /*other*/) {}
  virtual void OnVolumeLeft(Collider& /*other*/) {}
  virtual void OnCollision(const Collision& /*collision*/) {}
  virtual void OnEveryFrame() { absent_hooks_ |= kEveryFrameHook; }
  virtual void OnDisabling() {}
  virtual void OnDestruction() {}

  // The table of this class's named operations. Classes with operations override it and chain
  // their base's table.
  virtual const OperationTable& Operations() const;

  // Lists what this behaviour needs from its scene (see platform/wiring.h). Classes with required
  // references or settings override it and chain their base's list.
  virtual void ReportWiring(Wiring& /*wiring*/) const {}

  SceneObject& Object() const { return *object_; }
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void Enabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsRunning() const { return running_; }

  // Runs the task's first step now; the task then belongs to this behaviour. A task cannot be
  // started while the object is inactive in the hierarchy (it is dropped with a log line).
  void StartTask(Task task);
  void EndAllTasks();
  int RunningTaskCount() const;

  // Calls one of this class's named operations after `delay` game seconds, optionally repeating
  // every `period` seconds. A name this class does not publish is a configuration fault: it is
  // logged and nothing is scheduled.
  void Schedule(std::string_view operation, double delay);
  void ScheduleRepeating(std::string_view operation, double delay, double period);
  void CancelScheduled(std::string_view operation);
  void CancelAllScheduled();
  bool IsScheduled(std::string_view operation) const;

  // Invokes one of this class's named operations now; false when the name is unknown.
  bool InvokeOperation(std::string_view operation, const Argument& argument = {});

 private:
  friend class SceneObject;
  friend class World;
  friend struct WorldAccess;

  static constexpr std::uint8_t kPhysicsStepHook = 1;
  static constexpr std::uint8_t kEveryFrameHook = 2;

  SceneObject* object_ = nullptr;
  std::unique_ptr<Behaviour> (*clone_)(const Behaviour&) = nullptr;
  const std::type_info* type_ = nullptr;  // the concrete type, for the index by type
  std::uint64_t creation_order_ = 0;
  std::int32_t list_index_[2] = {-1, -1};  // position in the physics-step and every-frame passes
  std::uint8_t absent_hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;
  bool first_frame_pending_ = false;
  bool first_frame_done_ = false;
  bool destroyed_ = false;
};

}  // namespace police
