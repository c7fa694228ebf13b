#pragma once
// One wooden box of a group. A vehicle driving into its volume smashes it once: crash sound,
// broken pieces, 2.5 s of smoke, and one box fewer in the group; the smash that leaves none wins
// the mission. Each enabling shows the intact box again and recounts the group.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/task.h"

namespace police {

class BoxHandlerParent;
class Collider;

class DestroyBoxScript : public Behaviour {
 public:
  static constexpr double kSmokeSeconds = 2.5;
  static constexpr float kCompletionDelay = 2.0f;

  // Set once smashed; cleared each time enabled.
  bool IsBoxDestroyed = false;
  // The broken pieces, shown once smashed.
  Handle<SceneObject> DestroyableObj;
  // The intact box, shown until smashed.
  Handle<SceneObject> CollectableObj;
  // The smoke, shown for a while after the smash.
  Handle<SceneObject> SmokeParticles;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("DestroyableObj", DestroyableObj);
    wiring.Required("CollectableObj", CollectableObj);
    wiring.Required("SmokeParticles", SmokeParticles);
  }

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;

 private:
  void CheckIfCompleted();
  Task StopSmokePartilces();

  Handle<BoxHandlerParent> group_;
};

}  // namespace police
