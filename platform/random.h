#pragma once
// The one seeded generator all game randomness comes from. The sequence depends only on the
// seed (no standard-library distributions, whose output differs between libraries).
#include <cstdint>

namespace police {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Reseed(seed); }

  void Reseed(std::uint64_t seed);
  std::uint64_t Seed() const { return seed_; }

  // Uniform in [min, max); returns min when the range is empty.
  int Range(int min, int max);
  // Uniform in [min, max].
  float Range(float min, float max);
  // Uniform in [0, 1].
  float Value();
  std::uint64_t Next();

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t state_[4] = {};
};

}  // namespace police
