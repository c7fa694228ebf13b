/*
 * Keeps a slider's value within its range and tells listeners when it changes. The setters turn
 * away NaN through Accept and then go through Store, which clamps and, unless told otherwise,
 * notifies; Move also asks first whether input is allowed.
 */
#include "platform/ui_slider_control.h"

#include <cmath>
#include <string>

#include "platform/scene_object.h"
#include "platform/ui_panel_group.h"
#include "platform/world.h"

namespace police {

// listeners_ is left out, so a copy does not call the original's listeners.
SliderControl::SliderControl(const SliderControl& other)
    : Behaviour(other),
      changed_(other.changed_),
      min_(other.min_),
      max_(other.max_),
      value_(other.value_),
      interactable_(other.interactable_) {}

// Infinities pass, as Store can clamp them; NaN would fail its comparisons and be stored.
bool SliderControl::Accept(float value, const char* what) const {
  if (!std::isnan(value)) return true;
  GetWorld().GetLog().Error(Object().Name() + ": slider " + what +
                            " is not a number; kept as it was");
  return false;
}

void SliderControl::Range(float min, float max) {
  if (!Accept(min, "minimum") || !Accept(max, "maximum")) return;
  if (min > max) {
    GetWorld().GetLog().Error(Object().Name() + ": slider minimum " + std::to_string(min) +
                              " is above its maximum " + std::to_string(max) + "; kept as it was");
    return;
  }
  min_ = min;
  max_ = max;
  // Narrowing 0..10 to 0..5 with the value at 8 moves it to 5 and announces that.
  Store(value_, true);
}

void SliderControl::Value(float value) {
  if (Accept(value, "value")) Store(value, true);
}

void SliderControl::ValueWithoutNotice(float value) {
  if (Accept(value, "value")) Store(value, false);
}

void SliderControl::Store(float value, bool announce) {
  const float clamped = value < min_ ? min_ : (value > max_ ? max_ : value);
  // No change means no notice, so a listener may set the same value again without recursing.
  if (clamped == value_) return;
  value_ = clamped;
  if (!announce) return;
  const std::vector<Listener> listeners = listeners_;
  changed_.Invoke(Argument(clamped));
  for (const Listener& listener : listeners)
    if (listener) listener(clamped);
}

bool SliderControl::CanBeMoved() const {
  return IsAlive() && IsRunning() && interactable_ && PanelGroup::AllowsInput(Object());
}

bool SliderControl::Move(float value) {
  if (!CanBeMoved() || !Accept(value, "value")) return false;
  Store(value, true);
  return true;
}

}  // namespace police
