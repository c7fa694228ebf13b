// RotateImage turns by a fixed step per frame; RotateHeliWings by degrees per second.
#include <gtest/gtest.h>

#include "tests/support/test_world.h"
#include "world/hahaha.h"
#include "world/rotate_heli_wings.h"
#include "world/rotate_image.h"

namespace police {
namespace {

using testing::TestWorld;

TEST(Rotors, ImageTurnsPerFrameWingsPerSecondAtTwoFrameRates) {
  struct Case {
    double frameTime;
    int frames;  // half a second
  };
  // Both cases cover 0.5 s, but one has twice the frames, which separates turning per frame from
  // turning per second.
  for (const Case& c : {Case{1.0 / 30.0, 15}, Case{1.0 / 60.0, 30}}) {
    SCOPED_TRACE(c.frameTime);
    TestWorld tw;
    SceneObject& spinner = tw.Object("LoadingSpinner");
    // The behaviour sits on one object and turns another, the one its rectTransform names.
    tw.Object("Canvas").Add<RotateImage>().rectTransform = spinner;
    // A rotor mounted tilted: it turns about its own axes, not the world's.
    const Quaternion mount = Quaternion::FromEuler({0, 90, 20});
    SceneObject& mainRotor = tw.Object("MainRotor");
    SceneObject& tailRotor = tw.Object("TailRotor");
    mainRotor.Rotation(mount);
    tailRotor.Rotation(mount);
    RotateHeliWings& top = mainRotor.Add<RotateHeliWings>();
    top.Speed = 90;
    RotateHeliWings& tail = tailRotor.Add<RotateHeliWings>();
    tail.Speed = 90;
    // Chooses the rotor's right axis in place of its up axis.
    tail.MoveRight = true;
    tw.world.StepFrame(0);  // the first frame has frame time 0
    for (int i = 0; i < c.frames; ++i) tw.world.StepFrame(c.frameTime);

    // The frame of time 0 counts too: 15 frames give -3 * 16 = -48 degrees, 30 give -93.
    const float imageTurn = -3.0f * static_cast<float>(c.frames + 1);
    const Quaternion image = Quaternion::AngleAxis(imageTurn, Vector3::Forward());
    EXPECT_LT(AngleBetween(spinner.LocalRotation(), image), 0.01f) << imageTurn << " degrees";
    // 90 degrees per second for 0.5 s is 45. With the mount on the left, the turn is made about
    // the rotor's own axis.
    const Quaternion up = mount * Quaternion::AngleAxis(45, Vector3::Up());
    const Quaternion right = mount * Quaternion::AngleAxis(45, Vector3::Right());
    EXPECT_LT(AngleBetween(mainRotor.Rotation(), up), 0.01f);
    EXPECT_LT(AngleBetween(tailRotor.Rotation(), right), 0.01f);
  }
}

TEST(Rotors, WingsStandStillWithTheGameClockTheImageDoesNot) {
  TestWorld tw;
  SceneObject& spinner = tw.Object("LoadingSpinner");
  spinner.Add<RotateImage>().rectTransform = spinner;
  SceneObject& rotor = tw.Object("Rotor");
  rotor.Add<RotateHeliWings>().Speed = 360;
  tw.world.Time().TimeScale(0);
  tw.Frames(10);
  EXPECT_LT(AngleBetween(rotor.Rotation(), Quaternion::Identity()), 1e-3f);
  // 10 frames of 3 degrees; the angle between two rotations has no sign.
  EXPECT_NEAR(AngleBetween(spinner.Rotation(), Quaternion::Identity()), 30.0f, 0.01f);
}

TEST(Rotors, AnEmptyTargetAndThePlaceholderDoNothing) {
  TestWorld tw;
  SceneObject& canvas = tw.Object("Canvas");
  // Its rectTransform is left empty, so there is nothing to turn, not even the object it sits on.
  canvas.Add<RotateImage>();
  canvas.Add<hahaha>();
  tw.Frames(3);
  EXPECT_LT(AngleBetween(canvas.Rotation(), Quaternion::Identity()), 1e-3f);
}

}  // namespace
}  // namespace police
