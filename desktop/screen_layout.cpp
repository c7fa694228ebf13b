/*
 * Turns the widgets of a world into one flat list of rectangles with text, which is then searched
 * for clicks and keys. Reader walks the active objects and sorts what it finds into groups, one
 * for each panel and group 0 for widgets under none. The constructor places the HUD, the loose
 * widgets and then the other panels, numbers the buttons and puts adverts last. The order of the
 * list carries meaning: At takes later items as lying on top, and NumberKeys starts from the last
 * card.
 */
#include "desktop/screen_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ads/ads_manager_script.h"
#include "engine/simulated_ads_sdk.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "platform/ui.h"

namespace police {

namespace {

// Sizes in pixels. A card may grow past kCardWidth for long button texts or shrink for a narrow
// window; the banner size is for adverts, not for PlaceBanner.
constexpr float kGap = 8;
constexpr float kButtonHeight = 40;
constexpr float kGaugeWidth = 140;
constexpr float kBarHeight = 14;
constexpr float kArrowSize = 56;
constexpr float kCardWidth = 520;
constexpr float kBannerWidth = 320, kBannerHeight = 50;
constexpr const char* kEllipsis = "...";
constexpr const char* kBanner = ScreenItem::kBanner;

// The right and bottom edges are outside, so two rectangles that touch never both hold the same
// point.
bool Inside(const SDL_FRect& r, SDL_FPoint p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// A widget reads as the labels on its object and its direct children, in order.
std::string OwnText(const SceneObject& o) {
  std::string text;
  auto add = [&text](const SceneObject& holder) {
    // Two spaces part the texts: labels "Play" and "x2" read as "Play  x2". Labels deeper than a
    // direct child are not read.
    if (const auto* label = holder.Component<TextLabel>(); label && !label->Text().empty())
      text += (text.empty() ? "" : "  ") + label->Text();
  };
  add(o);
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    if (o.ChildAt(i).IsActiveInHierarchy()) add(o.ChildAt(i));
  return text;
}

// A bare number, time or amount ("0", "01:50", "23h 59m 56s") says what it is by its label's
// name; a text with a word in it speaks for itself.
bool HasWord(const std::string& text) {
  int run = 0;
  for (char c : text) {
    // Two letters in a row make a word: "23h 59m 56s" never gets past one, "Level 3" does. The
    // cast is needed because isalpha must not be given a negative char.
    run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

// A missing label gives null, which matches no object when Reader compares addresses.
const SceneObject* ObjectOf(const TextLabel* label) { return label ? &label->Object() : nullptr; }

// "67%" for a level from 0 to 1, else the value itself.
std::string ValueText(const SliderControl& s) {
  // On a slider from 0 to 1 a value of 0.666 reads "67%"; on one from 0 to 10 a value of 7.4 reads
  // "7".
  if (s.Min() == 0 && s.Max() == 1)
    return std::to_string(static_cast<int>(std::lround(s.Value() * 100))) + "%";
  return std::to_string(static_cast<int>(std::lround(s.Value())));
}

std::string AdvertName(const std::string& format) {
  if (format == "rewarded" || format == "rewarded-interstitial") return "Video advert";
  if (format == "app-open") return "Welcome back";
  return "Advert";
}

}  // namespace

// A letter wins over a digit. The text must stay at the end, because NumberKeys finds the length
// of the prefix by taking the text's length off.
std::string ScreenItem::Shown() const {
  if (letter != 0) return std::string("[") + letter + "] " + text;
  if (key > 0) return "[" + std::to_string(key) + "] " + text;
  return text;
}

// The widgets gathered under one panel, in scene order, before they have a place. Only group 0 has
// no panel.
struct ScreenLayout::Group {
  const SceneObject* panel = nullptr;  // none: widgets under no panel
  bool hud = false;
  bool controls = false;
  std::string title;
  std::vector<ScreenItem> widgets;
};

// What the scene says about its widgets beyond the widgets themselves: which are the on-screen
// controls, which label is the ad manager's status, which are the mission's objective and
// countdown, which buttons get in and out, and whether a mission (a timed one) runs.
struct ScreenLayout::Reader {
  Reader(const World& world, ScreenOptions options) : debug(options.debug) {
    for (const PlayerWithCar* setup : world.FindAll<PlayerWithCar>()) {
      // A reference that is not set adds a null here, which does no harm as the entries are only
      // compared with real objects.
      controls.push_back(setup->PoliceManControl.Get());
      controls.push_back(setup->DrivingCanvas.Get());
    }
    if (const auto* ads = world.FindSingle<AdsManagerScript>())
      status = ObjectOf(ads->statusText.Get());
    if (const auto* game = world.FindSingle<GameplayManager>()) {
      getIn = game->OpenDoor.Get();
      getOut = game->CloseDoor.Get();
    }
    if (const auto* missions = world.FindSingle<MissionManager>()) {
      objective = ObjectOf(missions->MissionShortDiscription.Get());
      countdown = ObjectOf(missions->TimmerText.Get());
      inMission = missions->IsInMission;
      const int at = missions->MissionSelected;
      // The selected index is checked against the list before it is used, so an index out of range
      // simply means no countdown.
      timed = inMission && at >= 0 && at < static_cast<int>(missions->Missions.size()) &&
              missions->Missions[static_cast<std::size_t>(at)].IsTimeLimited;
    }
  }

  // Collect stops at an object refused here, so its children disappear with it.
  bool Shown(const SceneObject& o) const {
    if (&o == status) return debug;
    if (&o == objective) return inMission;
    if (&o == countdown) return timed;
    return true;
  }

  void Collect(const SceneObject& o, std::size_t group, std::vector<Group>& groups) const;

  bool debug;
  std::vector<const SceneObject*> controls;
  const SceneObject* status = nullptr;
  const SceneObject* getIn = nullptr;  // the get-in and get-out buttons, which E presses
  const SceneObject* getOut = nullptr;
  const SceneObject* objective = nullptr;
  const SceneObject* countdown = nullptr;
  bool inMission = false, timed = false;
};

// Makes a readable caption from an object's name: "GetInButton" becomes "Get In", and an
// underscore becomes a space.
std::string ScreenLayout::Humanised(const std::string& name) {
  std::string base = name;
  for (const char* suffix : {"Button", "Btn", "Panel", "Label", "Text"}) {
    const std::string s(suffix);
    // At most one suffix is taken off, and never the whole name: "Panel" stays "Panel".
    if (base.size() > s.size() && base.compare(base.size() - s.size(), s.size(), s) == 0) {
      base.resize(base.size() - s.size());
      break;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const char c = base[i];
    const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    const bool afterLower = i > 0 && std::islower(static_cast<unsigned char>(base[i - 1])) != 0;
    if (c == '_') {
      out += ' ';
      continue;
    }
    // Only a capital after a small letter starts a new word, so "MissionHUD" becomes "Mission HUD"
    // with its capitals kept together.
    if (upper && afterLower) out += ' ';
    out += c;
  }
  return out;
}

// Goes through the tree depth first. A button, arrow, slider or gauge takes its children with it
// and ends the branch, while panels and plain labels let the walk go on below them.
void ScreenLayout::Reader::Collect(const SceneObject& o, std::size_t group,
                                   std::vector<Group>& groups) const {
  if (!o.IsActiveInHierarchy() || !Shown(o)) return;
  if (o.Component<PanelGroup>()) {
    Group g;
    g.panel = &o;
    g.hud = o.Name() == kHudName;
    g.controls = std::find(controls.begin(), controls.end(), &o) != controls.end();
    if (const SceneObject* title = o.FindChild(kTitleName))
      if (const auto* label = title->Component<TextLabel>();
          label && label->IsRunning() && !label->Text().empty())
        g.title = label->Text();
    groups.push_back(std::move(g));
    // The index is this call's own copy, so objects beside the panel still go to the outer group.
    // It is an index and not a reference because adding groups may move the vector's contents.
    group = groups.size() - 1;
  }
  auto add = [&](ScreenItem item) {
    item.name = o.Name();
    groups[group].widgets.push_back(std::move(item));
  };
  // A widget's own text, else (as a developer would name it) its object's name.
  auto caption = [&o] {
    const std::string own = OwnText(o);
    return own.empty() ? Humanised(o.Name()) : own;
  };
  if (const auto* button = o.Component<PushButton>(); button && button->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Button;
    if (const auto* image = o.Component<TextureImage>(); image && image->IsRunning()) {
      // A button whose image is fully transparent or has no picture cannot be seen, so it gets no
      // item and its children are skipped.
      if (image->Colour().a <= 0 || !image->Texture() || image->Texture()->Empty()) return;
      item.picture = image->Texture();
    }
    item.text = caption();
    // The world is read as const, but a press has to change the button, so the handle is made for
    // a button that can be changed.
    item.button = Handle<PushButton>(const_cast<PushButton*>(button));
    item.usable = button->CanBePressed();
    if (&o == getIn || &o == getOut) item.letter = 'E';
    return add(std::move(item));  // its labels are its text
  }
  if (const auto* arrow = o.Component<Mission2DArrowDirection>()) {
    const SceneObject* graphic = arrow->Arrow.Get();
    if (graphic == nullptr || !graphic->IsActiveInHierarchy()) return;
    ScreenItem item;
    item.kind = ScreenItem::Kind::Arrow;
    // Reverses the direction of turning: a z angle of 90 becomes 270.
    item.value = 360.0f - graphic->LocalEulerAngles().z;
    add(item);
    if (const TextLabel* distance = arrow->distance.Get();
        distance && distance->IsRunning() && !distance->Text().empty()) {
      // Has to come straight after the arrow, which is how PlaceFlow tells the distance from other
      // labels.
      ScreenItem read;
      read.kind = ScreenItem::Kind::Label;
      read.text = distance->Text();
      read.name = distance->Object().Name();
      groups[group].widgets.push_back(std::move(read));
    }
    return;  // its graphic and read-out are its children
  }
  if (const auto* slider = o.Component<SliderControl>(); slider && slider->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Slider;
    item.text = caption() + "  " + ValueText(*slider);
    const float span = slider->Max() - slider->Min();
    // The position along the slider as a share of its range: 15 between 10 and 30 gives 0.25. An
    // empty range gives 0 instead of a division by zero.
    item.value = span > 0 ? (slider->Value() - slider->Min()) / span : 0;
    item.slider = Handle<SliderControl>(const_cast<SliderControl*>(slider));
    item.usable = slider->CanBeMoved();
    return add(std::move(item));
  }
  if (const auto* gauge = o.Component<FillImage>(); gauge && gauge->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Gauge;
    item.text = caption();
    item.value = gauge->FillAmount();
    return add(std::move(item));
  }
  // A panel's title is left out because it is already the group's heading.
  if (const auto* label = o.Component<TextLabel>();
      label && label->IsRunning() && !label->Text().empty() &&
      !(o.Name() == kTitleName && o.Parent() && o.Parent()->Component<PanelGroup>())) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Label;
    // A bare "0" on an object named CoinsText reads "Coins: 0".
    item.text = HasWord(label->Text()) ? label->Text() : Humanised(o.Name()) + ": " + label->Text();
    add(std::move(item));
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(o.ChildAt(i), group, groups);
}

ScreenLayout::ScreenLayout(const World& world, int width, int height, const Font& font,
                           ScreenOptions options)
    : width_(static_cast<float>(width)),
      height_(static_cast<float>(height)),
      font_(&font),
      options_(options) {
  const Reader reader(world, options);
  // Group 0 exists from the start, so it can be used below even when no widget falls into it.
  std::vector<Group> groups(1);
  for (std::size_t i = 0; i < world.RootCount(); ++i) reader.Collect(world.RootAt(i), 0, groups);
  if (options.get_in_hint) {
    // On foot: the get-in button stands for the door the officer is at.
    const SceneObject* officer = world.FindObjectWithTag(PlayerWithCar::kOfficerTag);
    const auto* game = world.FindSingle<GameplayManager>();
    const SceneObject* door = game ? game->OpenDoor.Get() : nullptr;
    if (officer && officer->IsActiveInHierarchy() && game) {
      ScreenItem hint;
      hint.kind = ScreenItem::Kind::Hint;
      hint.text = door && door->IsActiveInHierarchy() ? kPressToGetIn : kWalkToTheDoor;
      // Put in front so that it takes the first line of the loose widgets.
      groups[0].widgets.insert(groups[0].widgets.begin(), std::move(hint));
    }
  }

  // Shared by every flow, so the buttons of several groups continue one row instead of covering
  // each other.
  bottom_row_x_ = kGap;
  banner_bottom_ = height_ - kButtonHeight - kGap;
  float top = 0;
  // Each strip moves top down, and the next one starts there. The HUD strips come before the loose
  // widgets whatever their order in the scene.
  for (const Group& g : groups)
    if (g.hud) PlaceFlow(g, top);
  PlaceFlow(groups[0], top);
  for (std::size_t i = 1; i < groups.size(); ++i) {
    const Group& g = groups[i];
    // HUD panels are placed already. The on-screen controls are left out along with their widgets.
    if (g.hud || g.controls) continue;
    // A panel with widgets becomes a card, one with just a title a banner. An empty one is named
    // in debug mode and otherwise only darkens the window.
    if (!g.widgets.empty()) {
      PlaceCard(g);
    } else if (!g.title.empty()) {
      PlaceBanner(g.title, g.panel->Name());
    } else if (options_.debug) {
      PlaceBanner(Humanised(g.panel->Name()), g.panel->Name());
    } else {
      const auto* group = g.panel->Component<PanelGroup>();
      ScreenItem veil;
      veil.kind = ScreenItem::Kind::Veil;
      veil.name = g.panel->Name();
      veil.rect = {0, 0, width_, height_};
      // A panel at half opacity gives a veil of 0.225.
      veil.value = 0.45f * (group ? group->Opacity() : 1.0f);
      items_.push_back(std::move(veil));
    }
  }
  // Numbering needs the finished list of cards and buttons. Adverts follow it so that they lie on
  // top of everything when At searches.
  NumberKeys();
  PlaceAdverts(world);
}

// Shortens a text from its end until it fits together with the ellipsis. A text that fits comes
// back unchanged; where not even the ellipsis fits, the result is empty.
std::string ScreenLayout::Fit(const std::string& text, float width) const {
  if (static_cast<float>(font_->Width(text)) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    cut.pop_back();
    // Never end inside a UTF-8 sequence.
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    // After the following bytes are gone, the lead byte of the cut character may be left. For a
    // two-byte letter, the first removal takes the second byte and this one takes the first.
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80) != 0) cut.pop_back();
    const std::string shown = cut + kEllipsis;
    if (static_cast<float>(font_->Width(shown)) <= width) return shown;
  }
  return static_cast<float>(font_->Width(kEllipsis)) <= width ? kEllipsis : "";
}

// Gauges and labels left to right along the top, wrapping; a hint on a line of its own;
// buttons along the bottom edge; the arrow at the top right with its read-out under it.
void ScreenLayout::PlaceFlow(const Group& g, float& top) {
  // An empty group takes no room and leaves top alone.
  if (g.widgets.empty()) return;
  const float line = static_cast<float>(font_->LineHeight());
  const float start = top;
  float x = kGap, y = top + kGap, rowHeight = 0;
  float arrowBottom = 0;  // the arrow and its tag, which a next strip must not cover
  // Held back until the strip's height is known, since the strip has to enter the list before the
  // items that lie on it.
  std::vector<ScreenItem> placed;
  // Clear of the arrow and the tag under it, which hang below the strip at the right.
  const float right = width_ - kArrowSize - 4 * kGap;
  bool afterArrow = false;
  auto newRow = [&] {
    x = kGap;
    y += rowHeight + kGap;
    rowHeight = 0;
  };
  for (ScreenItem item : g.widgets) {
    const bool readOut = afterArrow && item.kind == ScreenItem::Kind::Label;
    afterArrow = item.kind == ScreenItem::Kind::Arrow;
    if (item.kind == ScreenItem::Kind::Button) {
      // Leaves room for a key such as "[9] ", as the keys are not given out yet. The width is at
      // least 96 pixels, but never above a third of the window; NumberKeys shortens the text
      // later.
      const float w = std::min(
          width_ / 3, std::max(96.0f, static_cast<float>(font_->Width("[9] " + item.text)) + 24));
      item.rect = {bottom_row_x_, height_ - kButtonHeight - kGap, w, kButtonHeight};
      bottom_row_x_ += w + kGap;
      placed.push_back(std::move(item));
      continue;
    }
    if (item.kind == ScreenItem::Kind::Arrow) {
      item.rect = {width_ - kArrowSize - 2 * kGap, top + kGap, kArrowSize, kArrowSize};
      arrowBottom = std::max(arrowBottom, item.rect.y + item.rect.h);
      placed.push_back(std::move(item));
      continue;
    }
    if (readOut) {  // the distance on a tag of its own under the arrow
      const float w = kArrowSize + 3 * kGap;
      item.kind = ScreenItem::Kind::Banner;
      item.rect = {width_ - w - kGap, top + 2 * kGap + kArrowSize, w, line + kGap};
      item.text = Fit(item.text, w);
      arrowBottom = std::max(arrowBottom, item.rect.y + item.rect.h);
      placed.push_back(std::move(item));
      continue;
    }
    float w, h;
    if (item.kind == ScreenItem::Kind::Label || item.kind == ScreenItem::Kind::Hint) {
      w = std::min(static_cast<float>(font_->Width(item.text)), right - kGap);
      h = line;
    } else {  // a gauge or a slider: its name above a bar
      w = kGaugeWidth;
      h = line + kBarHeight;
    }
    // An item too wide for the rest of the row moves to the next one, unless it is already first,
    // so a wide item never leaves an empty row behind it.
    if ((item.kind == ScreenItem::Kind::Hint || x + w > right) && x > kGap) newRow();
    item.rect = {x, y, w, h};
    item.text = Fit(item.text, w);
    x += w + 2 * kGap;
    rowHeight = std::max(rowHeight, h);
    placed.push_back(std::move(item));
    // Moving x to the right edge makes the next item in the flow start a new row.
    if (placed.back().kind == ScreenItem::Kind::Hint) x = right;  // alone on its line
  }
  if (rowHeight > 0) top = y + rowHeight + kGap;
  // The next strip starts below the arrow and its tag even when the rows of text are shorter.
  if (arrowBottom > 0) top = std::max(top, arrowBottom + kGap);
  ScreenItem strip;
  strip.kind = ScreenItem::Kind::Strip;
  strip.name = g.panel ? g.panel->Name() : "";
  strip.rect = {0, start, width_, top - start};
  // A group with only buttons uses no height at the top and gets no strip.
  if (strip.rect.h > 0) items_.push_back(strip);
  for (ScreenItem& item : placed) items_.push_back(std::move(item));
}

void ScreenLayout::PlaceCard(const Group& g) {
  const float line = static_cast<float>(font_->LineHeight());
  // Wide enough for two buttons a row with their words and keys, where the window allows.
  float widestButton = 0;
  for (const ScreenItem& item : g.widgets)
    if (item.kind == ScreenItem::Kind::Button)
      widestButton =
          std::max(widestButton, static_cast<float>(font_->Width("[9] " + item.text)) + 24);
  // Five gaps are the card's margins plus the gap between two buttons. With a widest button of 300
  // the card is 640, the inner width 608, and each button gets exactly 300.
  const float w = std::min(std::max(kCardWidth, 2 * widestButton + 5 * kGap), width_ - 2 * kGap);
  const float inner = w - 4 * kGap;
  const std::string title = !g.title.empty() ? g.title
                            : options_.debug ? Humanised(g.panel->Name())
                                             : "";
  // Measure first: the card is centred on what it holds.
  std::vector<std::vector<std::string>> wrapped;
  // This sum has to follow the same steps as the placing below, or the card will not match its
  // contents.
  float h = title.empty() ? kGap : 2 * kGap + line + kGap;
  int buttons = 0;
  for (const ScreenItem& item : g.widgets) {
    if (item.kind == ScreenItem::Kind::Label) {
      // One entry for each label, in widget order; the second pass counts labels to find the lines
      // again.
      wrapped.push_back(font_->Wrap(item.text, static_cast<int>(inner)));
      h += static_cast<float>(wrapped.back().size()) * line + kGap;
    } else if (item.kind == ScreenItem::Kind::Button) {
      ++buttons;
    } else {
      h += line + kBarHeight + kGap;
    }
  }
  // Rounds up to full rows: three buttons take two rows, none takes no row.
  h += static_cast<float>((buttons + 1) / 2) * (kButtonHeight + kGap) + kGap;
  const float x0 = (width_ - w) / 2;
  // A card taller than the window starts near the top edge instead of above it.
  const float y0 = std::max(kGap, (height_ - h) / 2);

  ScreenItem card;
  card.kind = ScreenItem::Kind::Card;
  card.name = g.panel->Name();
  card.rect = {x0, y0, w, h};
  // Goes in before its contents, so that At meets the buttons first and the card after them.
  items_.push_back(card);
  float y = y0 + kGap;
  if (!title.empty()) {
    ScreenItem heading;
    heading.kind = ScreenItem::Kind::Title;
    heading.name = card.name;
    heading.rect = {x0 + 2 * kGap, y0 + kGap, inner, line};
    heading.text = Fit(title, inner);
    items_.push_back(heading);
    y = y0 + 2 * kGap + line;
  }

  std::size_t label = 0;
  int column = 0;
  const float buttonWidth = (inner - kGap) / 2;
  // Buttons are set aside and placed below all other widgets, wherever they stand in the scene.
  std::vector<ScreenItem> buttonItems;
  for (ScreenItem item : g.widgets) {
    if (item.kind == ScreenItem::Kind::Label) {
      for (const std::string& text : wrapped[label]) {
        // Each wrapped line is an item of its own and keeps the label's name.
        ScreenItem part = item;
        part.text = Fit(text, inner);
        part.rect = {x0 + 2 * kGap, y, inner, line};
        items_.push_back(std::move(part));
        y += line;
      }
      ++label;
      y += kGap;
    } else if (item.kind == ScreenItem::Kind::Button) {
      buttonItems.push_back(std::move(item));
    } else {
      item.rect = {x0 + 2 * kGap, y, inner, line + kBarHeight};
      item.text = Fit(item.text, inner);
      y += line + kBarHeight + kGap;
      items_.push_back(std::move(item));
    }
  }
  for (ScreenItem& item : buttonItems) {
    item.rect = {x0 + 2 * kGap + static_cast<float>(column) * (buttonWidth + kGap), y, buttonWidth,
                 kButtonHeight};
    if (++column == 2) {
      column = 0;
      y += kButtonHeight + kGap;
    }
    items_.push_back(std::move(item));
  }
}

void ScreenLayout::PlaceBanner(const std::string& text, const std::string& name) {
  const float line = static_cast<float>(font_->LineHeight());
  ScreenItem banner;
  banner.kind = ScreenItem::Kind::Banner;
  banner.name = name;
  const float w = std::min(width_ - 2 * kGap, static_cast<float>(font_->Width(text)) + 6 * kGap);
  banner.text = Fit(text, w - 2 * kGap);
  // Above the bottom row of buttons, clear of the cards in the middle; later ones above.
  banner_bottom_ -= line + 3 * kGap;
  banner.rect = {(width_ - w) / 2, banner_bottom_, w, line + 2 * kGap};
  items_.push_back(std::move(banner));
}

// The stand-in's adverts: its banners as strips along the bottom right, above the buttons; a
// full-screen advert as a card over everything, the seconds to its close in its corner.
void ScreenLayout::PlaceAdverts(const World& world) {
  const auto* ads = world.FindSystem<SimulatedAdsSdk>();
  if (ads == nullptr) return;
  const float line = static_cast<float>(font_->LineHeight());
  auto text = [&](ScreenItem::Kind kind, std::string words, SDL_FRect rect, const char* on = "") {
    ScreenItem item;
    item.kind = kind;
    item.name = on;
    item.text = Fit(words, rect.w);
    item.rect = rect;
    items_.push_back(std::move(item));
  };
  const std::vector<FullScreenAdView> shows = ads->FullScreenAdsShowing();
  if (!shows.empty()) {
    // Only the last full-screen advert is laid out, and the return below leaves out the banners
    // while it shows.
    const FullScreenAdView& top = shows.back();
    ScreenItem card;
    card.kind = ScreenItem::Kind::Advert;
    card.name = top.format;
    card.rect = {0, 0, width_, height_};
    items_.push_back(std::move(card));
    const float inner = std::min(width_ - 4 * kGap, 600.0f);
    const float x = (width_ - inner) / 2;
    text(ScreenItem::Kind::AdvertText, AdvertName(top.format), {x, height_ * 0.4f, inner, line});
    text(ScreenItem::Kind::AdvertText, "Thanks for supporting the game",
         {x, height_ * 0.4f + line + kGap, inner, line});
    if (options_.debug)
      text(ScreenItem::Kind::AdvertText, top.adUnitId,
           {x, height_ * 0.4f + 2 * (line + kGap), inner, line});
    const double left = top.closesAt - world.Time().RealNow();
    // An advert without a finite closing time gets no countdown.
    if (std::isfinite(left)) {
      // Rounds up, so 4.2 seconds left reads 5. The tiny amount taken off keeps a rounding error
      // just above 5 from showing as 6.
      const int seconds = std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
      const std::string words = seconds > 0 ? "Close in " + std::to_string(seconds) : "Closing";
      // Measured on a fixed text, so the box keeps its width as the number changes.
      const float w = static_cast<float>(font_->Width("Close in 99")) + 4 * kGap;
      text(ScreenItem::Kind::AdvertClose, words, {width_ - w - kGap, kGap, w, line + 2 * kGap});
    }
    return;
  }
  const auto banners = ads->BannersOnScreen();
  for (std::size_t i = 0; i < banners.size(); ++i) {
    const float w = std::min(kBannerWidth, width_ - 2 * kGap);
    // Banners stack upwards, each 58 pixels above the one before, and the lowest ends one gap
    // above the buttons.
    const SDL_FRect box{width_ - w - kGap,
                        height_ - kButtonHeight - 2 * kGap - kBannerHeight -
                            static_cast<float>(i) * (kBannerHeight + kGap),
                        w, kBannerHeight};
    ScreenItem strip;
    strip.kind = ScreenItem::Kind::Advert;
    // This name is how ForKey tells a banner from a full-screen advert.
    strip.name = kBanner;
    strip.rect = box;
    items_.push_back(std::move(strip));
    const float badge = static_cast<float>(font_->Width("Ad")) + 2 * kGap;
    const SDL_FRect words{box.x + badge + 2 * kGap, box.y + (box.h - line) / 2,
                          box.w - badge - 3 * kGap, line};
    text(ScreenItem::Kind::AdvertText,
         options_.debug ? "Advert: " + banners[i] : "Your advert could be here", words, kBanner);
  }
}

// Gives out the digits in list order and then shortens the button texts, which can only be done
// once each prefix is known.
void ScreenLayout::NumberKeys() {
  // The buttons after the last card belong to it; without a card, the HUD's. Getting in and
  // out has its letter already.
  std::size_t from = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].kind == ScreenItem::Kind::Card) from = i;
  int digit = 1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    ScreenItem& item = items_[i];
    if (item.kind != ScreenItem::Kind::Button) continue;
    // Buttons before the last card get no digit, nor does one with a letter, nor any after the
    // ninth.
    if (item.letter == 0 && i >= from && digit <= 9) item.key = digit++;
    if (item.picture) continue;
    const std::string shown = item.Shown();
    // What is left of the shown text without its own words: "[1] Play" gives "[1] ".
    const std::string prefix = shown.substr(0, shown.size() - item.text.size());
    item.text = Fit(item.text, item.rect.w - 14 - static_cast<float>(font_->Width(prefix)));
  }
}

