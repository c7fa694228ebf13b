#pragma once
// The parent of a group of wooden boxes: holds how many of its boxes are left. The boxes are its
// children and keep the count themselves.
#include "platform/behaviour.h"

namespace police {

class BoxHandlerParent : public Behaviour {
 public:
  static constexpr const char* kTotalBoxesLog = "Total Boxes : ";

  // Boxes of the group not yet smashed.
  int no_of_Boxes = 0;

  void OnFirstFrame() override;
};

}  // namespace police
