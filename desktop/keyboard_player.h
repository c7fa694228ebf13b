#pragma once
// The keyboard as a player's thumbs. Held arrows walk the officer or drive the vehicle the
// player is in, as the on-screen controls do: the officer walks the way the arrow points on the
// screen (up is north); the vehicle takes up as throttle, down as brake (and reverse from a
// standstill), left and right as steering. Like a control that reports changes, a new hold is
// handed over only when it differs from the last, so the game's own braking and freezing stand.
// Getting in and out presses the get-in or get-out button the scene shows; clicks press the
// buttons laid out on the window; the back key and the other keys reach the game through the
// input system, as the autopilot's presses do.
#include <SDL.h>

#include "desktop/screen_layout.h"
#include "engine/input_system.h"
#include "platform/world.h"

namespace police {

struct HeldKeys {
  bool up = false, down = false, left = false, right = false, run = false;
  bool operator==(const HeldKeys&) const = default;
};

class KeyboardPlayer {
 public:
  static constexpr const char* kOfficerTag = "PoliceMan";
  static constexpr const char* kGetIn = "OpenDoor";
  static constexpr const char* kGetOut = "CloseDoor";

  KeyboardPlayer(World& world, InputSystem& input) : world_(world), input_(input) {}

  // Call every frame before it is stepped.
  void Hold(const HeldKeys& keys);
  // Presses the get-in or the get-out button, whichever is on screen; false when neither is.
  bool GetInOrOut();
  void Press(Key key) { input_.PressKey(key); }
  void Press(Handle<PushButton> button) { input_.PressButton(std::move(button)); }
  void Move(Handle<SliderControl> slider, float value) {
    input_.MoveSlider(std::move(slider), value);
  }
  // The mouse on the controls: a click presses the button under it, or moves the slider under
  // it to where it points; false when no control takes it (the window makes it a finger then).
  bool Click(const ScreenLayout& screen, SDL_FPoint at);
  // For fingers on the screen.
  InputSystem& Input() { return input_; }

 private:
  World& world_;
  InputSystem& input_;
  HeldKeys held_;
  Handle<Behaviour> holder_;  // the officer's walker or the vehicle the hold was given to
};

}  // namespace police
