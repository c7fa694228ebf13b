/*
 * Turns held keys, clicks and the door key into input for the game. Hold drives whichever body the
 * player has, trying the officer first and then the vehicle, and remembers both the body and the
 * keys it last handed over. Clicks and the door key go through the input system instead.
 */
#include "desktop/keyboard_player.h"

#include <algorithm>

#include "platform/character.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"

namespace police {

void KeyboardPlayer::Hold(const HeldKeys& keys) {
  // Opposite keys cancel out: left and right together give 0.
  const float across = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
  const float ahead = (keys.up ? 1.0f : 0.0f) - (keys.down ? 1.0f : 0.0f);
  if (SceneObject* officer = world_.FindObjectWithTag(kOfficerTag))
    if (Character* walker = officer->Component<Character>()) {
      // A change of body counts as a change too, so keys still held when the player switches are
      // handed over afresh.
      if (holder_.Get() == walker && keys == held_) return;
      walker->Move(across, ahead, keys.run);
      holder_ = Handle<Behaviour>(walker);
      held_ = keys;
      return;
    }
  const auto* controller = world_.FindSystem<VehicleController>();
  Vehicle* car = controller ? controller->PlayerVehicle() : nullptr;
  if (car == nullptr || !car->Object().IsActiveInHierarchy()) {
    // Forgetting the holder makes the next body receive the keys even if they are unchanged.
    holder_.Reset();
    return;
  }
  if (holder_.Get() == car && keys == held_) return;
  car->Throttle(keys.up ? 1.0f : 0.0f);
  car->Brake(keys.down ? 1.0f : 0.0f);
  car->Steer(across);
  holder_ = Handle<Behaviour>(car);
  held_ = keys;
}

bool KeyboardPlayer::Click(const ScreenLayout& screen, SDL_FPoint at) {
  const ScreenItem* item = screen.At(at);
  if (item && item->button) {
    input_.PressButton(item->button);
    return true;
  }
  if (item && item->slider) {
    const SliderControl& s = *item->slider;
    // On a slider 200 pixels wide from x 100, a click at 150 gives 0.25, which on a range of 0 to
    // 10 sets 2.5.
    const float f = std::clamp((at.x - item->rect.x) / std::max(item->rect.w, 1.0f), 0.0f, 1.0f);
    input_.MoveSlider(item->slider, s.Min() + f * (s.Max() - s.Min()));
    return true;
  }
  return false;
}

bool KeyboardPlayer::GetInOrOut() {
  for (const char* name : {kGetIn, kGetOut})
    if (SceneObject* object = world_.FindObject(name))
      if (PushButton* button = object->Component<PushButton>()) {
        input_.PressButton(button);
        return true;
      }
  return false;
}

}  // namespace police
