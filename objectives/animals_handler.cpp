/*
 * Runs the pen's side of the animal mission: it resets the herd, starts it walking and counts
 * arrivals until the win. OnEnabling zeroes the count and clears each animal's isAnimalReached
 * through ResetStonePosition; OnVolumeEntered raises both together, so count and flags stay in
 * step. StartRunAnimation is reached by name through the operation table.
 */
#include "objectives/animals_handler.h"

#include "gameplay/gameplay_manager.h"
#include "objectives/animals_detection.h"
#include "platform/animation.h"
#include "platform/path_agent.h"
#include "platform/physics.h"

namespace police {

const OperationTable& AnimalsHandler::Operations() const {
  static const OperationTable table{{Bind<&AnimalsHandler::StartRunAnimation>(kStartRunAnimation)},
                                    &Behaviour::Operations()};
  return table;
}

void AnimalsHandler::OnFirstFrame() {
  no_of_totalAnimals = static_cast<int>(Object().ChildCount());
}

void AnimalsHandler::OnEnabling() {
  no_of_totalAnimals = static_cast<int>(Object().ChildCount());
  no_of_animalReached = 0;
  ResetStonesPosition();
  if (SceneObject* cam = ActionCam.Get()) cam->Deactivate();
}

void AnimalsHandler::ResetStonesPosition() {
  for (AnimalsDetection* animal : Object().ComponentsInDescendants<AnimalsDetection>())
    animal->ResetStonePosition();
}

void AnimalsHandler::OnVolumeEntered(Collider& other) {
  SceneObject& object = other.Object();
  if (!object.HasTag(kAnimalTag)) return;
  AnimalsDetection* animal = object.Component<AnimalsDetection>();
  // An animal that leaves the volume and enters again is already flagged and does not count twice.
  if (animal == nullptr || animal->isAnimalReached) return;
  ++no_of_animalReached;
  animal->isAnimalReached = true;
  CheckIfCompleted();
}

void AnimalsHandler::CheckIfCompleted() {
  // With 5 children, the fourth arrival returns here (4 < 5) and the fifth goes on to report the
  // win.
  if (no_of_animalReached < no_of_totalAnimals) return;
  if (GameplayManager* game = GameplayManager::Instance.Get())
    game->GameCompletedDelay(kCompletionDelay);
}

void AnimalsHandler::StartRunAnimation() {
  for (PathAgent* agent : Object().ComponentsInDescendants<PathAgent>()) {
    SceneObject& animal = agent->Object();
    // The destination is given before the walk parameter is set, using the index the animal drew
    // on its first frame.
    if (auto* detection = animal.Component<AnimalsDetection>()) detection->SetDestination();
    if (auto* machine = animal.Component<AnimationStateMachine>())
      machine->BoolParameter(kIsWalk, true);
  }
}

}  // namespace police
