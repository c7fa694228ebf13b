#include <gtest/gtest.h>

#include "content/scene_list.h"
#include "gameplay/mission_selection_handler.h"
#include "platform/ui_camera.h"
#include "platform/ui_light.h"
#include "render/static_city.h"
#include "tests/render/view_test.h"

namespace police {
namespace {

using testing::Pixel;

class ChaseView : public testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Open(kGameplayScene);
  }
};

// From behind the wheel: sky above the horizon, the car's body low in the middle, the road
// under and ahead of it, and a building's face where one stands in view.
TEST_F(ChaseView, SkyTheCarTheRoadAndABuildingFromBehindTheWheel) {
  Board();
  ASSERT_TRUE(Draw());
  const SceneObject& car = Car()->Object();
  const Vector3 at = car.Position(), forward = car.Forward();
  // High above the far end of the street.
  EXPECT_TRUE(AtWorld(at + forward * 300 + Vector3{0, 60, 0}).Sky())
      << AtWorld(at + forward * 300 + Vector3{0, 60, 0});
  int x = 0, y = 0;
  // The car's body near its tail, below the windows.
  ASSERT_TRUE(Project(at - forward * 1.8f + Vector3{0, -0.2f, 0}, x, y));
  EXPECT_GT(x, kWidth * 0.4);
  EXPECT_LT(x, kWidth * 0.6);
  EXPECT_GT(y, kHeight * 0.5) << "the car should be in the lower half";
  const Pixel body = At(x, y);
  EXPECT_TRUE(body.b > body.r + 60 && body.b > body.g) << "the patrol car's paint: " << body;
  // The road 6 m ahead of its bumper, in its lane (lane marks lie at the middle and the edges).
  const Pixel road = AtWorld(at + forward * 8.5f + Vector3{0, -at.y, 0});
  EXPECT_TRUE(road.Grey(20, 110)) << "road: " << road;

  // The nearest building standing in view: its centre shows a wall, not sky or ground.
  const SceneObject* nearest = nullptr;
  float best = 1e9f;
  for (std::size_t i = 0; i < 4000; ++i) {  // the city's buildings, by name
    const SceneObject* b = tw.world.FindObject("Building " + std::to_string(i));
    if (b == nullptr) break;
    const Collider* box = b->Component<Collider>();
    if (box == nullptr || box->Size().y < 10) continue;
    // High on the wall, above the trees and lamp posts in front of it.
    const Vector3 centre = b->Position() + Vector3{0, box->Size().y - 2, 0};
    const float d = Distance(centre, at);
    if (d < best && Dot(centre - at, forward) > 20 && Project(centre, x, y)) {
      best = d;
      nearest = b;
    }
  }
  ASSERT_NE(nearest, nullptr) << "no building ahead";
  const Pixel wall =
      AtWorld(nearest->Position() + Vector3{0, nearest->Component<Collider>()->Size().y - 2, 0});
  EXPECT_FALSE(wall.Sky()) << wall;
  EXPECT_FALSE(wall.g > wall.r + 20) << "grass, not a wall: " << wall;
}

// The light bar flashes red, then blue a few tenths of a second later, on the car's roof.
TEST_F(ChaseView, LightBarFlashesRedThenBlue) {
  Board();
  SceneObject* siren = Car()->Object().FindChild("Siren");
  ASSERT_NE(siren, nullptr);
  siren->Activate();
  const SceneObject* red = siren->FindChild("RedLight");
  const SceneObject* blue = siren->FindChild("BlueLight");
  ASSERT_TRUE(red && blue);
  auto shining = [](const SceneObject* o) { return o->Component<Light>()->Shining(); };
  ASSERT_TRUE(tw.runner.RunUntil([&] { return shining(red) && !shining(blue); }, 2.0));
  ASSERT_TRUE(Draw());
  EXPECT_TRUE(AtWorld(red->Position()).Red()) << AtWorld(red->Position());
  EXPECT_FALSE(AtWorld(blue->Position()).Blue()) << AtWorld(blue->Position());
  const double redAt = tw.world.Time().Now();
  ASSERT_TRUE(tw.runner.RunUntil([&] { return shining(blue) && !shining(red); }, 2.0));
  EXPECT_LT(tw.world.Time().Now() - redAt, 0.6);
  ASSERT_TRUE(Draw());
  EXPECT_TRUE(AtWorld(blue->Position()).Blue()) << AtWorld(blue->Position());
  EXPECT_FALSE(AtWorld(red->Position()).Red()) << AtWorld(red->Position());
}

