#pragma once
// A button. A press clicks it only while the player could use it: the button is running
// (enabled, on an object active in the hierarchy), interactable, and no panel group above it
// keeps input away. A click runs the configured calls, then the listeners added by code, each
// in the order they were added.
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/operations.h"

namespace police {

class PushButton : public Behaviour {
 public:
  using Listener = std::function<void()>;

  PushButton() = default;
  // A copy keeps the configured calls but not the listeners added by code: those belong to
  // whoever added them to the original.
  PushButton(const PushButton& other);

  bool Interactable() const { return interactable_; }
  void Interactable(bool interactable) { interactable_ = interactable; }

  // Calls configured in the scene.
  EventList& Clicked() { return clicked_; }
  const EventList& Clicked() const { return clicked_; }
  void AddClickListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void ClearClickListeners() { listeners_.clear(); }
  std::size_t ClickListenerCount() const { return listeners_.size(); }

  // Whether a press now would click.
  bool CanBePressed() const;
  // The player presses the button; true when it clicked.
  bool Press();

 private:
  EventList clicked_;
  std::vector<Listener> listeners_;
  bool interactable_ = true;
};

}  // namespace police
