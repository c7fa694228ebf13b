#pragma once
// Switches the player between walking and driving one vehicle. The mode is not a flag of its
// own: driving means Driver is active and BodyGuard inactive, walking the reverse, and the
// fuel gauge reads exactly those two objects.
//
// Getting in: the officer (tagged "PoliceMan") walks into this object's trigger volume and the
// get-in button appears; CarIn hides the officer and shows the animated one, whose clip ends
// with EnableCarDrive. Getting out runs the other way, only while the vehicle is nearly still.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class Collider;
class Vehicle;

class PlayerWithCar : public Behaviour {
 public:
  static inline Handle<PlayerWithCar> Instance;

  static constexpr std::string_view kCarIn = "CarIn";
  static constexpr std::string_view kCarOut = "CarOut";
  static constexpr std::string_view kEnableCarDrive = "EnableCarDrive";
  static constexpr std::string_view kEnableBodyGuard = "EnableBodyGuard";

  static constexpr const char* kOfficerTag = "PoliceMan";
  // Getting out is allowed below this speed, km/h.
  static constexpr float kGetOutSpeed = 5.0f;

  // The walking, player-controlled officer (tagged "PoliceMan").
  Handle<SceneObject> BodyGuard;
  // The walking camera.
  Handle<SceneObject> BodyGuardCam;
  // The animated officer of the get-in animation.
  Handle<SceneObject> AnimatedBodyGuard;
  // The animated officer of the get-out animation.
  Handle<SceneObject> AnimatedBodyGuard2;
  // The driving camera rig.
  Handle<SceneObject> DrivingCam;
  // The driving controls overlay.
  Handle<SceneObject> DrivingCanvas;
  // The officer seated in the vehicle.
  Handle<SceneObject> Driver;
  // The walking controls overlay.
  Handle<SceneObject> PoliceManControl;
  // Where the officer stands after getting out.
  Handle<SceneObject> SpwanPosition;
  // The vehicle's root, carrying its CarComponentReferencesHelper.
  Handle<SceneObject> carParentObj;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("BodyGuard", BodyGuard);
    wiring.Required("BodyGuardCam", BodyGuardCam);
    wiring.Required("AnimatedBodyGuard", AnimatedBodyGuard);
    wiring.Required("AnimatedBodyGuard2", AnimatedBodyGuard2);
    wiring.Required("DrivingCam", DrivingCam);
    wiring.Required("DrivingCanvas", DrivingCanvas);
    wiring.Required("Driver", Driver);
    wiring.Required("PoliceManControl", PoliceManControl);
    wiring.Required("SpwanPosition", SpwanPosition);
    wiring.Required("carParentObj", carParentObj);
  }

  void OnFirstFrame() override;
  void OnVolumeEntered(Collider& other) override;
  void OnVolumeLeft(Collider& other) override;

  // The get-in button.
  void CarIn();
  // The get-out button.
  void CarOut();
  // End of the get-in animation: the player drives.
  void EnableCarDrive();
  // End of the get-out animation: the player walks.
  void EnableBodyGuard();

  const OperationTable& Operations() const override;

 private:
  // The package vehicle of this set-up: the one on carParentObj or below it.
  Vehicle* OwnVehicle() const;
  // Points the package's camera at the vehicle and starts or stops it.
  void HandOver(bool drive);
};

}  // namespace police