// A mission zone ahead shows in its colour on the road; the frame keeps its draw calls few.
TEST_F(ChaseView, ZoneAheadInItsColourWithFewDrawCalls) {
  Board();
  const auto zones = tw.world.FindAll<MissionSelectionHandler>();
  ASSERT_FALSE(zones.empty());
  const SceneObject& zone = zones.front()->Object();
  // The car 30 m short of the zone, facing it; the camera cuts to its place.
  SceneObject& car = Car()->Object();
  const Vector3 ground{zone.Position().x, 0, zone.Position().z};
  // Along the zone's street: the way the car would come.
  const Vector3 from = car.Position() - ground;
  const Vector3 back = std::abs(from.x) > std::abs(from.z)
                           ? Vector3{from.x > 0 ? 1.0f : -1.0f, 0, 0}
                           : Vector3{0, 0, from.z > 0 ? 1.0f : -1.0f};
  car.Position(ground + back * 30 + Vector3{0, car.Position().y, 0});
  car.Rotation(Quaternion::LookRotation(-back));
  tw.Frames(1);
  ASSERT_TRUE(Draw());
  // Midway between the zone's centre and its near rim (the beacon stands in the middle).
  const Pixel p = AtWorld(ground + back * 2.5f + Vector3{0, 0.1f, 0});
  EXPECT_TRUE(p.r > 170 && p.g > 110 && p.b < 100) << "zone: " << p;
  EXPECT_LE(view->Renderer().DrawCalls(), 64);
}

// On foot the camera looks over the officer's shoulder; its field of view is the scene's.
TEST_F(ChaseView, OverTheShoulderOnFootWithTheScenesFieldOfView) {
  ASSERT_TRUE(Draw());
  const SceneObject* officer = tw.world.FindObjectWithTag("PoliceMan");
  ASSERT_NE(officer, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(Project(officer->Position() + Vector3{0, 1.2f, 0}, x, y));
  EXPECT_GT(x, kWidth / 2) << "a little to the right of the middle";
  EXPECT_LT(x, kWidth * 0.75);
  const Pixel uniform = At(x, y);
  EXPECT_TRUE(uniform.b > uniform.r + 40 && uniform.r < 80) << uniform;

  police::Camera* main = police::Camera::FindMain(tw.world);
  ASSERT_NE(main, nullptr);
  main->FieldOfView(30);
  ASSERT_TRUE(Draw());
  EXPECT_FLOAT_EQ(view->Camera().FieldOfView(), 30);
  int nx = 0, ny = 0;
  const Vector3 ahead = officer->Position() + officer->Forward() * 12 + officer->Right() * 1.5f;
  // The narrower field of view magnifies: a point off the middle moves farther out.
  ASSERT_TRUE(Project(ahead, nx, ny));
  int wx = 0, wy = 0;
  main->FieldOfView(60);
  ASSERT_TRUE(Draw());
  ASSERT_TRUE(Project(ahead, wx, wy));
  EXPECT_GT(std::abs(nx - kWidth / 2), std::abs(wx - kWidth / 2));
}

// Driving into a street with buildings close behind: the camera never ends up inside one.
TEST_F(ChaseView, CameraStaysOutOfBuildings) {
  Board();
  SceneObject& car = Car()->Object();
  const SceneObject* building = tw.world.FindObject("Building 0");
  ASSERT_NE(building, nullptr);
  // The car just in front of the building's wall, backing onto it.
  const Collider* box = building->Component<Collider>();
  ASSERT_NE(box, nullptr);
  const Vector3 face = building->Position() + building->Forward() * (box->Size().z * 0.5f + 2.5f);
  car.Position({face.x, car.Position().y, face.z});
  car.Rotation(Quaternion::LookRotation(building->Forward()));
  tw.Frames(1);
  ASSERT_TRUE(Draw());
  const Vector3 eye = view->Matrices(kWidth, kHeight).eye;
  const Vector3 local = building->WorldToLocal(eye) - box->Centre();
  const Vector3 half = box->Size() * 0.5f;
  EXPECT_FALSE(std::abs(local.x) < half.x && std::abs(local.y) < half.y &&
               std::abs(local.z) < half.z)
      << "the camera is inside the building";
  EXPECT_LT(Distance(eye, car.Position()), render::ChaseCamera::kBehind + 1);
}

}  // namespace
}  // namespace police
