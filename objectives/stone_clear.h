#pragma once
// One stone of the clearing mission. `initialPosition` is its authored local position, stored
// when the scene is built; a reset puts it back there, at rest, and uncounts it.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace police {

class StoneClear : public Behaviour {
 public:
  static constexpr std::string_view kResetStonePosition = "ResetStonePosition";

  // Set while the zone counts this stone.
  bool IsStoneCleared = false;
  // The local position a reset restores.
  Vector3 initialPosition;

  // Puts the stone back on its start spot and uncounts it.
  void ResetStonePosition();

  const OperationTable& Operations() const override;
};

}  // namespace police
