#pragma once
// A slider: a value between a minimum and a maximum. Every change of the value, by code or by
// the player, is announced to the configured calls (with the new value as their argument,
// unless a call carries its own) and then to the listeners added by code. Setting the value it
// already has announces nothing.
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/operations.h"

namespace police {

class SliderControl : public Behaviour {
 public:
  using Listener = std::function<void(float)>;

  SliderControl() = default;
  // A copy keeps the configured calls but not the listeners added by code.
  SliderControl(const SliderControl& other);

  float Min() const { return min_; }
  float Max() const { return max_; }
  // A range with a bound that is not a number, or min above max, is refused with a log line.
  // The value is clamped into the new range (and announced if that changes it).
  void Range(float min, float max);

  float Value() const { return value_; }
  // Clamped into the range; not-a-number is refused with a log line and the value kept.
  void Value(float value);
  // The same, without announcing the change.
  void ValueWithoutNotice(float value);

  bool Interactable() const { return interactable_; }
  void Interactable(bool interactable) { interactable_ = interactable; }

  EventList& Changed() { return changed_; }
  const EventList& Changed() const { return changed_; }
  void AddChangeListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void ClearChangeListeners() { listeners_.clear(); }

  // Whether the player can move it now (same rule as a button's press).
  bool CanBeMoved() const;
  // The player drags the slider to `value`; true when it moved (it may already be there).
  bool Move(float value);

 private:
  bool Accept(float value, const char* what) const;
  void Store(float value, bool announce);

  EventList changed_;
  std::vector<Listener> listeners_;
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool interactable_ = true;
};

}  // namespace police
