#pragma once
// The headless input: the runner or a test queues what the player does, and the system hands
// it to the game at the frame's input step. Each finger takes at most one queued event per
// frame, so a gesture queued at once (down, move, move, up) unfolds over consecutive frames
// with a stage per frame. Key presses are seen during exactly one frame. Button presses and
// slider moves queued here happen at the input step, after the touches and keys of that frame.
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "platform/handle.h"
#include "platform/input.h"
#include "platform/ui_push_button.h"
#include "platform/ui_slider_control.h"
#include "platform/world.h"

namespace police {

class InputSystem final : public EngineSystem, public TouchInput {
 public:
  // Add it with world.AddSystem; it takes itself out of the world when destroyed, so it must
  // be destroyed before the world.
  explicit InputSystem(World& world) : world_(world) {}
  ~InputSystem() override { world_.RemoveSystem(*this); }
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // What game code reads.
  std::span<const Touch> Touches() const override { return touches_; }
  bool KeyWentDown(Key key) const override;

  // What the player does, from the next input step on. Returns the new finger's id.
  int TouchDown(ScreenPoint position);
  void TouchMoveTo(int id, ScreenPoint position);
  void TouchMoveBy(int id, ScreenPoint movement);
  void TouchUp(int id);
  void TouchCancel(int id);
  void PressKey(Key key);
  // `done`, if given, learns whether the press clicked (false for a button already gone).
  void PressButton(Handle<PushButton> button, std::function<void(bool)> done = {});
  void MoveSlider(Handle<SliderControl> slider, float value, std::function<void(bool)> done = {});

  // Whether anything queued waits for a later input step.
  bool Idle() const;

  // Everything queued, as it is queued: a recording keeps it to queue it again on replay.
  enum class Queued {
    TouchDown,
    TouchMoveTo,
    TouchMoveBy,
    TouchUp,
    TouchCancel,
    Key,
    Button,
    Slider
  };
  struct QueuedInput {
    Queued kind;
    int finger = -1;
    ScreenPoint point;  // a slider's value in x
    Key key = Key::Back;
    const Behaviour* target = nullptr;  // the button or slider (nullptr when already gone)
  };
  void Observe(std::function<void(const QueuedInput&)> observer) {
    observer_ = std::move(observer);
  }

  void DeliverInput() override;

 private:
  enum class EventKind { Down, MoveTo, MoveBy, Up, Cancel };
  struct FingerEvent {
    EventKind kind;
    ScreenPoint point;
  };
  struct Finger {
    int id;
    bool down = false;  // has been delivered as Began
    ScreenPoint position;
    std::deque<FingerEvent> events;
  };
  struct WidgetAction {
    Handle<PushButton> button;
    Handle<SliderControl> slider;
    float value = 0;
    std::function<void(bool)> done;
  };

  Finger* FindFinger(int id);
  void Queue(int id, EventKind kind, ScreenPoint point);

  World& world_;
  std::vector<Finger> fingers_;  // in the order they came down
  std::vector<Touch> touches_;
  std::vector<Key> keys_down_;
  std::vector<Key> keys_queued_;
  std::vector<WidgetAction> actions_;
  int next_id_ = 0;
  std::function<void(const QueuedInput&)> observer_;
};

}  // namespace police
