/*
 * Picks one destination per animal, hands it to the path agent on request and watches the distance
 * until arrival. OnFirstFrame draws the index that both SetDestination and OnEveryFrame resolve
 * through Destination, so the walk and the watch share one goal. Setting isWalking from outside
 * arms the watch; arrival clears it, and ResetStonePosition restores position and speed for
 * another run.
 */
#include "objectives/animals_detection.h"

#include "platform/animation.h"
#include "platform/path_agent.h"
#include "platform/world.h"

namespace police {

const OperationTable& AnimalsDetection::Operations() const {
  static const OperationTable table{
      {Bind<&AnimalsDetection::SetDestination>(kSetDestination),
       Bind<&AnimalsDetection::ResetStonePosition>(kResetStonePosition)},
      &Behaviour::Operations()};
  return table;
}

void AnimalsDetection::LookUp() {
  // A handle that is already set is kept, so the repeated call on the first frame fills only what
  // is still empty.
  if (!agent) agent = Object().Component<PathAgent>();
  if (!myAnim) myAnim = Object().Component<AnimationStateMachine>();
}

void AnimalsDetection::OnCreation() { LookUp(); }

void AnimalsDetection::OnFirstFrame() {
  LookUp();
  distination = GetWorld().Rng().Range(0, static_cast<int>(target.size()));
}

SceneObject* AnimalsDetection::Destination() const {
  // With an empty target list no index passes this test, so there is no destination and the
  // callers do nothing.
  if (distination < 0 || distination >= static_cast<int>(target.size())) return nullptr;
  return target[static_cast<std::size_t>(distination)].Get();
}

void AnimalsDetection::OnEveryFrame() {
  if (!isWalking) return;
  const SceneObject* goal = Destination();
  if (goal == nullptr) return;
  distance = Distance(Object().Position(), goal->Position());
  if (distance >= kArrivalRadius) return;
  if (AnimationStateMachine* machine = myAnim.Get()) {
    machine->BoolParameter(kIsStop, true);
    machine->BoolParameter(kIsWalk, false);
  }
  // The agent is stopped through its speed, which is why ResetStonePosition has to put
  // movementSpeed back.
  if (PathAgent* walker = agent.Get()) walker->Speed(0.0f);
  isWalking = false;
}

void AnimalsDetection::SetDestination() {
  const SceneObject* goal = Destination();
  PathAgent* walker = agent.Get();
  if (goal && walker) walker->Destination(goal->Position());
}

void AnimalsDetection::ResetStonePosition() {
  Object().LocalPosition(initialPosition);
  isAnimalReached = false;
  if (PathAgent* walker = agent.Get()) walker->Speed(movementSpeed);
}

}  // namespace police
