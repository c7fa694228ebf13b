/*
 * Turns a marker inside the driving camera rig towards the target each frame and copies its yaw
 * onto the flat arrow. CameraPOsition has to find that marker first; until then, or with no
 * target, OnEveryFrame keeps the graphics hidden.
 */
#include "gameplay/mission_2d_arrow_direction.h"

#include <string>

#include "platform/ui_image.h"

namespace police {

void Mission2DArrowDirection::OnCreation() { Instance = this; }

void Mission2DArrowDirection::Show(bool shown) {
  if (Image* image = Object().Component<Image>()) image->Enabled(shown);
  // Only the image and the children are switched, not this object itself, so OnEveryFrame can
  // bring the arrow back later.
  SceneObject& self = Object();
  for (std::size_t i = 0; i < self.ChildCount(); ++i) self.ChildAt(i).ActiveState(shown);
}

void Mission2DArrowDirection::OnEveryFrame() {
  const SceneObject* aim = target.Get();
  SceneObject* eye = CameraPosition.Get();
  // Until the player first drives there is no camera point to point from.
  if (!aim || !eye) {
    Show(false);
    return;
  }
  const float d = Distance(aim->Position(), eye->Position());
  if (TextLabel* label = distance.Get())
    label->Text(std::to_string(static_cast<long long>(d)) + "m");
  // The turn must come before the yaw is read below. The yaw is local, so it is relative to the
  // rig: 90 degrees gives the arrow a z angle of 270.
  eye->TurnToFace(aim->Position());
  if (SceneObject* arrow = Arrow.Get())
    arrow->LocalEulerAngles({0.0f, 0.0f, 360.0f - eye->LocalEulerAngles().y});
  Show(true);
}

void Mission2DArrowDirection::CameraPOsition() {
  SceneObject* point = cameraplayer.Get();
  // A level without children ends the walk with null, which leaves CameraPosition empty and the
  // arrow hidden.
  for (int depth = 0; depth < 3 && point; ++depth)
    point = point->ChildCount() > 0 ? &point->ChildAt(0) : nullptr;
  CameraPosition = point;
}

const OperationTable& Mission2DArrowDirection::Operations() const {
  static const OperationTable table{
      {Bind<&Mission2DArrowDirection::CameraPOsition>(kCameraPOsition)}, &Behaviour::Operations()};
  return table;
}

}  // namespace police
