#pragma once
// The main menu "02_MainMenu" (build index 1): the menu's panels (main, garage, daily rewards,
// settings, loading, and last the exit confirmation the back key opens), the garage stage with
// the seven vehicles in the gameplay scene's order, the chest calendar, and the house-ad slots:
// three main banners on the main panel and the back screen's three on the exit panel.
#include <string>

#include "content/crosspromo_slots.h"

namespace police {

class World;

struct MainMenuSettings {
  // Web host of the store pages the rate and more-games buttons open.
  std::string store_host = "https://store.example";
  // Only its feed_url: the rest of the feed's settings come from the catalogue in use.
  CrossPromoSettings crosspromo;
};

void BuildMainMenuScene(World& world, const MainMenuSettings& settings = {});

// Indices of Panels and names the program and tests look up.
namespace main_menu {
inline constexpr int kMainPanel = 0;
inline constexpr int kGaragePanel = 1;
inline constexpr int kRewardsPanel = 2;
inline constexpr int kSettingsPanel = 3;
inline constexpr int kLoadingPanel = 4;
inline constexpr int kExitPanel = 5;
// The back screen's house ads, on the exit panel.
inline constexpr const char* kHouseAdBackScreen = "HouseAdBackScreen";
}  // namespace main_menu

}  // namespace police
