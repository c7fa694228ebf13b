// The fixed city as the view collects it: a slender prop on the line from the eye to the subject
// (a lamp post between the chase camera and the car) is left out; one beside it is drawn.
#include <gtest/gtest.h>

#include "render/draw_list.h"
#include "render/frustum.h"
#include "render/matrix4.h"
#include "render/static_city.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using render::DrawList;
using render::Frustum;
using render::Matrix4;
using render::MeshKind;

TEST(StaticCityCollect, ALampPostOnTheLineOfSightIsLeftOutAndOneBesideItDrawn) {
  testing::TestWorld t;
  SceneObject& street = t.Object("Street");
  t.Object("LampPost 1", &street).Position({0, 0, 5});  // between the eye and the car
  t.Object("LampPost 2", &street).Position({6, 0, 5});  // beside the line
  render::StaticCity city;
  city.Refresh(t.world);
  const Vector3 eye{0, 3, 0}, car{0, 0.5f, 10};
  const Frustum frustum(Matrix4::Perspective(60, 16.0f / 9, 0.1f, 500) * Matrix4::LookAt(eye, car));
  auto poles = [&](const Vector3* subject) {
    DrawList list;
    city.Collect(frustum, eye, 200, subject, list);
    return list.instances[static_cast<std::size_t>(MeshKind::Cylinder)].size();
  };
  EXPECT_EQ(poles(nullptr), 2u) << "with nothing followed, both stand";
  EXPECT_EQ(poles(&car), 1u) << "the one on the way to the car is left out";
}

}  // namespace
}  // namespace police
