/*
 * Works the door of the player's vehicle and passes the end of the get-in and get-out animations
 * on to PlayerWithCar. The door operations go through one lookup of the state machine and do
 * nothing on a copy that is not running. The two relay operations touch no door and act on
 * whatever PlayerWithCar::Instance holds.
 */
#include "gameplay/animation_events_car.h"

#include "gameplay/player_with_car.h"
#include "platform/animation.h"
#include "platform/world.h"

namespace police {

namespace {
// Null covers both an empty handle and an object without a machine, so callers need a single test.
AnimationStateMachine* DoorMachine(const Handle<SceneObject>& carinout) {
  SceneObject* door = carinout.Get();
  return door ? door->Component<AnimationStateMachine>() : nullptr;
}

void PlayDoor(const Handle<SceneObject>& carinout, const char* state) {
  if (AnimationStateMachine* machine = DoorMachine(carinout)) {
    // Switched on before the state is requested, so a machine left disabled still gets to play it.
    machine->Enabled(true);
    machine->PlayState(state);
  }
}
}  // namespace

// The copy created last takes the handle.
void AnimationEventsCar::OnCreation() { Instance = this; }

// Like the door buttons, the controls are bound to every vehicle's copy; only the running one
// (the chosen vehicle's) answers.
void AnimationEventsCar::opendoor() {
  if (!IsRunning()) return;
  PlayDoor(Carinout, kDoorOpenState);
  GetWorld().GetLog().Info("OPENDOOR");
}

void AnimationEventsCar::closedoor() {
  if (!IsRunning()) return;
  PlayDoor(Carinout, kDoorCloseState);
  GetWorld().GetLog().Info("ClOSEDOOR");
}

void AnimationEventsCar::ResetAnimator() {
  if (!IsRunning()) return;
  GetWorld().GetLog().Info("ResetAnimator");
  if (AnimationStateMachine* machine = DoorMachine(Carinout)) machine->Enabled(true);
}

// Unlike the door operations, this has no IsRunning test.
void AnimationEventsCar::EnableCarPhysics() {
  if (PlayerWithCar* player = PlayerWithCar::Instance.Get()) player->EnableCarDrive();
}

void AnimationEventsCar::EnableThirdPerson() {
  if (PlayerWithCar* player = PlayerWithCar::Instance.Get()) player->EnableBodyGuard();
}

const OperationTable& AnimationEventsCar::Operations() const {
  static const OperationTable table{
      {Bind<&AnimationEventsCar::opendoor>(kOpendoor),
       Bind<&AnimationEventsCar::closedoor>(kClosedoor),
       Bind<&AnimationEventsCar::ResetAnimator>(kResetAnimator),
       Bind<&AnimationEventsCar::EnableCarPhysics>(kEnableCarPhysics),
       Bind<&AnimationEventsCar::EnableThirdPerson>(kEnableThirdPerson)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
