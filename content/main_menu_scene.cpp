#include "content/main_menu_scene.h"

#include <memory>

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
  for (std::size_t i = 0; i < vehicles.size() && i < offers.size(); ++i) {
    SceneObject& model = w.CreateObject(std::string(vehicles[i].name), &stage);
    model.Deactivate();
    model.LocalScale(vehicles[i].size);
    const VehicleOffer& offer = offers[i];
    garage.AllVehicles.push_back({model, offer.price, offer.starts_locked, offer.unlock_on_ads,
                                  offer.watch_total_ads, std::string(offer.car_name)});
  }
  garage.CarNameText = Label(w, "CarNameText", panel);
  garage.CarCountText = Label(w, "CarCountText", panel);
  Button(w, "NextVehicleButton", panel, garage, VehicleLockHander::kNextVehicle);
  Button(w, "PreviousVehicleButton", panel, garage, VehicleLockHander::kPreviousVehicle);
  garage.PlayButton =
      Button(w, "GaragePlayButton", panel, menu, MainmenuManager::kPlayGame).Object();
  SceneObject& unlock = w.CreateObject("UnlockPanel", &panel);
  garage.UnlockPanel = unlock;
  SceneObject& price = w.CreateObject("PriceOffer", &unlock);
  garage.PriceOffer = price;
  garage.VehiclePriceText = Label(w, "VehiclePriceText", price);
  Button(w, "BuyButton", price, garage, VehicleLockHander::kBuyVehicle);
  SceneObject& video = w.CreateObject("VideoOffer", &unlock);
  garage.VideoOffer = video;
  garage.TotalAdsToWatch = Label(w, "TotalAdsToWatch", video);
  Button(w, "WatchAdToUnlockButton", video, garage, VehicleLockHander::kWatchAdToUnlockCar);
  // The note hides itself after a while.
  SceneObject& note = w.CreateObject("NotEnoughCashText", &panel);
  note.Add<TextLabel>().Text("Not enough cash");
  note.Add<DisableAfter>().DisableAfterSeconds = 2.0f;
  note.Deactivate();
  garage.NotEnoughCashText = note;
  Button(w, "GarageBackButton", panel, menu, MainmenuManager::kEnablePanel, main_menu::kMainPanel);
}

// The chest calendar: the manager on an object of its own (it counts down while its panel is
// closed, for the main panel's timer), its panel's chests made from a template.
Daily_Reward_Manager& BuildDailyRewards(World& w, SceneObject& panel, MainmenuManager& menu,
                                        TextLabel& mainTimer) {
  SceneObject& object = w.CreateObject("DailyRewardManager");
  object.Add<SoundRouting>();
  object.Add<SoundSource>();
  Daily_Reward_Manager& rewards = object.Add<Daily_Reward_Manager>();
  for (const RewardDay& day : RewardCalendar())
    rewards.TotalReward.push_back({std::string(day.caption), std::string(day.picture), day.amount,
                                   std::make_shared<SoundClip>(std::string(day.sound), 1.2)});
  rewards.msToWait = kRewardWaitMs;
  rewards.mainTimer = mainTimer;

  SceneObject& calendar = w.CreateObject("Calendar", &panel);
  calendar.Deactivate();
  rewards.DailyRewardPanel = calendar;
  rewards.DailyRewardContainer = w.CreateObject("ChestContainer", &calendar);

  SceneObject& templates = w.CreateObject("Templates");
  templates.Deactivate();
  SceneObject& chest = w.CreateObject("DailyRewardPrefab", &templates);
  chest.Add<PushButton>();
  for (const char* part : {"Frame", "Glow", "Ribbon"})
    w.CreateObject(part, &chest).Add<Image>().Picture(part);
  Label(w, "DayLabel", chest);
  Label(w, "AmountLabel", chest);
  Label(w, "StatusLabel", chest);
  w.CreateObject("RewardImage", &chest).Add<Image>();
  rewards.DailyRewardPrefab = chest;

  PushButton& close =
      Button(w, "CloseRewardsButton", panel, rewards, Daily_Reward_Manager::kCloseDailyReward);
  close.Clicked().Add(menu, std::string(MainmenuManager::kEnablePanel), main_menu::kMainPanel);
  return rewards;
}

}  // namespace

