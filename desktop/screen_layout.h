#pragma once
// Where the widgets of the scene's panels go on the window. The scene's widgets carry no
// rectangles (a phone lays them out), so the window lays them out itself, from what the scene
// holds and in its order:
// - the panel named "HUD" is the heads-up display: its gauges and labels flow along the top,
//   its buttons along the bottom, its guidance arrow at the top right;
// - widgets under no panel flow the same way, below the HUD;
// - every other active panel is a card in the middle of the window, titled with its name, its
//   labels, gauges and sliders stacked, its buttons two to a row; later panels lie on top;
// - a panel without widgets is a banner with its name (a loading or fade screen) low in the
//   middle, except the on-screen walking and driving controls, which the keyboard stands in for.
// A button with a run-time picture shows the picture; one whose picture is see-through (a slot
// waiting for its banner) is not on screen. Other buttons show the text of their labels (on it and
// its direct children), else its name; a label whose text is a bare number or time is captioned
// with its name.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/font.h"
#include "platform/handle.h"
#include "platform/texture.h"
#include "platform/ui_push_button.h"
#include "platform/ui_slider_control.h"
#include "platform/world.h"

namespace police {

struct ScreenItem {
  enum class Kind { Strip, Card, Banner, Title, Label, Button, Gauge, Slider, Arrow };
  Kind kind = Kind::Label;
  SDL_FRect rect{};
  std::string name;  // of the widget's or panel's object
  std::string text;
  // Gauge: its fill; slider: where the value lies in its range, 0..1; arrow: degrees
  // clockwise on screen from straight up.
  float value = 0;
  Handle<PushButton> button;
  Handle<SliderControl> slider;
  bool usable = true;
  int key = 0;  // the digit key that presses it; 0: none
  // A button showing a picture made at run time (a cross-promotion banner) is drawn as it.
  std::shared_ptr<const Texture> picture;
};

class ScreenLayout {
 public:
  static constexpr const char* kHudName = "HUD";

  ScreenLayout(const World& world, int width, int height, const Font& font);

  // In drawing order.
  const std::vector<ScreenItem>& Items() const { return items_; }
  // The button or slider a click at `point` reaches: the topmost one under it, none when a
  // card above it covers the point.
  const ScreenItem* At(SDL_FPoint point) const;
  // The button a digit key presses: those of the topmost card with a button, else the HUD's.
  const ScreenItem* ForKey(int digit) const;
  // The first active button of that name on screen.
  const ScreenItem* ButtonNamed(std::string_view name) const;

  // "MissionInfoPanel" -> "Mission Info", "AcceptButton" -> "Accept".
  static std::string Humanised(const std::string& name);

 private:
  struct Group;
  static void Collect(const SceneObject& object, std::size_t group, std::vector<Group>& groups,
                      const std::vector<const SceneObject*>& controls);
  void PlaceFlow(const Group& group, float& top);
  void PlaceCard(const Group& group);
  void PlaceBanner(const Group& group);
  void NumberKeys();

  float width_, height_;
  const Font* font_;
  float bottom_row_x_ = 0;   // where the next button along the bottom goes
  float banner_bottom_ = 0;  // the top of the last banner placed
  std::vector<ScreenItem> items_;
};

}  // namespace police
