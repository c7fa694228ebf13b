#include "desktop/screen_layout.h"

#include <algorithm>
#include <cctype>

#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/player_with_car.h"
#include "platform/ui.h"

namespace police {

namespace {

constexpr float kGap = 8;
constexpr float kButtonHeight = 40;
constexpr float kGaugeWidth = 140;
constexpr float kBarHeight = 14;
constexpr float kArrowSize = 56;
constexpr float kCardWidth = 520;

bool Inside(const SDL_FRect& r, SDL_FPoint p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// A button reads as the labels on its object and its direct children, in order.
std::string ButtonText(const SceneObject& o) {
  std::string text;
  auto add = [&text](const SceneObject& holder) {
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
    run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

}  // namespace

struct ScreenLayout::Group {
  const SceneObject* panel = nullptr;  // none: widgets under no panel
  bool hud = false;
  bool controls = false;
  std::vector<ScreenItem> widgets;
};

std::string ScreenLayout::Humanised(const std::string& name) {
  std::string base = name;
  for (const char* suffix : {"Button", "Btn", "Panel", "Label", "Text"}) {
    const std::string s(suffix);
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
    if (upper && afterLower) out += ' ';
    out += c;
  }
  return out;
}

void ScreenLayout::Collect(const SceneObject& o, std::size_t group, std::vector<Group>& groups,
                           const std::vector<const SceneObject*>& controls) {
  if (!o.IsActiveInHierarchy()) return;
  if (o.Component<PanelGroup>()) {
    groups.push_back({&o,
                      o.Name() == kHudName,
                      std::find(controls.begin(), controls.end(), &o) != controls.end(),
                      {}});
    group = groups.size() - 1;
  }
  auto add = [&](ScreenItem item) {
    item.name = o.Name();
    groups[group].widgets.push_back(std::move(item));
  };
  if (const auto* button = o.Component<PushButton>(); button && button->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Button;
    if (const auto* image = o.Component<TextureImage>(); image && image->IsRunning()) {
      if (image->Colour().a <= 0 || !image->Texture() || image->Texture()->Empty()) return;
      item.picture = image->Texture();
    }
    item.text = ButtonText(o);
    if (item.text.empty()) item.text = Humanised(o.Name());
    item.button = Handle<PushButton>(const_cast<PushButton*>(button));
    item.usable = button->CanBePressed();
    return add(std::move(item));  // its labels are its text
  }
  if (const auto* arrow = o.Component<Mission2DArrowDirection>()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Arrow;
    const SceneObject* graphic = arrow->Arrow.Get();
    if (graphic == nullptr || !graphic->IsActiveInHierarchy()) return;
    item.value = 360.0f - graphic->LocalEulerAngles().z;
    if (const TextLabel* distance = arrow->distance.Get()) item.text = distance->Text();
    return add(std::move(item));  // its graphic and read-out are its children
  }
  if (const auto* slider = o.Component<SliderControl>(); slider && slider->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Slider;
    item.text = Humanised(o.Name());
    const float span = slider->Max() - slider->Min();
    item.value = span > 0 ? (slider->Value() - slider->Min()) / span : 0;
    item.slider = Handle<SliderControl>(const_cast<SliderControl*>(slider));
    item.usable = slider->CanBeMoved();
    add(std::move(item));
  } else if (const auto* gauge = o.Component<FillImage>(); gauge && gauge->IsRunning()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Gauge;
    item.text = Humanised(o.Name());
    item.value = gauge->FillAmount();
    add(std::move(item));
  } else if (const auto* label = o.Component<TextLabel>();
             label && label->IsRunning() && !label->Text().empty()) {
    ScreenItem item;
    item.kind = ScreenItem::Kind::Label;
    item.text = HasWord(label->Text()) ? label->Text() : Humanised(o.Name()) + ": " + label->Text();
    add(std::move(item));
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(o.ChildAt(i), group, groups, controls);
}

ScreenLayout::ScreenLayout(const World& world, int width, int height, const Font& font)
    : width_(static_cast<float>(width)), height_(static_cast<float>(height)), font_(&font) {
  // The on-screen walking and driving controls are those the door volumes switch.
  std::vector<const SceneObject*> controls;
  for (const PlayerWithCar* setup : world.FindAll<PlayerWithCar>()) {
    controls.push_back(setup->PoliceManControl.Get());
    controls.push_back(setup->DrivingCanvas.Get());
  }
  std::vector<Group> groups(1);
  for (std::size_t i = 0; i < world.RootCount(); ++i) Collect(world.RootAt(i), 0, groups, controls);

  bottom_row_x_ = kGap;
  banner_bottom_ = height_ - kButtonHeight - kGap;
  float top = 0;
  for (const Group& g : groups)
    if (g.hud) PlaceFlow(g, top);
  PlaceFlow(groups[0], top);
  for (std::size_t i = 1; i < groups.size(); ++i) {
    const Group& g = groups[i];
    if (g.hud || g.controls) continue;
    if (g.widgets.empty())
      PlaceBanner(g);
    else
      PlaceCard(g);
  }
  NumberKeys();
}

// Gauges and labels left to right along the top, wrapping; buttons along the bottom edge; the
// arrow at the top right.
void ScreenLayout::PlaceFlow(const Group& g, float& top) {
  if (g.widgets.empty()) return;
  const float line = static_cast<float>(font_->LineHeight());
  const float start = top;
  float x = kGap, y = top + kGap, rowHeight = 0;
  float arrowBottom = 0;  // with its read-out below it, which a next strip must not cover
  std::vector<ScreenItem> placed;
  const float right = width_ - kArrowSize - 2 * kGap;
  for (ScreenItem item : g.widgets) {
    switch (item.kind) {
      case ScreenItem::Kind::Button: {
        // Room for the digit key it may be given.
        const float w = std::max(96.0f, static_cast<float>(font_->Width("[9] " + item.text)) + 24);
        item.rect = {bottom_row_x_, height_ - kButtonHeight - kGap, w, kButtonHeight};
        bottom_row_x_ += w + kGap;
        placed.push_back(std::move(item));
        continue;
      }
      case ScreenItem::Kind::Arrow:
        item.rect = {width_ - kArrowSize - kGap, top + kGap, kArrowSize, kArrowSize};
        arrowBottom = item.rect.y + item.rect.h + line;
        placed.push_back(std::move(item));
        continue;
      default:
        break;
    }
    float w, h;
    if (item.kind == ScreenItem::Kind::Label) {
      w = std::min(static_cast<float>(font_->Width(item.text)), right - kGap);
      h = line;
    } else {  // a gauge or a slider: its name above a bar
      w = kGaugeWidth;
      h = line + kBarHeight;
    }
    if (x + w > right && x > kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    item.rect = {x, y, w, h};
    x += w + 2 * kGap;
    rowHeight = std::max(rowHeight, h);
    placed.push_back(std::move(item));
  }
  if (rowHeight > 0) top = y + rowHeight + kGap;
  if (arrowBottom > 0) top = std::max(top, arrowBottom + kGap);
  ScreenItem strip;
  strip.kind = ScreenItem::Kind::Strip;
  strip.name = g.panel ? g.panel->Name() : "";
  strip.rect = {0, start, width_, top - start};
  if (strip.rect.h > 0) items_.push_back(strip);
  for (ScreenItem& item : placed) items_.push_back(std::move(item));
}

void ScreenLayout::PlaceCard(const Group& g) {
  const float line = static_cast<float>(font_->LineHeight());
  const float w = std::min(kCardWidth, width_ - 2 * kGap);
  const float inner = w - 4 * kGap;
  // Measure first: the card is centred on what it holds.
  std::vector<std::vector<std::string>> wrapped;
  float h = 2 * kGap + line + kGap;  // the title
  int buttons = 0;
  for (const ScreenItem& item : g.widgets) {
    if (item.kind == ScreenItem::Kind::Label) {
      wrapped.push_back(font_->Wrap(item.text, static_cast<int>(inner)));
      h += static_cast<float>(wrapped.back().size()) * line + kGap;
    } else if (item.kind == ScreenItem::Kind::Button) {
      ++buttons;
    } else {
      h += line + kBarHeight + kGap;
    }
  }
  h += static_cast<float>((buttons + 1) / 2) * (kButtonHeight + kGap) + kGap;
  const float x0 = (width_ - w) / 2;
  const float y0 = std::max(kGap, (height_ - h) / 2);

  ScreenItem card;
  card.kind = ScreenItem::Kind::Card;
  card.name = g.panel->Name();
  card.rect = {x0, y0, w, h};
  items_.push_back(card);
  ScreenItem title;
  title.kind = ScreenItem::Kind::Title;
  title.name = card.name;
  title.text = Humanised(card.name);
  title.rect = {x0 + 2 * kGap, y0 + kGap, inner, line};
  items_.push_back(title);

  float y = y0 + 2 * kGap + line;
  std::size_t label = 0;
  int column = 0;
  const float buttonWidth = (inner - kGap) / 2;
  std::vector<ScreenItem> buttonItems;
  for (ScreenItem item : g.widgets) {
    if (item.kind == ScreenItem::Kind::Label) {
      for (const std::string& text : wrapped[label]) {
        ScreenItem part = item;
        part.text = text;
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

void ScreenLayout::PlaceBanner(const Group& g) {
  const float line = static_cast<float>(font_->LineHeight());
  ScreenItem banner;
  banner.kind = ScreenItem::Kind::Banner;
  banner.name = g.panel->Name();
  banner.text = Humanised(banner.name);
  const float w = static_cast<float>(font_->Width(banner.text)) + 6 * kGap;
  // Above the bottom row of buttons, clear of the cards in the middle; later ones above.
  banner_bottom_ -= line + 3 * kGap;
  banner.rect = {(width_ - w) / 2, banner_bottom_, w, line + 2 * kGap};
  items_.push_back(std::move(banner));
}

void ScreenLayout::NumberKeys() {
  // The buttons after the last card belong to it; without a card, the HUD's.
  std::size_t from = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].kind == ScreenItem::Kind::Card) from = i;
  int digit = 1;
  for (std::size_t i = from; i < items_.size() && digit <= 9; ++i)
    if (items_[i].kind == ScreenItem::Kind::Button) items_[i].key = digit++;
}

const ScreenItem* ScreenLayout::At(SDL_FPoint point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!Inside(it->rect, point)) continue;
    if (it->kind == ScreenItem::Kind::Button || it->kind == ScreenItem::Kind::Slider) return &*it;
    if (it->kind == ScreenItem::Kind::Card) return nullptr;
  }
  return nullptr;
}

const ScreenItem* ScreenLayout::ForKey(int digit) const {
  for (const ScreenItem& item : items_)
    if (item.key == digit) return &item;
  return nullptr;
}

const ScreenItem* ScreenLayout::ButtonNamed(std::string_view name) const {
  for (const ScreenItem& item : items_)
    if (item.kind == ScreenItem::Kind::Button && item.name == name) return &item;
  return nullptr;
}

}  // namespace police
