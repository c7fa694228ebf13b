#pragma once
// Counts the trigger contacts of a volume, and remembers the last collider that entered it.
#include "platform/behaviour.h"
#include "platform/physics.h"

namespace police::testing {

class VolumeCounter : public Behaviour {
 public:
  void OnVolumeEntered(Collider& other) override {
    ++entered;
    last = &other;
  }
  void OnVolumeLeft(Collider&) override { ++left; }
  int entered = 0;
  int left = 0;
  Collider* last = nullptr;
};

}  // namespace police::testing
