/*
 * Publishes OnAnimationEnd as a named operation, so that a call by that name invokes whatever
 * OnEndEvents holds.
 */
#include "objectives/animals_animation_helper.h"

namespace police {

const OperationTable& AnimalsAnimationHelper::Operations() const {
  static const OperationTable table{
      {Bind<&AnimalsAnimationHelper::OnAnimationEnd>(kOnAnimationEnd)}, &Behaviour::Operations()};
  return table;
}

void AnimalsAnimationHelper::OnAnimationEnd() { OnEndEvents.Invoke(); }

}  // namespace police
