#pragma once
// The digest of the game's state after a frame, by category (engine/recording_format.h), and
// the player's held controls that a recording keeps as axes.
#include <array>
#include <cstdint>

#include "engine/recorded_services.h"
#include "engine/recording_format.h"
#include "platform/world.h"

namespace police {

class Behaviour;

using StateDigests = std::array<std::uint64_t, recording::kCategories>;

StateDigests DigestState(const World& world, const DigestedStore& store);
// All categories in one.
std::uint64_t Combined(const StateDigests& digests);

// The officer's walk and the player vehicle's pedals and wheel, as the player holds them.
struct HeldAxes {
  const Behaviour* walker = nullptr;
  const Behaviour* vehicle = nullptr;
  recording::Axes axes{};
};
HeldAxes ReadAxes(const World& world);
// Sets the axes in `changed` (bits of recording::Axis) that differ from what is held now.
void ApplyAxes(World& world, std::uint8_t changed, const recording::Axes& axes);

}  // namespace police
