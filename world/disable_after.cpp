/*
 * Deactivates its object through a delayed call scheduled by name on enabling and cancelled on
 * disabling.
 */
#include "world/disable_after.h"

#include "platform/scene_object.h"

namespace police {

const OperationTable& DisableAfter::Operations() const {
  // Scheduling and cancelling use this same name, so the three must stay in step.
  static const OperationTable table{{Bind<&DisableAfter::DisableObject>(kDisableObject)},
                                    &Behaviour::Operations()};
  return table;
}

void DisableAfter::OnEnabling() {
  CancelScheduled(kDisableObject);
  Schedule(kDisableObject, DisableAfterSeconds);
}

void DisableAfter::OnDisabling() { CancelScheduled(kDisableObject); }

void DisableAfter::DisableObject() { Object().Deactivate(); }

}  // namespace police
