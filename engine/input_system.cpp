/*
 * Holds simulated input in queues and hands it to the game once per frame. The touch, key and
 * widget calls only notify the observer and queue; DeliverInput turns the queues into this frame's
 * touches_ and keys_down_, then runs the widget actions. A finger plays one event per frame, so a
 * tap queued at once still spans several frames. Idle tells when every queue has drained.
 */
#include "engine/input_system.h"

#include <algorithm>
#include <string>

namespace police {

bool InputSystem::KeyWentDown(Key key) const {
  return std::find(keys_down_.begin(), keys_down_.end(), key) != keys_down_.end();
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

int InputSystem::TouchDown(ScreenPoint position) {
  const int id = next_id_++;
  if (observer_) observer_({Queued::TouchDown, id, position});
  // The finger exists from here, so moves and its release can be queued at once, but down stays
  // false until its Down event is delivered.
  fingers_.push_back({id, false, position, {}});
  fingers_.back().events.push_back({EventKind::Down, position});
  return id;
}

void InputSystem::Queue(int id, EventKind kind, ScreenPoint point) {
  Finger* f = FindFinger(id);
  if (f == nullptr) {
    world_.GetLog().Error("Touch " + std::to_string(id) + " is not down");
    return;
  }
  if (observer_) {
    // Indexed by the event kind, so the entries must stay in the order of EventKind.
    static constexpr Queued kinds[] = {Queued::TouchDown, Queued::TouchMoveTo, Queued::TouchMoveBy,
                                       Queued::TouchUp, Queued::TouchCancel};
    observer_({kinds[static_cast<int>(kind)], id, point});
  }
  f->events.push_back({kind, point});
}

void InputSystem::TouchMoveTo(int id, ScreenPoint position) {
  Queue(id, EventKind::MoveTo, position);
}
void InputSystem::TouchMoveBy(int id, ScreenPoint movement) {
  Queue(id, EventKind::MoveBy, movement);
}
void InputSystem::TouchUp(int id) { Queue(id, EventKind::Up, {}); }
void InputSystem::TouchCancel(int id) { Queue(id, EventKind::Cancel, {}); }

void InputSystem::PressKey(Key key) {
  if (observer_) observer_({Queued::Key, -1, {}, key});
  keys_queued_.push_back(key);
}

void InputSystem::PressButton(Handle<PushButton> button, std::function<void(bool)> done) {
  if (observer_) observer_({Queued::Button, -1, {}, Key::Back, button.Get()});
  actions_.push_back({std::move(button), {}, 0.0f, std::move(done)});
}

void InputSystem::MoveSlider(Handle<SliderControl> slider, float value,
                             std::function<void(bool)> done) {
  if (observer_) observer_({Queued::Slider, -1, {value, 0}, Key::Back, slider.Get()});
  actions_.push_back({{}, std::move(slider), value, std::move(done)});
}

bool InputSystem::Idle() const {
  // A finger held down with no events left does not count as pending input.
  if (!keys_queued_.empty() || !actions_.empty()) return false;
  for (const Finger& f : fingers_)
    if (!f.events.empty()) return false;
  return true;
}

void InputSystem::DeliverInput() {
  // Fingers lifted on the last frame are gone.
  std::erase_if(fingers_, [this](const Finger& f) {
    // A finger whose Down event is still queued has not been reported yet, so it stays.
    if (!f.down) return false;
    // Reads the touches of the previous frame, so this must run before they are cleared. Events
    // queued behind an Up or Cancel go with the finger.
    for (const Touch& t : touches_)
      if (t.id == f.id) return t.stage == TouchStage::Ended || t.stage == TouchStage::Cancelled;
    return false;
  });

  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t{f.id, TouchStage::Stationary, f.position, {}};
    // Down, a move and Up queued together come out as Began, Moved and Ended on three successive
    // frames. With no event waiting, the touch is reported as stationary.
    if (!f.events.empty()) {
      const FingerEvent e = f.events.front();
      f.events.pop_front();
      switch (e.kind) {
        case EventKind::Down:
          f.down = true;
          t.stage = TouchStage::Began;
          break;
        case EventKind::MoveTo:
        case EventKind::MoveBy: {
          const ScreenPoint to = e.kind == EventKind::MoveTo ? e.point : f.position + e.point;
          // Taken before the position is updated: a finger at (10, 10) moved by (5, 0) reports
          // movement (5, 0) and position (15, 10).
          t.movement = to - f.position;
          // A move that ends where the finger already is leaves it stationary.
          if (!(t.movement == ScreenPoint{})) t.stage = TouchStage::Moved;
          f.position = to;
          t.position = to;
          break;
        }
        case EventKind::Up:
          // The finger stays listed, so the game sees the end of the touch for one frame, at its
          // last position.
          t.stage = TouchStage::Ended;
          break;
        case EventKind::Cancel:
          t.stage = TouchStage::Cancelled;
          break;
      }
    }
    touches_.push_back(t);
  }

  // Keys: one press of each key per frame; a second press of the same key waits a frame.
  keys_down_.clear();
  std::vector<Key> later;
  for (Key k : keys_queued_) {
    // KeyWentDown searches the list being filled here. Back queued twice is down on this frame,
    // and the second press goes to later for the next.
    if (KeyWentDown(k)) {
      later.push_back(k);
    } else {
      keys_down_.push_back(k);
    }
  }
  keys_queued_.swap(later);

  // Presses run game code, which may queue more: those wait for the next input step.
  std::vector<WidgetAction> actions;
  actions.swap(actions_);
  for (WidgetAction& a : actions) {
    bool done = false;
    // An action carries a button or a slider. If its widget is gone, done stays false and the
    // callback still runs, so the caller learns that nothing happened.
    if (PushButton* b = a.button.Get()) {
      done = b->Press();
    } else if (SliderControl* s = a.slider.Get()) {
      done = s->Move(a.value);
    }
    if (a.done) a.done(done);
  }
}

}  // namespace police