void BuildMainMenuScene(World& w, const MainMenuSettings& settings) {
  BuildAppManagers(w);
  BuildMusic(w, "music_menu", 8.0);
  SceneObject& menuObject = w.CreateObject("MainmenuManager");
  MainmenuManager& menu = menuObject.Add<MainmenuManager>();
  menu.StoreHost = settings.store_host;
  LoadSceneHandler& loader = w.CreateObject("LoadSceneHandler").Add<LoadSceneHandler>();

  // The backdrop: the garage stage and the siren of a parked patrol car.
  SceneObject& envirnment = w.CreateObject("Envirnment");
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
  auto cash = [&](SceneObject& panel) { menu.CashText.push_back(Label(w, "CashLabel", panel)); };
  auto open = [&](const char* name, SceneObject& panel, int index) {
    Button(w, name, panel, menu, MainmenuManager::kEnablePanel, index);
  };

  SceneObject& main = Panel(w, "MainPanel", canvas, true);
  cash(main);
  Button(w, "PlayButton", main, menu, MainmenuManager::kPlayGame);
  open("GarageButton", main, main_menu::kGaragePanel);
  open("SettingsButton", main, main_menu::kSettingsPanel);
  open("ExitButton", main, main_menu::kExitPanel);
  Button(w, "FreeCashButton", main, menu, MainmenuManager::kWatchAd);
  Button(w, "RateButton", main, menu, MainmenuManager::kRateus);
  Button(w, "MoreGamesButton", main, menu, MainmenuManager::kMoreGames,
         settings.store_host + "/store/apps/developer?id=PoliceGameStudio");
  TextLabel& mainTimer = Label(w, "DailyRewardTimer", main);

  SceneObject& garage = Panel(w, "GaragePanel", canvas);
  cash(garage);
  BuildGarage(w, garage, stage, menu);

  SceneObject& rewardsPanel = Panel(w, "DailyRewardsPanel", canvas);
  cash(rewardsPanel);
  Daily_Reward_Manager& rewards = BuildDailyRewards(w, rewardsPanel, menu, mainTimer);
  PushButton& rewardsButton = Button(w, "DailyRewardButton", main, menu,
                                     MainmenuManager::kEnablePanel, main_menu::kRewardsPanel);
  rewardsButton.Clicked().Add(rewards, std::string(Daily_Reward_Manager::kOpenDailyReward));

  SceneObject& settingsPanel = Panel(w, "SettingsPanel", canvas);
  auto slider = [&](const char* name, std::string_view operation) {
    SliderControl& s = w.CreateObject(name, &settingsPanel).Add<SliderControl>();
    s.Changed().Add(menu, std::string(operation));
    return Handle<SliderControl>(s);
  };
  menu.MusicSlider = slider("MusicSlider", MainmenuManager::kUpdateMusicVolume);
  menu.SFXSlider = slider("SFXSlider", MainmenuManager::kUpdateSFXVolume);
  open("SettingsBackButton", settingsPanel, main_menu::kMainPanel);

  SceneObject& loading = Panel(w, "LoadingPanel", canvas);
  loader.LoadingText = Label(w, "LoadingText", loading, "0%");
  loader.LoadingFillAmount = Bar(w, "LoadingFillAmount", loading);
  menu.LoadingScreenIndex = main_menu::kLoadingPanel;

  SceneObject& exit = Panel(w, "ExitPanel", canvas);
  Label(w, "ExitQuestion", exit, "Leave the game?");
  Button(w, "ConfirmExitButton", exit, menu, MainmenuManager::kExitGame);
  open("StayButton", exit, main_menu::kMainPanel);
  SceneObject& back = w.CreateObject(main_menu::kHouseAdBackScreen, &exit);
  AddCrossPromoSlots(w, canvas, main, back, settings.crosspromo);

  for (SceneObject* panel : {&main, &garage, &rewardsPanel, &settingsPanel, &loading, &exit})
    menu.Panels.push_back(*panel);
}

}  // namespace police
