/*
 * Draws a laid-out screen with SDL in one pass over the layout's items, in the order the layout
 * gives them, so a later item covers an earlier one. Each item's kind picks its drawing: plain
 * boxes and text are done in place, while gauges, pictures, arrows and adverts go through the
 * helpers above the painter. Positions, cut texts and values come ready in the items, and nothing
 * is kept between calls. Clearing the window before and presenting it after are left to the
 * caller.
 */
#include "desktop/screen_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "desktop/palette.h"
#include "desktop/shapes.h"

namespace police {

namespace {

// The fill is laid over a full-width back, so the unfilled part shows as the back colour. Clamping
// keeps an out-of-range value inside the box: 1.3 on a 200-pixel bar fills 200, and -0.5 fills
// nothing.
void Bar(SDL_Renderer* r, const SDL_FRect& rect, float fill, SDL_Color colour) {
  shapes::FillRect(r, rect, palette::kGaugeBack);
  shapes::FillRect(r, {rect.x, rect.y, rect.w * std::clamp(fill, 0.0f, 1.0f), rect.h}, colour);
}

// Half the spare room goes on each side: a 60-pixel text in a 100-pixel box starts 20 in. Text
// wider than the box makes that offset negative and spills equally both ways, as nothing here
// clips it.
void Centred(SDL_Renderer* r, Font& font, const std::string& text, const SDL_FRect& rect,
             SDL_Color colour) {
  const float w = static_cast<float>(font.Width(text));
  const float h = static_cast<float>(font.LineHeight());
  font.Draw(r, text, rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, colour);
}

void PaintPicture(SDL_Renderer* r, const Texture& picture, const SDL_FRect& rect) {
  // The surface borrows the picture's pixels rather than copying them, so the picture must outlive
  // it; freeing the surface leaves them alone. The const_cast only satisfies SDL's signature,
  // since the pixels are just read. The pitch assumes rows packed without padding.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.Pixels().data()), picture.Width(), picture.Height(), 32,
      picture.Width() * Texture::kChannels, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  if (SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface)) {
    SDL_RenderCopyF(r, texture, nullptr, &rect);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(surface);
}

void PaintArrow(SDL_Renderer* r, const ScreenItem& item) {
  const SDL_FPoint c{item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
  shapes::FillCircle(r, c, item.rect.w / 2, palette::kPanelEdge);
  shapes::FillCircle(r, c, item.rect.w / 2 - 2, palette::kPanel);
  // Screen y grows downwards, hence the minus on the cosine: 0 degrees gives (0, -1), straight up,
  // and 90 gives (1, 0), right.
  const float a = item.value * 3.14159265f / 180.0f;
  const SDL_FPoint dir{std::sin(a), -std::cos(a)};
  const SDL_FPoint side{-dir.y, dir.x};
  const float len = item.rect.w * 0.4f;
  // For a box 100 wide, len is 40: the tip lies 40 from the centre, the back corners 24 behind it
  // and 22 to either side.
  shapes::FillTriangle(r, {c.x + dir.x * len, c.y + dir.y * len},
                       {c.x - dir.x * len * 0.6f + side.x * len * 0.55f,
                        c.y - dir.y * len * 0.6f + side.y * len * 0.55f},
                       {c.x - dir.x * len * 0.6f - side.x * len * 0.55f,
                        c.y - dir.y * len * 0.6f - side.y * len * 0.55f},
                       palette::kGuidance);
}

// A banner: a light strip with its badge; a full-screen advert: the whole window dark, the
// advert's own card in the middle (its lines lie on it), its badge in the corner.
void PaintAdvert(SDL_Renderer* r, Font& font, const ScreenItem& item) {
  const float line = static_cast<float>(font.LineHeight());
  const float badgeWidth = static_cast<float>(font.Width("Ad")) + 8;
  auto badge = [&](float x, float y) {
    const SDL_FRect box{x, y, badgeWidth, line + 4};
    shapes::FillRect(r, box, palette::kAdBadge);
    Centred(r, font, "Ad", box, palette::kAdvertText);
  };
  if (item.name != ScreenItem::kBanner) {
    shapes::FillRect(r, item.rect, palette::kAdvert);
    // The card is placed from the advert's size alone, so its rectangle must start at the window's
    // origin. At 1000 x 600 the card is 600 x 180 at (200, 180).
    const SDL_FRect card{item.rect.w * 0.2f, item.rect.h * 0.3f, item.rect.w * 0.6f,
                         item.rect.h * 0.3f};
    shapes::FillRect(r, card, palette::kButton);
    shapes::OutlineRect(r, card, palette::kAdBadge, 3);
    badge(8, 8);
    return;
  }
  shapes::FillRect(r, item.rect, palette::kAdvertBanner);
  shapes::OutlineRect(r, item.rect, palette::kTextDim, 1);
  badge(item.rect.x + 8, item.rect.y + (item.rect.h - line - 4) / 2);
}

}  // namespace

void ScreenPainter::Paint(SDL_Renderer* r, Font& font, const ScreenLayout& layout) {
  // SDL renderers start with blending off, which would ignore a fill's alpha and turn a half-faded
  // veil solid black.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const float line = static_cast<float>(font.LineHeight());
  for (const ScreenItem& item : layout.Items()) {
    switch (item.kind) {
      case ScreenItem::Kind::Strip:
        shapes::FillRect(r, item.rect, palette::kHud);
        break;
      case ScreenItem::Kind::Card:
        shapes::FillRect(r, item.rect, palette::kPanel);
        shapes::OutlineRect(r, item.rect, palette::kPanelEdge);
        break;
      case ScreenItem::Kind::Banner:
        shapes::FillRect(r, item.rect, palette::kPanel);
        Centred(r, font, item.text, item.rect, palette::kText);
        break;
      case ScreenItem::Kind::Veil:
        shapes::FillRect(r, item.rect,
                         {0, 0, 0, static_cast<Uint8>(std::clamp(item.value, 0.0f, 1.0f) * 255)});
        break;
      case ScreenItem::Kind::Title:
        Centred(r, font, item.text, item.rect, palette::kHint);
        break;
      case ScreenItem::Kind::Label:
        font.Draw(r, item.text, item.rect.x, item.rect.y, palette::kText);
        break;
      case ScreenItem::Kind::Hint:
        font.Draw(r, item.text, item.rect.x, item.rect.y, palette::kHint);
        break;
      case ScreenItem::Kind::Advert:
        PaintAdvert(r, font, item);
        break;
      case ScreenItem::Kind::AdvertText:
        Centred(r, font, item.text, item.rect,
                item.name == ScreenItem::kBanner ? palette::kAdvertText : palette::kText);
        break;
      case ScreenItem::Kind::AdvertClose:
        shapes::FillRect(r, item.rect, palette::kButtonOff);
        Centred(r, font, item.text, item.rect, palette::kText);
        break;
      case ScreenItem::Kind::Gauge:
      case ScreenItem::Kind::Slider:
        font.Draw(r, item.text, item.rect.x, item.rect.y, palette::kTextDim);
        // The item's height covers both caption and bar: with a height of 30 and a line of 16, the
        // bar gets the lower 14.
        Bar(r, {item.rect.x, item.rect.y + line, item.rect.w, item.rect.h - line}, item.value,
            item.kind == ScreenItem::Kind::Gauge ? palette::kGauge : palette::kButton);
        break;
      case ScreenItem::Kind::Button: {
        // A picture replaces box and text alike, so neither the key hint nor the unusable look
        // appears on such a button.
        if (item.picture) {
          PaintPicture(r, *item.picture, item.rect);
          break;
        }
        shapes::FillRect(r, item.rect, item.usable ? palette::kButton : palette::kButtonOff);
        Centred(r, font, item.Shown(), item.rect, item.usable ? palette::kText : palette::kTextDim);
        break;
      }
      case ScreenItem::Kind::Arrow:
        PaintArrow(r, item);
        break;
    }
  }
}

}  // namespace police
