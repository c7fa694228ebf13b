/*
 * Each change of mode runs in two halves. CarIn and CarOut swap the visible figures, and CarOut
 * also silences the siren; EnableCarDrive and EnableBodyGuard then switch cameras, overlays, door
 * buttons and control of the vehicle. No flag links the halves, so they depend on being called in
 * that order. Both second halves go through HandOver, which acts on the vehicle found from
 * carParentObj.
 */
#include "gameplay/player_with_car.h"

#include "common/ui_helpers.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

namespace {
// Gives null both for an empty root and for a root without the helper, so callers need a single
// test.
CarComponentReferencesHelper* HelperOn(const Handle<SceneObject>& root) {
  SceneObject* o = root.Get();
  return o ? o->Component<CarComponentReferencesHelper>() : nullptr;
}

void ShowDoorButtons(bool openShown, bool closeShown) {
  if (GameplayManager* gameplay = GameplayManager::Instance.Get()) {
    Show(gameplay->OpenDoor, openShown);
    Show(gameplay->CloseDoor, closeShown);
  }
}
}  // namespace

void PlayerWithCar::OnFirstFrame() { Instance = this; }

void PlayerWithCar::OnVolumeEntered(Collider& other) {
  if (!other.Object().HasTag(kOfficerTag)) return;
  if (GameplayManager* gameplay = GameplayManager::Instance.Get()) Show(gameplay->OpenDoor, true);
}

void PlayerWithCar::OnVolumeLeft(Collider& other) {
  if (!other.Object().HasTag(kOfficerTag)) return;
  if (GameplayManager* gameplay = GameplayManager::Instance.Get()) Show(gameplay->OpenDoor, false);
}

// The get-in and get-out buttons are shared by every vehicle's set-up and bound to all of them;
// only the running set-up (the chosen vehicle's) answers.
void PlayerWithCar::CarIn() {
  if (!IsRunning()) return;
  Show(BodyGuard, false);
  Show(AnimatedBodyGuard, true);
}

void PlayerWithCar::EnableCarDrive() {
  if (CarComponentReferencesHelper* helper = HelperOn(carParentObj))
    if (SoundSource* siren = helper->sirenAudioSource.Get()) siren->Enabled(true);
  Show(AnimatedBodyGuard, false);
  Show(BodyGuardCam, false);
  Show(DrivingCanvas, true);
  Show(DrivingCam, true);
  Show(Driver, true);
  if (Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get())
    arrow->CameraPOsition();
  HandOver(true);
  ShowDoorButtons(false, true);
  Show(PoliceManControl, false);
}

void PlayerWithCar::CarOut() {
  if (!IsRunning()) return;
  // The speed comes from the package's current player vehicle, or from this set-up's own vehicle
  // when the package names none. With neither, it counts as 0 and the player may get out. The
  // limit itself is excluded: 4.9 passes, 5.0 does not.
  const VehicleController* package = GetWorld().FindSystem<VehicleController>();
  const Vehicle* current = package ? package->PlayerVehicle() : nullptr;
  if (current == nullptr) current = OwnVehicle();
  const float speed = current ? current->Speed() : 0.0f;
  // Written so that a speed that is not a number also keeps the player in.
  if (!(speed >= 0.0f && speed < kGetOutSpeed)) return;

  Show(Driver, false);
  Show(AnimatedBodyGuard2, true);
  if (CarComponentReferencesHelper* helper = HelperOn(carParentObj)) {
    SoundSource* siren = helper->sirenAudioSource.Get();
    // A siren whose object is inactive in the hierarchy keeps its enabled state.
    if (siren && siren->Object().IsActiveInHierarchy()) siren->Enabled(false);
  } else if (SceneObject* root = carParentObj.Get()) {
    // Reached only when the root exists but has no helper; an empty root logs nothing.
    GetWorld().GetLog().Info(root->Name());
  }
}

void PlayerWithCar::EnableBodyGuard() {
  Show(AnimatedBodyGuard2, false);
  Show(BodyGuardCam, true);
  Show(DrivingCanvas, false);
  Show(DrivingCam, false);
  Show(Driver, false);
  HandOver(false);
  ShowDoorButtons(false, false);
  // The officer is moved while CarIn's hiding still holds, so he appears at the spot and not where
  // he got in. Without a spot he keeps his old position.
  if (SceneObject* officer = BodyGuard.Get())
    if (const SceneObject* spot = SpwanPosition.Get()) officer->Position(spot->Position());
  Show(PoliceManControl, true);
  Show(BodyGuard, true);
}

Vehicle* PlayerWithCar::OwnVehicle() const {
  SceneObject* root = carParentObj.Get();
  if (root == nullptr) return nullptr;
  // A vehicle on the root itself wins over one below it.
  if (Vehicle* vehicle = root->Component<Vehicle>()) return vehicle;
  return root->ComponentInDescendants<Vehicle>(true);
}

// Does nothing without a vehicle. The package is pointed at this vehicle when getting out too, and
// a missing package still leaves engine and control switched.
void PlayerWithCar::HandOver(bool drive) {
  Vehicle* vehicle = OwnVehicle();
  if (vehicle == nullptr) return;
  if (VehicleController* package = GetWorld().FindSystem<VehicleController>())
    package->PlayerVehicle(vehicle);
  if (drive)
    vehicle->StartEngine();
  else
    vehicle->StopEngine();
  vehicle->CanControl(drive);
}

// Built on the first call and shared by every instance; names not listed here are left to the
// Behaviour table it links to.
const OperationTable& PlayerWithCar::Operations() const {
  static const OperationTable table{
      {Bind<&PlayerWithCar::CarIn>(kCarIn), Bind<&PlayerWithCar::CarOut>(kCarOut),
       Bind<&PlayerWithCar::EnableCarDrive>(kEnableCarDrive),
       Bind<&PlayerWithCar::EnableBodyGuard>(kEnableBodyGuard)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
