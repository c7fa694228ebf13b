/*
 * Takes the object's child count as the number of boxes on the first frame and logs it.
 */
#include "objectives/box_handler_parent.h"

#include <string>

#include "platform/world.h"

namespace police {

void BoxHandlerParent::OnFirstFrame() {
  no_of_Boxes = static_cast<int>(Object().ChildCount());
  GetWorld().GetLog().Info(kTotalBoxesLog + std::to_string(no_of_Boxes));
}

}  // namespace police