// Searches from the top item down. A card or an advert stops the search, so a click cannot reach a
// button behind it, while strips, labels and veils let it through. An unusable button is returned
// too, so the caller has to look at usable.
const ScreenItem* ScreenLayout::At(SDL_FPoint point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!Inside(it->rect, point)) continue;
    if (it->kind == ScreenItem::Kind::Button || it->kind == ScreenItem::Kind::Slider) return &*it;
    if (it->kind == ScreenItem::Kind::Card || it->kind == ScreenItem::Kind::Advert) return nullptr;
  }
  return nullptr;
}

// Expects a digit from 1 to 9, as given out by NumberKeys. A full-screen advert blocks them all, a
// banner none.
const ScreenItem* ScreenLayout::ForKey(int digit) const {
  for (const ScreenItem& item : items_)
    if (item.kind == ScreenItem::Kind::Advert && item.name != kBanner) return nullptr;
  for (const ScreenItem& item : items_)
    if (item.key == digit) return &item;
  return nullptr;
}

const ScreenItem* ScreenLayout::ButtonNamed(std::string_view name) const {
  return Named(ScreenItem::Kind::Button, name);
}

// Where several items share a kind and a name, the first in the list is returned. The pointer
// leads into this layout's own list and must not be used after the layout is gone.
const ScreenItem* ScreenLayout::Named(ScreenItem::Kind kind, std::string_view name) const {
  for (const ScreenItem& item : items_)
    if (item.kind == kind && item.name == name) return &item;
  return nullptr;
}

}  // namespace police
