#pragma once
#include "platform/ui_image.h"

namespace police {

// An image drawn only up to a fraction of its length: gauges and progress bars. The fill
// amount is the bar's state (a fuel gauge keeps the fuel level in it).
class FillImage : public Image {
 public:
  float FillAmount() const { return fill_amount_; }
  // Clamped to 0..1; not-a-number is refused with a log line and the amount kept.
  void FillAmount(float amount);

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace police
