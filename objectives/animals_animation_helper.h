#pragma once
// Relays the end of an animation to the calls the scene configured.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/operations.h"

namespace police {

class AnimalsAnimationHelper : public Behaviour {
 public:
  static constexpr std::string_view kOnAnimationEnd = "OnAnimationEnd";

  // Invoked when the animation ends.
  EventList OnEndEvents;

  void OnAnimationEnd();

  const OperationTable& Operations() const override;
};

}  // namespace police
