#pragma once
// The house-ad slots of a menu as a scene author sets them up: the Orvo_Manager with its feed
// settings, three main banners (banner numbers 1 to 3 of the main feed) and the back screen's
// three (1 to 3 of the backscreen feed), each an image, a button and an Orvo_Handler.
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace police {

class Orvo_Manager;
class World;

inline constexpr const char* kCrossPromoFixtureScene = "CrossPromoSlots";
inline constexpr int kMainSlotCount = 3;
inline constexpr int kBackscreenSlotCount = 3;

struct CrossPromoSettings {
  // Empty: the manager's own default. The program passes the embedded feed's file URL.
  std::string feed_url;
  std::string bundle_id;  // empty: the manager's default
  std::vector<int> included_screens;
  std::vector<int> saved_counters;  // screens 1 to 5 whose rotation counter is saved
  int backscreen_limit = 3;
};

// The slot names: "OrvoSlot_Main_1" ... and "OrvoSlot_Back_1" ...
std::string CrossPromoSlotName(bool backscreen, int bannerID);

// Adds the manager under `managerParent` and the slots under their panels.
Orvo_Manager& AddCrossPromoSlots(World& world, SceneObject& managerParent, SceneObject& mainPanel,
                                 SceneObject& backPanel, const CrossPromoSettings& settings);

// A scene of its own holding only the slots (a main panel and a back-screen panel).
void BuildCrossPromoFixtureScene(World& world, const CrossPromoSettings& settings);

}  // namespace police
