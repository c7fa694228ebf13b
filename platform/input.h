#pragma once
// The player's input of this frame: the fingers on the screen and the keys that went down.
// Game code reads it through GetWorld().FindSystem<TouchInput>(). The engine delivers it at the
// input step of the frame (after the main-thread actions), so every behaviour, scheduled call
// and task of the frame sees the same input; key presses last exactly that one frame.
#include <span>

namespace police {

// A position or a movement on the screen, in pixels.
struct ScreenPoint {
  float x = 0, y = 0;

  constexpr ScreenPoint operator+(ScreenPoint o) const { return {x + o.x, y + o.y}; }
  constexpr ScreenPoint operator-(ScreenPoint o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const ScreenPoint&) const = default;
};

// Where a finger is in its life, as of this frame.
enum class TouchStage {
  Began,       // it came down on this frame
  Moved,       // it moved since the last frame
  Stationary,  // it is down and did not move
  Ended,       // it was lifted on this frame (gone on the next one)
  Cancelled,   // the system took it away on this frame (gone on the next one)
};

struct Touch {
  int id = -1;  // stays the same while the finger is down
  TouchStage stage = TouchStage::Began;
  ScreenPoint position;
  ScreenPoint movement;  // since the last frame; zero unless the stage is Moved
};

enum class Key {
  Back,  // the phone's back key; Escape on a keyboard
  G,
  Space,
  Return,
};

class TouchInput {
 public:
  virtual ~TouchInput() = default;

  // The fingers of this frame in the order they came down, those lifted on this frame included.
  virtual std::span<const Touch> Touches() const = 0;
  int TouchCount() const { return static_cast<int>(Touches().size()); }
  // The touch at `index`; a default one (id -1) when there is none.
  Touch TouchAt(int index) const {
    const auto touches = Touches();
    return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
  }

  // True during the one frame on which the key went down.
  virtual bool KeyWentDown(Key key) const = 0;
};

}  // namespace police
