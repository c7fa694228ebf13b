// The real scenes as the player hears them, rendered through the loopback device frame by
// frame: the siren, the music and effect levels of the settings, and the engine note.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/gameplay_scene.h"
#include "frontend/mainmenu_manager.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/ui_slider_control.h"
#include "platform/vehicle.h"
#include "platform/vehicle_engine_sound.h"
#include "tests/content/mission_driving.h"
#include "tests/desktop/heard_sound.h"
#include "tests/desktop/scene_test.h"

namespace police {
namespace {

using testing::BandPower;
using testing::CrossingsPerSecond;
using testing::Heard;
using testing::LevelDb;

class HeardScenes : public testing::SceneTest {
 protected:
  // From the next frame on: the device takes a change in with the frame that follows it.
  Heard Listen(double seconds) {
    tw.Frames(1);
    const std::size_t mark = ears.Mark();
    tw.Seconds(seconds);
    return ears.Since(mark);
  }

  testing::TestDriver driver{tw.world, tw.runner, systems.input};
  testing::Listening ears{tw.world, tw.runner};
};

double SirenBand(const Heard& heard) { return BandPower(heard.Mono(), 650, 1350); }

// The siren sounds while the player drives; on foot, before and after, nothing is in its band.
// The door is heard once as it opens and once as it closes.
TEST_F(HeardScenes, TheSirenIsInItsBandWhileItSoundsAndNoneWhenItIsOff) {
  tw.prefs.SetFloat("MusicVolume", 0.0f);
  Open(kGameplayScene);
  const double before = SirenBand(Listen(1.0));

  ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver));
  EXPECT_EQ(systems.audio.CountOf("door_open"), 1u);
  tw.Seconds(0.8);  // the door dies away
  const Heard sounding = Listen(1.0);
  const double on = SirenBand(sounding);

  ASSERT_TRUE(driver.Press("CloseDoor"));
  ASSERT_TRUE(tw.runner.RunUntil([] { return PlayerWithCar::Instance->BodyGuard->IsActive(); }, 5));
  EXPECT_EQ(systems.audio.CountOf("door_close"), 1u);
  tw.Seconds(0.8);
  const double off = SirenBand(Listen(1.0));

  EXPECT_GT(LevelDb(sounding.Mono()), -30.0);
  EXPECT_LT(before, on * 1e-4);
  EXPECT_LT(off, on * 1e-4);
  EXPECT_EQ(ears.warnings.Lines().size(), 0u) << ears.warnings.Lines()[0].text;
}

// Below 400 Hz lies the menu's music and none of its effects.
double MusicBand(const Heard& heard) { return BandPower(heard.Mono(), 60, 400); }

TEST_F(HeardScenes, MusicAtZeroIsSilentWhileTheEffectsPlay) {
  Open(kMainMenuScene);
  const Heard withMusic = Listen(2.0);

  SoundManager::Instance->UpdateMusicVolume(0.0f);
  const Heard withoutMusic = Listen(2.0);
  const std::size_t mark = ears.Mark();
  MainmenuManager::Instance->EnablePanel(main_menu::kSettingsPanel);  // a click
  tw.Seconds(0.15);
  const Heard click = ears.Since(mark);

  EXPECT_GT(MusicBand(withMusic), 1e-6);
  EXPECT_LT(MusicBand(withoutMusic), MusicBand(withMusic) * 1e-3);
  // The menu's siren and the click go on at their level.
  EXPECT_GT(LevelDb(withoutMusic.Mono()), -40.0);
  EXPECT_GT(BandPower(click.Mono(), 2000, 2400), BandPower(withoutMusic.Mono(), 2000, 2400) * 10);
}

// The effects slider sets the effects mixer to 20 x log10(level) dB: the menu's siren, an
// effect that loops, is that much quieter over one whole loop.
TEST_F(HeardScenes, TheEffectsLevelFollowsTheDecibelRule) {
  tw.prefs.SetFloat("MusicVolume", 0.0f);
  Open(kMainMenuScene);
  SliderControl& slider = *MainmenuManager::Instance->SFXSlider;
  const double full = LevelDb(Listen(4.0).Mono());
  EXPECT_GT(full, -30.0);
  for (float level : {0.5f, 0.1f}) {
    SCOPED_TRACE(level);
    slider.Value(level);
    EXPECT_NEAR(LevelDb(Listen(4.0).Mono()) - full, 20 * std::log10(level), 1.0);
  }
}

// The engine's note rises with the speed: zero crossings per second go up as its pitch does,
// and it grows louder.
TEST_F(HeardScenes, TheEnginesPitchRisesWithTheSpeed) {
  tw.prefs.SetFloat("MusicVolume", 0.0f);
  Open(kGameplayScene);
  ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver));
  SceneObject& car = *VehicleGameplayHandler::Instance->CurrentPlayer;
  // The siren would cross zero far more often than the engine; the player has it quiet here.
  car.Component<CarComponentReferencesHelper>()->sirenAudioSource->Muted(true);
  const SoundSource& engine = *car.Component<VehicleEngineSound>()->Source;
  Vehicle& vehicle = *car.Component<Vehicle>();
  tw.Seconds(1.0);  // the door dies away

  const Heard idling = Listen(0.5);
  const double idle = CrossingsPerSecond(idling.Mono());
  const double idlePitch = engine.Pitch();

  const Vector3 from = car.Position();
  const Vector3 to = from + car.Forward() * 120.0f;
  ASSERT_TRUE(driver.FollowLine(from, to, 70, [&] { return vehicle.Speed() > 55; }));
  std::vector<float> pitches;
  driver.EveryFrame([&] { pitches.push_back(engine.Pitch()); });
  const std::size_t mark = ears.Mark();
  const double until = tw.world.Time().RealNow() + 0.5;
  driver.FollowLine(from, to, 70, [&] { return tw.world.Time().RealNow() >= until; });
  const Heard driving = ears.Since(mark);
  const double fast = CrossingsPerSecond(driving.Mono());
  driver.EveryFrame({});
  double fastPitch = 0;
  for (float p : pitches) fastPitch += p / double(pitches.size());

  EXPECT_GT(vehicle.Speed(), 50.0f);
  EXPECT_GT(idle, 50.0);
  EXPECT_GT(fastPitch, idlePitch * 1.3);
  EXPECT_NEAR(fast / idle, fastPitch / idlePitch, 0.08 * fastPitch / idlePitch);
  EXPECT_GT(LevelDb(driving.Mono()), LevelDb(idling.Mono()) + 2.0);
}

}  // namespace
}  // namespace police
