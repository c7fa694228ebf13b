/*
 * Creates the manager, copies the settings onto it, then builds the slots panel by panel. Slots
 * and manager are not linked to each other here: a slot carries only its banner number and its
 * main or back flag. The fixture scene supplies a canvas and two panels and goes through the same
 * routine.
 */
#include "content/crosspromo_slots.h"

#include "crosspromo/orvo_handler.h"
#include "crosspromo/orvo_manager.h"
#include "platform/ui_push_button.h"
#include "platform/ui_texture_image.h"
#include "platform/world.h"

namespace police {

std::string CrossPromoSlotName(bool backscreen, int bannerID) {
  return std::string(backscreen ? "OrvoSlot_Back_" : "OrvoSlot_Main_") + std::to_string(bannerID);
}

namespace {
void AddSlot(World& world, SceneObject& panel, bool backscreen, int bannerID) {
  SceneObject& slot = world.CreateObject(CrossPromoSlotName(backscreen, bannerID), &panel);
  slot.Add<TextureImage>();
  auto& handler = slot.Add<Orvo_Handler>();
  handler.bannerID = bannerID;
  handler.backscreen_ad = backscreen;
  // The click is bound to the handler component added above, so the handler has to exist before
  // the button is wired.
  slot.Add<PushButton>().Clicked().Add(handler, Orvo_Handler::kFncBtnPress);
}
}  // namespace

Orvo_Manager& AddCrossPromoSlots(World& world, SceneObject& managerParent, SceneObject& mainPanel,
                                 SceneObject& backPanel, const CrossPromoSettings& settings) {
  auto& manager = world.CreateObject("OrvoManager", &managerParent).Add<Orvo_Manager>();
  // A given URL replaces both the main and the backscreen feed; an empty one leaves both defaults.
  if (!settings.feed_url.empty())
    manager.Orvo_AdURL = manager.Orvo_AdURL_Backscreen = settings.feed_url;
  if (!settings.bundle_id.empty()) manager.BundleID = settings.bundle_id;
  manager.includedScreenIDs = settings.included_screens;
  manager.Backscreen_AdLimit = settings.backscreen_limit;
  // Screen numbers start at 1 and the table at 0, so screen 5 sets isAd5 through saved[4]. Numbers
  // outside 1 to 5 are ignored, and repeats change nothing.
  bool* saved[] = {&manager.isAd1, &manager.isAd2, &manager.isAd3, &manager.isAd4, &manager.isAd5};
  for (const int screen : settings.saved_counters)
    if (screen >= 1 && screen <= 5) *saved[screen - 1] = true;
  for (int i = 1; i <= kMainSlotCount; ++i) AddSlot(world, mainPanel, false, i);
  for (int i = 1; i <= kBackscreenSlotCount; ++i) AddSlot(world, backPanel, true, i);
  return manager;
}

void BuildCrossPromoFixtureScene(World& world, const CrossPromoSettings& settings) {
  SceneObject& canvas = world.CreateObject("Canvas");
  SceneObject& main = world.CreateObject("MainPanel", &canvas);
  SceneObject& back = world.CreateObject("BackScreenPanel", &canvas);
  AddCrossPromoSlots(world, canvas, main, back, settings);
}

}  // namespace police
