#include "desktop/frame_painter.h"

#include <gtest/gtest.h>

#include "desktop/palette.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/player_with_car.h"
#include "platform/ui.h"
#include "tests/desktop/scene_test.h"
#include "tests/desktop/software_screen.h"

namespace police {
namespace {

using testing::SameColour;
using testing::SoftwareScreen;

constexpr int kWidth = 1024;
constexpr int kHeight = 640;

class GameplayFrames : public testing::SceneTest {
 protected:
  void SetUp() override { Open(kGameplayScene); }
  ScreenLayout Paint() { return painter.Paint(screen.renderer, tw.world, kWidth, kHeight); }
  // Where a world point should be drawn: the officer in the middle of the window, north up,
  // at the default zoom. Worked out here, not by the painter's own view.
  SDL_Color At(Vector3 world) const {
    const Vector3 centre = tw.world.FindObjectWithTag("PoliceMan") != nullptr
                               ? tw.world.FindObjectWithTag("PoliceMan")->Position()
                               : tw.world.FindObjectWithTag("Player")->Position();
    const float zoom = FramePainter::kDefaultZoom;
    return screen.Pixel(kWidth / 2.0f + (world.x - centre.x) * zoom,
                        kHeight / 2.0f - (world.z - centre.z) * zoom);
  }
  static SDL_FPoint Inside(const SDL_FRect& r) { return {r.x + 3, r.y + 3}; }

  SoftwareScreen screen{kWidth, kHeight};
  FramePainter painter{*screen.font};
};

// The first frames: the officer beside the parked car on the first street, the HUD over it.
// Each check is at a place the scene puts something, so a blank, shifted or mis-scaled frame
// fails.
TEST_F(GameplayFrames, FirstFrameShowsTheStreetTheCarAndTheHud) {
  const ScreenLayout layout = Paint();
  const SceneObject* officer = tw.world.FindObjectWithTag("PoliceMan");
  const SceneObject* car = tw.world.FindObjectWithTag("Player");
  ASSERT_NE(officer, nullptr);
  ASSERT_NE(car, nullptr);
  const Vector3 at = officer->Position();

  EXPECT_TRUE(SameColour(palette::kOfficer, At(at)));
  EXPECT_TRUE(SameColour(palette::kPlayerCar, At(car->Position())));
  // The first street runs along x at z = -300; its far lane 40 m along, then its edge.
  EXPECT_TRUE(SameColour(palette::kRoad, At({at.x + 40, 0, -296})));
  EXPECT_TRUE(SameColour(palette::kRoad, At({at.x - 40, 0, -305})));
  EXPECT_TRUE(SameColour(palette::kGround, At({at.x - 40, 0, -308})));
  // Beyond the city's southern edge there is only ground.
  EXPECT_TRUE(SameColour(palette::kGround, At({at.x, 0, -340})));

  // The HUD: a strip along the top with the fuel gauge full, buttons along the bottom.
  EXPECT_TRUE(SameColour(palette::kHud, screen.Pixel(kWidth * 0.75f, 3)));
  const ScreenItem* pause = layout.ButtonNamed("PauseButton");
  ASSERT_NE(pause, nullptr);
  EXPECT_GT(pause->rect.y, kHeight / 2.0f);
  EXPECT_TRUE(
      SameColour(palette::kButton, screen.Pixel(Inside(pause->rect).x, Inside(pause->rect).y)));
  bool fuelShown = false;
  for (const ScreenItem& item : layout.Items())
    if (item.name == "FuelGauge") {
      fuelShown = true;
      EXPECT_FLOAT_EQ(item.value, 1.0f);
      EXPECT_TRUE(SameColour(palette::kGauge, screen.Pixel(item.rect.x + item.rect.w - 3,
                                                           item.rect.y + item.rect.h - 3)));
    }
  EXPECT_TRUE(fuelShown);
}

// The guidance arrow's read-out of the distance stays in sight below the arrow, not covered
// by the strip of labels the HUD lays out under its own.
// The get-in hint sends the player to a glowing spot at the car's door: the map shows it while
// the officer walks, and not once the officer has got in.
TEST_F(GameplayFrames, TheDoorGlowsOnTheMapWhileTheOfficerIsOnFoot) {
  const PlayerWithCar* setup = nullptr;
  for (const PlayerWithCar* candidate : tw.world.FindAll<PlayerWithCar>())
    if (candidate->IsRunning()) setup = candidate;
  ASSERT_NE(setup, nullptr);
  const Vector3 door = setup->Object().Position();
  // Just outside the door, away from the car, where the car's own shape does not cover it.
  Vector3 out = door - setup->carParentObj->Position();
  out.y = 0;
  const Vector3 beside = door + out.Normalized() * 0.8f;
  Paint();
  EXPECT_TRUE(SameColour(palette::kGuidance, At(beside)));

  SceneObject* officer = tw.world.FindObjectWithTag(PlayerWithCar::kOfficerTag);
  officer->Position({door.x, officer->Position().y, door.z});
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] { return GameplayManager::Instance->OpenDoor->IsActiveInHierarchy(); }, 2.0));
  systems.input.PressButton(GameplayManager::Instance->OpenDoor->Component<PushButton>());
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] { return GameplayManager::Instance->CloseDoor->IsActiveInHierarchy(); }, 4.0));
  Paint();
  EXPECT_FALSE(SameColour(palette::kGuidance, At(beside)));
}

