#pragma once
// The robbery site, on a trigger volume. Enabling shows the robbers at large; the first vehicle to
// arrive switches to the arrest set (robbers and officers) and the action camera, makes the
// arrested robbers surrender, and 2.5 s of game time later reports the win. Deactivating the site
// during that pause ends the task, so nothing is reported.
//
// A run has one arrival: further vehicles entering before the site is enabled again change nothing,
// so the arrest is not played over again.
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/task.h"

namespace police {

class Collider;

class BankRobbersHandler : public Behaviour {
 public:
  static constexpr double kSurrenderPause = 2.5;
  static constexpr float kCompletionDelay = 2.0f;
  static constexpr const char* kIsArrest = "IsArrest";

  // Shown from the arrival on.
  Handle<SceneObject> ActionCam;
  // The robbers that surrender on arrival, each with an animation state machine.
  std::vector<Handle<SceneObject>> ArrestRobbers;
  // Shown before the arrival, hidden on it.
  std::vector<Handle<SceneObject>> DisabledRobbers;
  // Shown from the arrival on.
  std::vector<Handle<SceneObject>> EnabledRobbers;
  // The officers shown from the arrival on.
  std::vector<Handle<SceneObject>> police;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("ActionCam", ActionCam);
    wiring.Required("ArrestRobbers", ArrestRobbers);
    wiring.Required("DisabledRobbers", DisabledRobbers, 0);
    wiring.Required("EnabledRobbers", EnabledRobbers, 0);
    wiring.Required("police", police, 0);
  }

  void OnEnabling() override;
  void OnVolumeEntered(Collider& other) override;

 private:
  void Enable();
  void Disable();
  void Surrender();
  Task CompleteMission();
  void CheckIfCompleted();

  bool arrived_ = false;
};

}  // namespace police
