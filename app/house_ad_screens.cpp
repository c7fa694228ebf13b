/*
 * Visits the menu's banner slots in the running scene and records what each shows and what a tap
 * on it opens. Look takes the main panel first, then opens the back screen and closes it again;
 * LookAt waits for the pictures and then taps slot by slot. The waits and taps advance the world,
 * so the screens can change between two slots.
 */
#include "app/house_ad_screens.h"

#include "app/menu_screens.h"
#include "content/crosspromo_slots.h"
#include "crosspromo/orvo_manager.h"
#include "engine/input_system.h"
#include "engine/runner.h"
#include "platform/ui_texture_image.h"
#include "platform/world.h"

namespace police {

namespace {
constexpr int kTaps = 5;
constexpr double kTapPause = 0.2;
}  // namespace

bool HouseAdScreens::ShowsPicture(bool backscreen, int banner) const {
  SceneObject* slot = menu_.Shown(CrossPromoSlotName(backscreen, banner));
  const TextureImage* image = slot ? slot->Component<TextureImage>() : nullptr;
  // A fully transparent image counts as no picture even when it has a texture.
  return image && image->Colour().a > 0 && Orvo_Manager::Textured(image->Texture());
}

std::string HouseAdScreens::Tap(bool backscreen, int banner, bool picture) {
  SceneObject* slot = menu_.Shown(CrossPromoSlotName(backscreen, banner));
  PushButton* button = slot ? slot->Component<PushButton>() : nullptr;
  if (button == nullptr) return {};
  const auto& opened = world_.App().OpenedUrls();
  for (int tap = 0; tap < kTaps; ++tap) {
    // A tap is judged by whether the list of opened addresses grew, so addresses from earlier taps
    // are not mistaken for its result.
    const std::size_t before = opened.size();
    input_.PressButton(*button);
    runner_.Step();
    if (opened.size() > before) return opened.back();
    // A slot without a picture gets one tap; one with a picture gets up to five, 0.2 seconds
    // apart.
    if (!picture) break;
    runner_.RunFor(kTapPause);
  }
  return {};
}

void HouseAdScreens::LookAt(bool backscreen, int day, std::vector<HouseAdSeen>& seen) {
  const int slots = backscreen ? kBackscreenSlotCount : kMainSlotCount;
  // Stops early once every slot shows a picture. When the time runs out the slots are recorded as
  // they are, with textured false for the bare ones.
  runner_.RunUntil(
      [&] {
        for (int banner = 1; banner <= slots; ++banner)
          if (!ShowsPicture(backscreen, banner)) return false;
        return true;
      },
      kLookSeconds);
  for (int banner = 1; banner <= slots; ++banner) {
    HouseAdSeen ad{day, backscreen, banner, {}, ShowsPicture(backscreen, banner)};
    ad.adurl = Tap(backscreen, banner, ad.textured);
    seen.push_back(std::move(ad));
  }
}

std::vector<HouseAdSeen> HouseAdScreens::Look(int day) {
  std::vector<HouseAdSeen> seen;
  LookAt(false, day, seen);
  if (menu_.OpenBackScreen()) {
    LookAt(true, day, seen);
    menu_.CloseBackScreen();
  }
  return seen;
}

}  // namespace police
