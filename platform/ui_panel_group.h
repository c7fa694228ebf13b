#pragma once
#include "platform/behaviour.h"

namespace police {

// Settings shared by a panel and everything under it: the opacity it is drawn with, whether it
// takes input at all, and whether its controls can be used. A button or slider under a running
// group that does not block input, or is not interactable, ignores the player.
class PanelGroup : public Behaviour {
 public:
  float Opacity() const { return opacity_; }
  // Clamped to 0..1; not-a-number is refused with a log line and the opacity kept.
  void Opacity(float opacity);
  bool BlocksInput() const { return blocks_input_; }
  void BlocksInput(bool blocks) { blocks_input_ = blocks; }
  bool Interactable() const { return interactable_; }
  void Interactable(bool interactable) { interactable_ = interactable; }

  // True when no running group on the object or its ancestors keeps input away from it.
  static bool AllowsInput(const SceneObject& object);

 private:
  float opacity_ = 1.0f;
  bool blocks_input_ = true;
  bool interactable_ = true;
};

}  // namespace police
