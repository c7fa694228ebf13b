#pragma once
// Where a running component sits in the list of the engine system that steps it. A copy (of a
// template) starts unlisted, so copying never duplicates an engine registration.
#include <cstdint>

namespace police {

struct SteppingSlot {
  SteppingSlot() = default;
  SteppingSlot(const SteppingSlot&) {}
  SteppingSlot& operator=(const SteppingSlot&) { return *this; }

  bool Listed() const { return index >= 0; }

  std::int32_t index = -1;
};

}  // namespace police
