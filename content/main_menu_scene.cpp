/*
 * Builds the main menu's object tree and wires its controls to the managers that act on them.
 * BuildMainMenuScene creates MainmenuManager early, since most buttons made later name it as their
 * target, then the backdrop, then the panels under one canvas. BuildGarage and BuildDailyRewards
 * fill two of those panels and give their managers handles to the labels and objects they work
 * with. Buttons switch panels by number, so the order in which the panels finally enter
 * menu.Panels has to agree with the main_menu constants.
 */
#include "content/main_menu_scene.h"

#include <memory>

#include "content/catalogue.h"
#include "content/gameplay_scene.h"
#include "content/reward_calendar.h"
#include "content/scene_widgets.h"
#include "content/sound_routing.h"
#include "content/vehicle_catalogue.h"
#include "frontend/load_scene_handler.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "platform/audio.h"
#include "profile/daily_reward_manager.h"
#include "world/disable_after.h"

namespace police {

using namespace widgets;

// The menu opens Panels[kGaragePanel] when the gameplay scene asked for the garage.
static_assert(main_menu::kGaragePanel == MainmenuManager::kGaragePanel);

namespace {

// The garage panel and its stage: one model per catalogue vehicle, in garage order.
void BuildGarage(World& w, SceneObject& panel, SceneObject& stage, MainmenuManager& menu) {
  VehicleLockHander& garage = panel.Add<VehicleLockHander>();
  const auto vehicles = VehicleCatalogue();
  const auto offers = VehicleOffers();
  // Vehicles and offers are paired by index and the loop stops at the shorter list: 7 vehicles
  // with 6 offers would give 6 models and 6 entries.
  for (std::size_t i = 0; i < vehicles.size() && i < offers.size(); ++i) {
    SceneObject& model = w.CreateObject(std::string(vehicles[i].name), &stage);
    // Models start switched off, so the stage stays empty until one of them is activated.
    model.Deactivate();
    model.LocalScale(vehicles[i].size);
    const VehicleOffer& offer = offers[i];
    // Model, price and lock data travel together in one entry, and entry i belongs to catalogue
    // vehicle i. Skipping a vehicle here would shift all later indices.
    garage.AllVehicles.push_back({model, offer.price, offer.starts_locked, offer.unlock_on_ads,
                                  offer.watch_total_ads, std::string(offer.car_name)});
  }
  garage.CarNameText = Label(w, "CarNameText", panel);
  garage.CarCountText = Label(w, "CarCountText", panel);
  Caption(w, Button(w, "NextVehicleButton", panel, garage, VehicleLockHander::kNextVehicle),
          "Next");
  Caption(w, Button(w, "PreviousVehicleButton", panel, garage, VehicleLockHander::kPreviousVehicle),
          "Previous");
  // Caption hands back the control it labels; PlayButton keeps that control's object, not the
  // button component.
  garage.PlayButton =
      Caption(w, Button(w, "GaragePlayButton", panel, menu, MainmenuManager::kPlayGame), "Play")
          .Object();
  // Both offers hang under UnlockPanel but have handles of their own, so either can be hidden
  // alone, while switching off the panel hides both.
  SceneObject& unlock = w.CreateObject("UnlockPanel", &panel);
  garage.UnlockPanel = unlock;
  SceneObject& price = w.CreateObject("PriceOffer", &unlock);
  garage.PriceOffer = price;
  garage.VehiclePriceText = Label(w, "VehiclePriceText", price);
  Caption(w, Button(w, "BuyButton", price, garage, VehicleLockHander::kBuyVehicle), "Buy");
  SceneObject& video = w.CreateObject("VideoOffer", &unlock);
  garage.VideoOffer = video;
  garage.TotalAdsToWatch = Label(w, "TotalAdsToWatch", video);
  Caption(w,
          Button(w, "WatchAdToUnlockButton", video, garage, VehicleLockHander::kWatchAdToUnlockCar),
          "Watch a video");
  // The note hides itself after a while.
  SceneObject& note = w.CreateObject("NotEnoughCashText", &panel);
  note.Add<TextLabel>().Text("Not enough cash");
  note.Add<DisableAfter>().DisableAfterSeconds = 2.0f;
  note.Deactivate();
  garage.NotEnoughCashText = note;
  Caption(w,
          Button(w, "GarageBackButton", panel, menu, MainmenuManager::kEnablePanel,
                 main_menu::kMainPanel),
          "Back");
}

// The chest calendar: the manager on an object of its own (it counts down while its panel is
// closed, for the main panel's timer), its panel's chests made from a template.
Daily_Reward_Manager& BuildDailyRewards(World& w, SceneObject& panel, MainmenuManager& menu,
                                        TextLabel& mainTimer) {
  SceneObject& object = w.CreateObject("DailyRewardManager");
  object.Add<SoundRouting>();
  object.Add<SoundSource>();
  Daily_Reward_Manager& rewards = object.Add<Daily_Reward_Manager>();
  // The days keep the calendar's order, and each gets a sound clip object of its own.
  for (const RewardDay& day : RewardCalendar())
    rewards.TotalReward.push_back({std::string(day.caption), std::string(day.picture), day.amount,
                                   std::make_shared<SoundClip>(std::string(day.sound), 1.2)});
  rewards.msToWait = kRewardWaitMs;
  rewards.mainTimer = mainTimer;

  // The calendar is switched off separately from the panel around it, so enabling the panel alone
  // does not show it. The manager receives it as DailyRewardPanel, and the button that opens the
  // panel also calls kOpenDailyReward.
  SceneObject& calendar = w.CreateObject("Calendar", &panel);
  calendar.Deactivate();
  rewards.DailyRewardPanel = calendar;
  rewards.DailyRewardContainer = w.CreateObject("ChestContainer", &calendar);

  // Only the parent is switched off. That keeps the template out of the running scene while the
  // chest's own active state stays on.
  SceneObject& templates = w.CreateObject("Templates");
  templates.Deactivate();
  SceneObject& chest = w.CreateObject("DailyRewardPrefab", &templates);
  chest.Add<PushButton>();
  // Each word is both the child's name and the name of its picture.
  for (const char* part : {"Frame", "Glow", "Ribbon"})
    w.CreateObject(part, &chest).Add<Image>().Picture(part);
  Label(w, "DayLabel", chest);
  Label(w, "AmountLabel", chest);
  Label(w, "StatusLabel", chest);
  // Left without a picture, because that differs from day to day and is held in TotalReward.
  w.CreateObject("RewardImage", &chest).Add<Image>();
  rewards.DailyRewardPrefab = chest;

  PushButton& close =
      Button(w, "CloseRewardsButton", panel, rewards, Daily_Reward_Manager::kCloseDailyReward);
  Caption(w, close, "Close");
  // A second call on the same click: the manager closes the calendar and the menu returns to the
  // main panel.
  close.Clicked().Add(menu, std::string(MainmenuManager::kEnablePanel), main_menu::kMainPanel);
  return rewards;
}

}  // namespace

// Steps that use another's result must stay behind it: the stage exists before BuildGarage fills
// it, the timer label before BuildDailyRewards takes it, and the rewards manager before the button
// that calls it.
void BuildMainMenuScene(World& w, const MainMenuSettings& settings) {
  BuildAppManagers(w);
  BuildMusic(w, "music_menu", 8.0);
  SceneObject& menuObject = w.CreateObject("MainmenuManager");
  MainmenuManager& menu = menuObject.Add<MainmenuManager>();
  menu.StoreHost = settings.store_host;
  LoadSceneHandler& loader = w.CreateObject("LoadSceneHandler").Add<LoadSceneHandler>();

  // The backdrop: the garage stage and the siren of a parked patrol car.
  SceneObject& envirnment = w.CreateObject("Envirnment");
  // Switched off before the siren is added beneath it, because that source plays as soon as it is
  // enabled and should stay silent while the scene is being built.
  envirnment.Deactivate();
  menu.Envirnment = envirnment;
  SceneObject& stage = w.CreateObject("GarageStage", &envirnment);
  SceneObject& siren = w.CreateObject("PoliceSirenSound", &envirnment);
  siren.Add<SoundRouting>();
  auto& sirenSource = siren.Add<SoundSource>();
  sirenSource.Clip(std::make_shared<SoundClip>("menu_siren", 4.0));
  sirenSource.Loop(true);
  sirenSource.PlayWhenEnabled(true);
  menu.PoliceSirenSound = siren;

  SceneObject& canvas = w.CreateObject("Canvas");
  // Every cash label goes into the one CashText list, so the menu can reach the labels of all
  // panels that show the balance.
  auto cash = [&](SceneObject& panel) { menu.CashText.push_back(Label(w, "CashLabel", panel)); };
  // `index` is a position in menu.Panels and travels with the button as the argument of
  // kEnablePanel.
  auto open = [&](const char* name, SceneObject& panel, int index, const char* text) {
    Caption(w, Button(w, name, panel, menu, MainmenuManager::kEnablePanel, index), text);
  };

  SceneObject& main = Panel(w, "MainPanel", canvas, true);
  Title(w, main, "Police Patrol");
  cash(main);
  Caption(w, Button(w, "PlayButton", main, menu, MainmenuManager::kPlayGame), "Play");
  open("GarageButton", main, main_menu::kGaragePanel, "Garage");
  open("SettingsButton", main, main_menu::kSettingsPanel, "Settings");
  open("ExitButton", main, main_menu::kExitPanel, "Exit");
  Caption(w, Button(w, "FreeCashButton", main, menu, MainmenuManager::kWatchAd), "Free cash");
  Caption(w, Button(w, "RateButton", main, menu, MainmenuManager::kRateus), "Rate us");
  // The address is put together now and stored with the button, so changing menu.StoreHost later
  // does not affect it.
  Caption(w,
          Button(w, "MoreGamesButton", main, menu, MainmenuManager::kMoreGames,
                 settings.store_host + "/store/apps/developer?id=PoliceGameStudio"),
          "More games");
  TextLabel& mainTimer = Label(w, "DailyRewardTimer", main);

  SceneObject& garage = Panel(w, "GaragePanel", canvas);
  Title(w, garage, "Garage");
  cash(garage);
  BuildGarage(w, garage, stage, menu);

  SceneObject& rewardsPanel = Panel(w, "DailyRewardsPanel", canvas);
  Title(w, rewardsPanel, "Daily rewards");
  cash(rewardsPanel);
  Daily_Reward_Manager& rewards = BuildDailyRewards(w, rewardsPanel, menu, mainTimer);
  // Belongs to the main panel but is made here because its second call needs `rewards`. One click
  // makes the menu show the panel and the manager open the calendar inside it.
  PushButton& rewardsButton =
      Caption(w,
              Button(w, "DailyRewardButton", main, menu, MainmenuManager::kEnablePanel,
                     main_menu::kRewardsPanel),
              "Daily rewards");
  rewardsButton.Clicked().Add(rewards, std::string(Daily_Reward_Manager::kOpenDailyReward));

  SceneObject& settingsPanel = Panel(w, "SettingsPanel", canvas);
  Title(w, settingsPanel, "Settings");
  // Links both ways: the slider calls the menu when it changes, and the returned handle lets the
  // menu reach the slider.
  auto slider = [&](const char* name, std::string_view operation, const char* text) {
    SliderControl& s = w.CreateObject(name, &settingsPanel).Add<SliderControl>();
    s.Changed().Add(menu, std::string(operation));
    return Handle<SliderControl>(Caption(w, s, text));
  };
  menu.MusicSlider = slider("MusicSlider", MainmenuManager::kUpdateMusicVolume, "Music");
  menu.SFXSlider = slider("SFXSlider", MainmenuManager::kUpdateSFXVolume, "Sound effects");
  open("SettingsBackButton", settingsPanel, main_menu::kMainPanel, "Back");

  SceneObject& loading = Panel(w, "LoadingPanel", canvas);
  Title(w, loading, "Loading");
  loader.LoadingText = Label(w, "LoadingText", loading, "0%");
  loader.LoadingFillAmount = Bar(w, "LoadingFillAmount", loading);
  // The loading panel is known to the menu by index, so this too depends on the order of Panels
  // below.
  menu.LoadingScreenIndex = main_menu::kLoadingPanel;

  SceneObject& exit = Panel(w, "ExitPanel", canvas);
  Title(w, exit, "Exit");
  Label(w, "ExitQuestion", exit, "Leave the game?");
  Caption(w, Button(w, "ConfirmExitButton", exit, menu, MainmenuManager::kExitGame), "Leave");
  open("StayButton", exit, main_menu::kMainPanel, "Stay");
  SceneObject& back = w.CreateObject(main_menu::kHouseAdBackScreen, &exit);
  // A copy, so replacing the address leaves the catalogue's own settings as they are.
  CrossPromoSettings feed = CatalogueInUse().feed;
  feed.feed_url = settings.crosspromo.feed_url;
  AddCrossPromoSlots(w, canvas, main, back, feed);

  // The list must follow the main_menu constants, whatever order the panels were built in:
  // settingsPanel is fourth because kSettingsPanel is 3. Swapping two entries would make buttons
  // open the wrong panel.
  for (SceneObject* panel : {&main, &garage, &rewardsPanel, &settingsPanel, &loading, &exit})
    menu.Panels.push_back(*panel);
}

}  // namespace police
