/*
 * Takes the assigned settings record, or failing that the one of a VehicleController found in the
 * world, and writes its controllerType once according to the running platform.
 */
#include "world/change_controller_setting.h"

#include "platform/application.h"
#include "platform/world.h"

namespace police {

void ChangeControllerSetting::OnFirstFrame() {
  World& world = GetWorld();
  world.GetLog().Error("Pagla gaye ho");
  VehicleSettings* settings = controllerSettings;
  if (settings == nullptr)
    if (VehicleController* package = world.FindSystem<VehicleController>())
      settings = &package->Settings();
  // Neither an assigned record nor a controller in the world: there is nothing to configure.
  if (settings == nullptr) return;
  switch (world.App().Platform()) {
    case RunningPlatform::Android:
      settings->controllerType = ControllerType::MobileTouch;
      break;
    case RunningPlatform::IPhone:
    case RunningPlatform::WindowsEditor:
      settings->controllerType = ControllerType::Keyboard;
      break;
    case RunningPlatform::Other:
      break;  // the stored scheme stays
  }
}

}  // namespace police
