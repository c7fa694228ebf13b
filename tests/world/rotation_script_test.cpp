#include "world/rotation_script.h"

#include <gtest/gtest.h>

#include "engine/input_system.h"
#include "platform/ui_camera.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// The garage showcase: a vehicle on its turntable and the main camera orbiting it. At 60
// frames per second each frame closes clamp01(3 / 60) = 5 % of the gap to the target spin.
class Showcase : public ::testing::Test {
 protected:
  Showcase() {
    tw.world.AddSystem(input);
    vehicle.Position({5, 0, 5});
    rig.Position({5, 2, -5});
    camera.Main(true);
    camera.FieldOfView(60);
    orbit.vehicleRoot = vehicle;
    tw.Frames(1);  // frame time 0: nothing moves
  }

  Vector3 Offset() const { return rig.Position() - vehicle.Position(); }
  // Steps a frame and checks the camera turned about the vehicle by this frame's spin.
  void Frame() {
    const Vector3 before = Offset();
    tw.Frames(1);
    const Vector3 expected = Quaternion::AngleAxis(orbit.x, Vector3::Up()) * before;
    ASSERT_NEAR(Distance(Offset(), expected), 0.0f, 1e-3f) << "turned by x about the vehicle";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A one-finger drag of `pixels` per frame for `frames` frames, after the frame it comes down.
  int Drag(ScreenPoint pixels, int frames) {
    const int finger = input.TouchDown({100, 100});
    Frame();
    for (int i = 0; i < frames; ++i) {
      input.TouchMoveBy(finger, pixels);
      Frame();
    }
    return finger;
  }

  TestWorld tw;
  InputSystem input{tw.world};
  SceneObject& vehicle = tw.Object("VehicleRoot");
  SceneObject& rig = tw.Object("ShowcaseCamera");
  Camera& camera = rig.Add<Camera>();
  RotationScript& orbit = rig.Add<RotationScript>();
};

TEST_F(Showcase, WithoutATouchItSettlesIntoTheIdleSpinAndEasesTheFieldOfView) {
  EXPECT_FLOAT_EQ(orbit.x, 0.0f);
  Frame();
  EXPECT_NEAR(orbit.x, 0.1f * 0.05f, 1e-6f);
  EXPECT_NEAR(camera.FieldOfView(), 60.0f - 25.0f / 60.0f, 1e-4f);
  Frames(300);
  EXPECT_NEAR(orbit.x, 0.1f, 1e-5f) << "cameraRotateSpeed x 0.02 degrees per frame";
  Frames(400);  // the field of view closes only 1/60 of its gap per frame
  EXPECT_NEAR(camera.FieldOfView(), 35.0f, 0.01f);
  EXPECT_NEAR(Offset().y, 2.0f, 1e-4f);
  EXPECT_NEAR((Vector3{Offset().x, 0, Offset().z}).Length(), 10.0f, 1e-3f) << "a circle";
}

TEST_F(Showcase, AOneFingerDragSpinsByItsHorizontalMovementWithinTwoPixels) {
  struct Case {
    ScreenPoint movement;
    float spin;  // degrees per frame it settles to
  };
  const Case cases[] = {
      {{7, 0}, 10.0f},     {{2, 0}, 10.0f},    {{1, -3}, 5.0f},
      {{-0.5f, 0}, -2.5f}, {{-40, 9}, -10.0f}, {{0, 6}, 0.0f},  // a vertical drag stops it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.movement.x << ", " << c.movement.y);
    orbit.x = 0.1f;
    camera.FieldOfView(60);
    const int finger = input.TouchDown({100, 100});
    Frame();
    EXPECT_FLOAT_EQ(orbit.x, 0.1f) << "a finger coming down changes nothing";
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f);
    input.TouchMoveBy(finger, c.movement);
    Frame();
    EXPECT_NEAR(orbit.x, 0.1f + (c.spin - 0.1f) * 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 35.0f) << "set at once while dragging";
    for (int i = 0; i < 300; ++i) {
      input.TouchMoveBy(finger, c.movement);
      Frame();
    }
    EXPECT_NEAR(orbit.x, c.spin, 1e-4f);
    input.TouchUp(finger);
    Frames(2);
  }
}

TEST_F(Showcase, AFingerHeldStillKeepsTheSpinAndTheFieldOfViewAsTheyAre) {
  const int finger = Drag({5, 0}, 20);
  const float spin = orbit.x;
  ASSERT_GT(spin, 5.0f);
  camera.FieldOfView(50);
  Frames(30);  // stationary: the camera keeps turning by the last spin
  EXPECT_FLOAT_EQ(orbit.x, spin);
  EXPECT_FLOAT_EQ(camera.FieldOfView(), 50.0f);
  input.TouchUp(finger);
  Frame();  // the frame it lifts counts as a still touch
  EXPECT_FLOAT_EQ(orbit.x, spin);
  Frame();  // gone: back towards the idle spin
  EXPECT_NEAR(orbit.x, spin + (0.1f - spin) * 0.05f, 1e-5f);
  EXPECT_NEAR(camera.FieldOfView(), 50.0f - 15.0f / 60.0f, 1e-4f);
  Frames(300);
  EXPECT_NEAR(orbit.x, 0.1f, 1e-4f);
}

TEST_F(Showcase, TwoFingersReturnItToTheIdleSpin) {
  const int first = Drag({5, 0}, 100);
  ASSERT_GT(orbit.x, 9.0f);
  const int second = input.TouchDown({300, 100});
  Frame();
  EXPECT_LT(orbit.x, 9.9f);
  for (int i = 0; i < 300; ++i) {
    input.TouchMoveBy(first, {5, 0});  // still dragging, but with two fingers down
    input.TouchMoveBy(second, {5, 0});
    Frame();
  }
  EXPECT_NEAR(orbit.x, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace police
