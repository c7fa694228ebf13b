#pragma once
// The pen of the animal mission. Its children are the animals; each enabling starts a fresh run:
// the animals go back to their start spots and the count returns to 0. An animal is counted the
// first time its collider enters the pen's volume, and the run is won once as many animals were
// counted as the pen has children.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class Collider;

class AnimalsHandler : public Behaviour {
 public:
  static constexpr std::string_view kStartRunAnimation = "StartRunAnimation";
  static constexpr std::string_view kAnimalTag = "Animal";
  static constexpr const char* kIsWalk = "IsWalk";
  static constexpr float kCompletionDelay = 2.0f;

  // Children of the pen's object, taken on its first frame and each time it is enabled.
  int no_of_totalAnimals = 0;
  // Animals counted into the pen in this run; 0 after enabling.
  int no_of_animalReached = 0;
  // The action camera; switched off each time the pen is enabled.
  Handle<SceneObject> ActionCam;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("ActionCam", ActionCam); }

  void OnEnabling() override;
  void OnFirstFrame() override;
  void OnVolumeEntered(Collider& other) override;

  // Sets every animal of the pen walking to its destination; the scene calls it.
  void StartRunAnimation();

  const OperationTable& Operations() const override;

 private:
  void ResetStonesPosition();
  void CheckIfCompleted();
};

}  // namespace police
