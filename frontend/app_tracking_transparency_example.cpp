/*
 * Offers its scene jump by name through an operation table that is built once and chains to the
 * Behaviour table for inherited operations.
 */
#include "frontend/app_tracking_transparency_example.h"

#include "platform/world.h"

namespace police {

void AppTrackingTransparencyExample::LoadScene() { GetWorld().LoadScene(kNextSceneIndex); }

const OperationTable& AppTrackingTransparencyExample::Operations() const {
  static const OperationTable table{{Bind<&AppTrackingTransparencyExample::LoadScene>(kLoadScene)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
