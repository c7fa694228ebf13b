#pragma once
// Deactivates its own object DisableAfterSeconds game seconds after each enabling. Each enabling
// owns its one deactivation: a call left over from an earlier enabling is cancelled, so an
// object switched off and on again always gets the full delay.
#include <string_view>

#include "platform/behaviour.h"

namespace police {

class DisableAfter : public Behaviour {
 public:
  static constexpr std::string_view kDisableObject = "DisableObject";

  float DisableAfterSeconds = 0;

  void OnEnabling() override;
  void OnDisabling() override;
  const OperationTable& Operations() const override;

 private:
  void DisableObject();
};

}  // namespace police