TEST_F(GameplayFrames, GuidanceArrowShowsItsDistanceInSight) {
  Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get();
  ASSERT_NE(arrow, nullptr);
  SceneObject& eye = tw.Object("Eye");
  SceneObject& aim = tw.Object("Aim");
  aim.Position(eye.Position() + Vector3{0, 0, 57});
  arrow->CameraPosition = eye;
  arrow->target = aim;
  tw.Frames(1);

  const ScreenLayout layout = Paint();
  const ScreenItem* shown = nullptr;
  const ScreenItem* tag = nullptr;
  for (const ScreenItem& item : layout.Items()) {
    if (item.kind == ScreenItem::Kind::Arrow) shown = &item;
    if (item.text == "57m") tag = &item;
  }
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(tag, nullptr) << "no distance read-out";
  EXPECT_GE(tag->rect.y, shown->rect.y + shown->rect.h) << "the distance hangs under the arrow";
  // Painted last on its place: no later strip or card covers the read-out.
  int textPixels = 0;
  for (float y = tag->rect.y; y < tag->rect.y + tag->rect.h; ++y)
    for (float x = tag->rect.x; x < tag->rect.x + tag->rect.w; ++x)
      if (SameColour(palette::kText, screen.Pixel(x, y))) ++textPixels;
  EXPECT_GT(textPixels, 10) << "no read-out below the arrow";
}

// A click on the pause button pauses the game; the pause panel is a card in the middle that
// covers the HUD's buttons, numbered for the keys, and stays while the game runs on.
TEST_F(GameplayFrames, PausePanelIsACardWhoseButtonsTheClicksAndKeysReach) {
  ScreenLayout layout = Paint();
  const ScreenItem* pause = layout.ButtonNamed("PauseButton");
  ASSERT_NE(pause, nullptr);
  const ScreenItem* clicked = layout.At(Inside(pause->rect));
  ASSERT_NE(clicked, nullptr);
  ASSERT_TRUE(clicked->button);
  systems.input.PressButton(clicked->button);
  tw.Seconds(1.0);

  layout = Paint();
  const ScreenItem* card = nullptr;
  for (const ScreenItem& item : layout.Items())
    if (item.kind == ScreenItem::Kind::Card && item.name == "GamePausedPanel") card = &item;
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(
      SameColour(palette::kPanel, screen.Pixel(card->rect.x + 6, card->rect.y + card->rect.h / 2)));
  EXPECT_TRUE(SameColour(palette::kPanelEdge, screen.Pixel(card->rect.x, card->rect.y + 5)));
  EXPECT_NEAR(card->rect.x + card->rect.w / 2, kWidth / 2.0f, 1.0f);
  // Inside the card nothing but its own buttons answers a click.
  EXPECT_EQ(layout.At({card->rect.x + 4, card->rect.y + 4}), nullptr);
  const ScreenItem* first = layout.ForKey(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "ResumeButton");
  EXPECT_EQ(layout.ButtonNamed("RestartButton")->key, 2);

  systems.input.PressButton(first->button);
  tw.Frames(2);
  layout = Paint();
  for (const ScreenItem& item : layout.Items()) EXPECT_NE(item.kind, ScreenItem::Kind::Card);
  EXPECT_TRUE(
      SameColour(palette::kPlayerCar, At(tw.world.FindObjectWithTag("Player")->Position())));
}

// A small canvas of its own: a panel with two picture buttons, as cross-promotion slots are
// built. The one with its banner shows the banner's pixels; the one still see-through, waiting
// for its banner, is not on screen at all.
TEST(PictureButtons, ShowTheirPictureOrNothing) {
  testing::TestWorld tw;
  SceneObject& canvas = tw.Object("Canvas");
  SceneObject& panel = tw.Object("PromoPanel", &canvas);
  panel.Add<PanelGroup>();
  auto slot = [&](const char* name, Colour tint) {
    SceneObject& o = tw.Object(name, &panel);
    o.Add<TextureImage>().Colour(tint);
    o.Add<PushButton>();
    std::vector<std::uint8_t> red(4 * 4 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    o.Component<TextureImage>()->Texture(std::make_shared<Texture>("banner", 4, 4, red));
  };
  slot("Slot_1", Colour::White());
  slot("Slot_2", Colour::Clear());
  tw.Frames(1);

  SoftwareScreen screen{kWidth, kHeight};
  FramePainter painter{*screen.font};
  const ScreenLayout layout = painter.Paint(screen.renderer, tw.world, kWidth, kHeight);
  const ScreenItem* shown = layout.ButtonNamed("Slot_1");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->picture);
  EXPECT_EQ(layout.ButtonNamed("Slot_2"), nullptr);
  EXPECT_TRUE(SameColour({255, 0, 0, 255}, screen.Pixel(shown->rect.x + shown->rect.w / 2,
                                                        shown->rect.y + shown->rect.h / 2)));
  EXPECT_TRUE(SameColour(palette::kScreen, screen.Pixel(5, kHeight - 5)));
}

TEST(Humanised, NamesReadAsWords) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"MissionInfoPanel", "Mission Info"},
               {"AcceptButton", "Accept"},
               {"EnableSirenBtn", "Enable Siren"},
               {"CashLabel", "Cash"},
               {"HUD", "HUD"},
               {"Music_Volume", "Music Volume"}};
  for (const auto& c : cases) EXPECT_EQ(ScreenLayout::Humanised(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace police
