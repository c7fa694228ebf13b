/*
 * Turns the target by a fixed angle per frame, so its speed follows the frame rate.
 */
#include "world/rotate_image.h"

namespace police {

void RotateImage::OnEveryFrame() {
  if (SceneObject* target = rectTransform.Get())
    target->RotateAbout(Vector3::Forward(), kStepDegrees);
}

}  // namespace police
