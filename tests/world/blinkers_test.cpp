// The light and sound blinkers: EnableLights, EnableSound and the police vehicle's
// EnableLightsGP.
#include <gtest/gtest.h>

#include <string>

#include "platform/sound_source.h"
#include "platform/ui_light.h"
#include "platform/vehicle.h"
#include "tests/support/test_world.h"
#include "world/enable_lights.h"
#include "world/enable_lights_gp.h"
#include "world/enable_sound.h"

namespace police {
namespace {

using testing::TestWorld;

// '1' for on, '0' for off.
char Bit(bool on) { return on ? '1' : '0'; }

// Both components start enabled and the first frame already flips them, so odd frames read 0 and
// even frames 1: six frames give 010101.
TEST(Blinkers, LightAndSoundFlipEveryFrameFromTheirFirstFrame) {
  TestWorld tw;
  SceneObject& lamp = tw.Object("Lamp");
  Light& light = lamp.Add<Light>();
  lamp.Add<EnableLights>();
  SceneObject& horn = tw.Object("Horn");
  SoundSource& sound = horn.Add<SoundSource>();
  horn.Add<EnableSound>();
  std::string lights;
  std::string sounds;
  for (int i = 0; i < 6; ++i) {
    tw.Frames(1);
    lights += Bit(light.Enabled());
    sounds += Bit(sound.Enabled());
  }
  EXPECT_EQ(lights, "010101");
  EXPECT_EQ(sounds, "010101");
  // The test never assigns these pointers; each blinker has to find the component on its own
  // object.
  EXPECT_EQ(lamp.Component<EnableLights>()->myLight, &light);
  EXPECT_EQ(horn.Component<EnableSound>()->pSound, &sound);
}

// A police vehicle: its beacon light flashes and its siren object is on while the vehicle
// accepts the player's control.
class PoliceVehicle : public ::testing::Test {
 protected:
  // The body runs after the member initializers below, so the siren exists here. It starts
  // inactive, so a 1 in its column must come from the beacon.
  PoliceVehicle() {
    beacon.policesirensound = siren;
    siren.Deactivate();
  }

  // Steps one frame per sample and writes the light's bit, then the siren's: "01 " is light off
  // with siren on.
  std::string Run(int frames) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
      tw.Frames(1);
      seen += Bit(light.Enabled());
      seen += Bit(siren.IsActive());
      seen += ' ';
    }
    return seen;
  }

  // Must stay the first member, since the references below are initialized from it in declaration
  // order.
  TestWorld tw;
  SceneObject& car = tw.Object("PoliceCar");
  Vehicle& vehicle = car.Add<Vehicle>();
  // Kept apart from the car so that the car can be switched off alone.
  SceneObject& bar = tw.Object("Beacon");
  Light& light = bar.Add<Light>();
  EnableLightsGP& beacon = bar.Add<EnableLightsGP>();
  SceneObject& siren = tw.Object("Siren");
};

TEST_F(PoliceVehicle, FlashesWithTheSirenOnWhileUnderControlAndHoldsWhenControlEnds) {
  EXPECT_EQ(Run(4), "01 11 01 11 ");
  vehicle.CanControl(false);
  EXPECT_EQ(Run(3), "10 10 10 ") << "the siren goes off at once, the light keeps its last flip";
  vehicle.CanControl(true);
  // The light was held on, so the first flip after control returns turns it off.
  EXPECT_EQ(Run(2), "01 11 ");
}

TEST_F(PoliceVehicle, TheFirstActiveVehicleOfTheSceneDecides) {
  SceneObject& other = tw.Object("TrafficCar");
  Vehicle& traffic = other.Add<Vehicle>();
  traffic.CanControl(false);
  // If the traffic car counted, its refused control would give "10 10 " instead.
  EXPECT_EQ(Run(2), "01 11 ") << "a later vehicle does not count";
  car.Deactivate();
  other.Activate();
  tw.Frames(1);
  EXPECT_FALSE(siren.IsActive()) << "with the police car gone inactive, the traffic car counts";
}

TEST(PoliceVehicleAlone, WithoutAVehicleInTheSceneNothingChanges) {
  TestWorld tw;
  SceneObject& bar = tw.Object("Beacon");
  Light& light = bar.Add<Light>();
  SceneObject& siren = tw.Object("Siren");
  bar.Add<EnableLightsGP>().policesirensound = siren;
  tw.Frames(5);
  // Five frames is an odd number, so a flipping light would end up off.
  EXPECT_TRUE(light.Enabled());
  EXPECT_TRUE(siren.IsActive());
}

}  // namespace
}  // namespace police
