#include "platform/ui_push_button.h"

#include "platform/scene_object.h"
#include "platform/ui_panel_group.h"

namespace police {

PushButton::PushButton(const PushButton& other)
    : Behaviour(other), clicked_(other.clicked_), interactable_(other.interactable_) {}

bool PushButton::CanBePressed() const {
  return IsAlive() && IsRunning() && interactable_ && PanelGroup::AllowsInput(Object());
}

bool PushButton::Press() {
  if (!CanBePressed()) return false;
  // A listener may add listeners or destroy the button: run what was there when it clicked.
  const std::vector<Listener> listeners = listeners_;
  clicked_.Invoke();
  for (const Listener& listener : listeners)
    if (listener) listener();
  return true;
}

}  // namespace police
