#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>

#include "gameplay/gameplay_manager.h"
#include "gameplay/player_with_car.h"
#include "tests/render/view_test.h"

namespace police {
namespace {

using testing::Pixel;

class GetInView : public testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Open(kGameplayScene);
  }
  const PlayerWithCar& Setup() const {
    for (const PlayerWithCar* s : tw.world.FindAll<PlayerWithCar>())
      if (s->IsRunning()) return *s;
    ADD_FAILURE() << "no running get-in set-up";
    return *tw.world.FindAll<PlayerWithCar>().front();
  }
  Vector3 DoorOnTheGround() const {
    Vector3 at = Setup().Object().Position();
    at.y = Setup().SpwanPosition->Position().y;
    return at;
  }
  // A picture with a few colours in it, not one blank fill.
  bool Blank() const {
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < kHeight; y += 37)
      for (int x = 0; x < kWidth; x += 41) {
        const Pixel p = At(x, y);
        colours.insert({p.r / 16, p.g / 16, p.b / 16});
      }
    return colours.size() < 6;
  }
  // The head of a figure standing within `reach` of `near` (a skin-coloured sphere), as the
  // last frame drew it; none when no figure stands there.
  std::optional<Vector3> HeadNear(Vector3 near, float reach) const {
    for (const render::Instance& i :
         view->Gather(tw.world, kWidth, kHeight)
             .instances[static_cast<std::size_t>(render::MeshKind::Sphere)]) {
      const Vector3 at = i.model.TransformPoint({});
      const bool skin = i.colour[0] > 0.8f && i.colour[1] > 0.6f && i.colour[2] < 0.6f;
      if (skin && Distance(Vector3{at.x, 0, at.z}, Vector3{near.x, 0, near.z}) < reach) return at;
    }
    return std::nullopt;
  }
};

// On foot a spot glows where getting in works; once there, the get-in button comes. Through the
// get-in no frame goes blank and the officer stays in the picture, stepping in at the door,
// until the player drives.
TEST_F(GetInView, TheDoorGlowsAndTheOfficerIsDrawnGettingIn) {
  SceneObject* officer = tw.world.FindObjectWithTag(PlayerWithCar::kOfficerTag);
  ASSERT_NE(officer, nullptr);
  const Vector3 door = DoorOnTheGround();
  // The officer a few steps from the door, facing it, so the camera behind looks at the spot.
  Vector3 out = door - Setup().carParentObj->Position();
  out.y = 0;
  const Vector3 away = door + out.Normalized() * 6.0f;
  officer->Position({away.x, officer->Position().y, away.z});
  officer->Rotation(Quaternion::LookRotation(Vector3{door.x - away.x, 0, door.z - away.z}));
  tw.Frames(3);
  ASSERT_TRUE(Draw());
  const Pixel spot = AtWorld(door + Vector3{0, 0.05f, 0});
  EXPECT_TRUE(spot.r > 170 && spot.g > 60 && spot.g < 190 && spot.b < 100) << "spot: " << spot;

  officer->Position({door.x, officer->Position().y, door.z});
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] { return GameplayManager::Instance->OpenDoor->IsActiveInHierarchy(); }, 2.0));
  systems.input.PressButton(GameplayManager::Instance->OpenDoor->Component<PushButton>());
  int frame = 0, framesGettingIn = 0, framesWithTheOfficer = 0;
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        const bool inside = GameplayManager::Instance->CloseDoor->IsActiveInHierarchy();
        if (++frame % 5 != 0 && !inside) return false;  // every twelfth of a second
        if (!Draw()) return true;
        EXPECT_FALSE(Blank()) << "a blank frame at " << tw.world.Time().Now();
        if (Setup().AnimatedBodyGuard->IsActiveInHierarchy()) {
          ++framesGettingIn;
          // Its head shows in the picture (its back, in shade), in front of the car.
          if (const auto head = HeadNear(door, 3.0f)) {
            const Pixel face = AtWorld(*head);
            if (face.r > face.b + 12 && face.r >= face.g) ++framesWithTheOfficer;
          }
        }
        return inside;
      },
      4.0));
  EXPECT_GT(framesGettingIn, 8);
  EXPECT_EQ(framesWithTheOfficer, framesGettingIn);
}

}  // namespace
}  // namespace police
