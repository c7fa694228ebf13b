/*
 * Inverts the enabled state of a light cached on the first frame, so flashing follows the frame
 * rate.
 */
#include "world/enable_lights.h"

#include "platform/scene_object.h"

namespace police {

void EnableLights::OnFirstFrame() { myLight = Object().Component<Light>(); }

void EnableLights::OnEveryFrame() {
  if (Light* light = myLight.Get()) light->Enabled(!light->Enabled());
}

}  // namespace police
