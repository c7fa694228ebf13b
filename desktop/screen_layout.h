#pragma once
// Where the widgets of the scene's panels go on the window. The scene's widgets carry no
// rectangles (a phone lays them out), so the window lays them out itself, from what the scene
// holds and in its order:
// - the panel named "HUD" is the heads-up display: its gauges and labels flow along the top,
//   its buttons along the bottom, its guidance arrow at the top right with the distance under
//   it; the mission's objective and countdown show only while the mission manager runs one;
// - widgets under no panel flow the same way, below the HUD;
// - every other active panel is a card in the middle of the window, titled by its own title
//   label (a label named "TitleLabel"), its labels, gauges and sliders stacked, its buttons two
//   to a row; later panels lie on top. A panel with nothing but a title is a banner low in the
//   middle (a popup), one with nothing at all a fade over the picture; the on-screen walking and
//   driving controls are left out, the keyboard stands in for them;
// - the ads stand-in's adverts over all: its banners as strips, a full-screen advert as a card
//   over the whole window with the seconds left before it closes.
// A button with a run-time picture shows the picture; one whose picture is see-through (a slot
// waiting for its banner) is not on screen. Buttons, gauges and sliders read as the labels on
// them and their direct children; a label whose text is a bare number or time is captioned
// with its name. Every text is cut to fit its box.
// Object names and the game's own status texts (the ad manager's status label, ad-unit ids)
// are for developers: they show only with `debug`.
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
  enum class Kind {
    Strip,
    Card,
    Banner,
    Veil,
    Title,
    Label,
    Hint,
    Button,
    Gauge,
    Slider,
    Arrow,
    Advert,       // an advert's box: a banner strip or the full-screen card
    AdvertText,   // a line on it
    AdvertClose,  // the full-screen advert's close countdown
  };
  // The name of an advert banner's strip and its line.
  static constexpr const char* kBanner = "banner";

  Kind kind = Kind::Label;
  SDL_FRect rect{};
  std::string name;  // of the widget's or panel's object
  std::string text;  // as drawn, cut to fit
  // Gauge: its fill; slider: where the value lies in its range, 0..1; arrow: degrees
  // clockwise on screen from straight up; veil: its opacity.
  float value = 0;
  Handle<PushButton> button;
  Handle<SliderControl> slider;
  bool usable = true;
  int key = 0;      // the digit key that presses it; 0: none
  char letter = 0;  // the letter key that presses it (getting in and out); 0: none
  // A button showing a picture made at run time (a cross-promotion banner) is drawn as it.
  std::shared_ptr<const Texture> picture;
  // The text as drawn on a button, with the key that presses it.
  std::string Shown() const;
};

struct ScreenOptions {
  bool debug = false;
  // Says how to get in while the officer is on foot (until the player first has).
  bool get_in_hint = false;
};

class ScreenLayout {
 public:
  static constexpr const char* kHudName = "HUD";
  static constexpr const char* kTitleName = "TitleLabel";
  static constexpr const char* kWalkToTheDoor =
      "Walk to the car's door (the glowing spot), then press E to get in";
  static constexpr const char* kPressToGetIn = "Press E to get in";

  ScreenLayout(const World& world, int width, int height, const Font& font,
               ScreenOptions options = {});

  // In drawing order.
  const std::vector<ScreenItem>& Items() const { return items_; }
  // The button or slider a click at `point` reaches: the topmost one under it, none when a
  // card above it covers the point.
  const ScreenItem* At(SDL_FPoint point) const;
  // The button a digit key presses: those of the topmost card with a button, else the HUD's.
  const ScreenItem* ForKey(int digit) const;
  // The first active button of that name on screen.
  const ScreenItem* ButtonNamed(std::string_view name) const;
  // The first item of that kind whose object has that name.
  const ScreenItem* Named(ScreenItem::Kind kind, std::string_view name) const;

  // "MissionInfoPanel" -> "Mission Info", "AcceptButton" -> "Accept".
  static std::string Humanised(const std::string& name);

 private:
  struct Group;
  struct Reader;
  void PlaceFlow(const Group& group, float& top);
  void PlaceCard(const Group& group);
  void PlaceBanner(const std::string& text, const std::string& name);
  void PlaceAdverts(const World& world);
  void NumberKeys();
  std::string Fit(const std::string& text, float width) const;

  float width_, height_;
  const Font* font_;
  ScreenOptions options_;
  float bottom_row_x_ = 0;   // where the next button along the bottom goes
  float banner_bottom_ = 0;  // the top of the last banner placed
  std::vector<ScreenItem> items_;
};

}  // namespace police
