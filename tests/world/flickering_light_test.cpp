/*
 * Sets a lamp's waveform, steps the game clock to chosen readings and compares the light's colour
 * with the starting colour times an expected factor. The Lamp helper owns the world and runs the
 * first frame at clock 0, after the colour and settings are in place. Readings must then go
 * forward in time, because each one is reached by stepping from the last.
 */
#include "world/flickering_light.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;
using Wave = FlickeringLight::Waveform;

constexpr Colour kStart{0.5f, 1.0f, 0.25f, 0.8f};

// All four channels are scaled, alpha included. A factor of -1 expects negative channels, so the
// colour must not be clamped at 0.
void ExpectColour(const Colour& actual, float factor) {
  EXPECT_NEAR(actual.r, kStart.r * factor, 1e-4f);
  EXPECT_NEAR(actual.g, kStart.g * factor, 1e-4f);
  EXPECT_NEAR(actual.b, kStart.b * factor, 1e-4f);
  EXPECT_NEAR(actual.a, kStart.a * factor, 1e-4f);
}

struct Settings {
  Wave waveform = Wave::sin;
  float amplitude = 1;
  float baseStart = 0;
  float phase = 0;
  float frequency = 0.5f;
};

// A lamp whose light started with kStart; frames are stepped so the game clock reads exactly
// the times asked for.
struct Lamp {
  explicit Lamp(const Settings& s, std::uint64_t seed = 1234) : tw({}, seed) {
    light.Colour(kStart);
    flicker.waveform = s.waveform;
    flicker.amplitude = s.amplitude;
    flicker.baseStart = s.baseStart;
    flicker.phase = s.phase;
    flicker.frequency = s.frequency;
    tw.world.StepFrame(0);
  }
  Colour At(double clock) {
    // Steps by the difference: after a reading at 0.5, asking for 1.0 steps 0.5 s.
    tw.world.StepFrame(clock - tw.world.Time().Now());
    return light.Colour();
  }

  TestWorld tw;
  SceneObject& object = tw.Object("Lamp");
  Light& light = object.Add<Light>();
  FlickeringLight& flicker = object.Add<FlickeringLight>();
};

TEST(FlickeringLight, EachWaveformAtChosenClockReadings) {
  struct Case {
    const char* name;
    Settings settings;
    std::vector<std::pair<double, float>> readings;  // clock, expected factor
  };
  // The wave runs on the fraction of (clock + phase) * frequency, and the factor is wave *
  // amplitude + baseStart. For saw with amplitude 2 and base 1, clock 2.2 gives 1.1, fraction 0.1,
  // factor 1.2.
  const Case cases[] = {
      {"sin, the defaults: period 2 s between 1 and -1",
       {},
       {{0.5, 1.0f}, {1.0, 0.0f}, {1.5, -1.0f}, {2.5, 1.0f}, {2.75, 0.70710678f}}},
      {"tri rises from -1 to 1 and falls back",
       {Wave::tri},
       {{0.0, -1.0f}, {0.5, 0.0f}, {0.9, 0.8f}, {1.0, 1.0f}, {1.5, 0.0f}, {1.9, -0.8f}}},
      {"sqr is 1 throughout", {Wave::sqr, 2.0f, 0.5f}, {{0.1, 2.5f}, {1.3, 2.5f}, {1.9, 2.5f}}},
      {"saw", {Wave::saw, 2.0f, 1.0f}, {{0.5, 1.5f}, {1.0, 2.0f}, {1.8, 2.8f}, {2.2, 1.2f}}},
      {"inv", {Wave::inv}, {{0.5, 0.75f}, {1.8, 0.1f}, {2.2, 0.9f}}},
      {"phase shifts the clock", {Wave::saw, 1, 0, 0.5f}, {{0.5, 0.5f}, {1.5, 0.0f}}},
      {"frequency", {Wave::saw, 1, 0, 0, 2.0f}, {{0.625, 0.25f}, {1.125, 0.25f}, {1.4, 0.8f}}},
      {"base and amplitude on sin", {Wave::sin, 0.25f, 1.0f}, {{0.5, 1.25f}, {1.5, 0.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lamp lamp(c.settings);
    for (const auto& [clock, factor] : c.readings) {
      SCOPED_TRACE(clock);
      ExpectColour(lamp.At(clock), factor);
    }
  }
}

TEST(FlickeringLight, NoiseIsANewDrawOfTheSeededGeneratorEachFrame) {
  Settings noise;
  noise.waveform = Wave::noise;
  noise.amplitude = 0.5f;
  noise.baseStart = 1;
  Lamp lamp(noise, 99);
  // The same seed gives the same draws, as long as both sides take exactly one per frame.
  Random mirror(99);
  mirror.Value();  // the draw of the first frame
  for (double clock : {0.1, 0.1 + 1.0 / 60, 0.5, 0.5 + 1.0 / 60}) {
    SCOPED_TRACE(clock);
    // A draw of 0.75 gives (1 - 1.5) * 0.5 + 1 = 0.75.
    const float expected = (1 - 2 * mirror.Value()) * 0.5f + 1;
    ExpectColour(lamp.At(clock), expected);
  }
}

TEST(FlickeringLight, ScalesTheStartingColourNotTheLastOne) {
  Lamp lamp({Wave::sqr, 0.5f});
  ExpectColour(lamp.At(0.2), 0.5f);
  ExpectColour(lamp.At(0.4), 0.5f);  // not 0.25: no compounding
}

}  // namespace
}  // namespace police
