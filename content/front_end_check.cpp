/*
 * Turns a built scene into a list of fault lines and changes nothing in the world it reads. The
 * two scene checks share a common pass over bindings, wiring, ads and controls, then add tests of
 * their own. Faults travel two ways, as returned vectors and through a checker writing to a local
 * list, and each scene check joins the two at the end. A fault does not stop the run; a helper
 * returns early only where its later tests need what was not found. The menu tests lean on panel
 * positions: first is main, second is garage, last is the back key's.
 */
#include "content/front_end_check.h"

#include <algorithm>
#include <utility>

#include "common/game_names.h"
#include "content/ads_manager_object.h"
#include "content/binding_check.h"
#include "content/content_checker.h"
#include "content/vehicle_catalogue.h"
#include "content/wiring_check.h"
#include "crosspromo/orvo_handler.h"
#include "crosspromo/orvo_manager.h"
#include "frontend/gdpr_script.h"
#include "frontend/load_scene_handler.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/policy_gdrp.h"
#include "frontend/vehicle_lock_hander.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/daily_reward_manager.h"

namespace police {

namespace {

using Checker = ContentChecker;

// Every button and slider calls something: a configured call (resolved by CheckBindings) or a
// listener. Templates are bound when they are copied.
void CheckControlsBound(const SceneObject& o, Checker& check) {
  // Returning before the recursion below leaves out everything under this object too, not just its
  // own components.
  if (o.Name() == "Templates") return;
  for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
    const Behaviour& b = o.ComponentAt(i);
    // A button is faulted only when it has neither kind of call, so one configured call or one
    // listener is enough. A slider is judged by its configured calls alone.
    if (auto* button = dynamic_cast<const PushButton*>(&b);
        button && button->Clicked().Empty() && button->ClickListenerCount() == 0)
      check.Fault("button \"" + o.Name() + "\" calls nothing");
    if (auto* slider = dynamic_cast<const SliderControl*>(&b); slider && slider->Changed().Empty())
      check.Fault("slider \"" + o.Name() + "\" calls nothing");
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) CheckControlsBound(o.ChildAt(i), check);
}

// The returned vector holds only the lines of the three shared checks. Faults from the control
// walk and the LoadSceneHandler test go through `check`, so the caller must append that list or
// lose them.
std::vector<std::string> CheckCommon(const World& world, Checker& check) {
  std::vector<std::string> faults = CheckBindings(world);
  // The loop keeps the returned temporary vector alive until it ends, so its strings can be moved
  // out.
  for (std::string& fault : CheckWiring(world)) faults.push_back(std::move(fault));
  for (std::string& fault : CheckAdsManager(world)) faults.push_back(std::move(fault));
  for (std::size_t i = 0; i < world.RootCount(); ++i) CheckControlsBound(world.RootAt(i), check);
  if (world.FindSingle<LoadSceneHandler>() == nullptr)
    check.Fault("the scene has no LoadSceneHandler");
  return faults;
}

void CheckMenu(const World& world, Checker& check) {
  auto* menu = world.FindSingle<MainmenuManager>();
  if (menu == nullptr) return check.Fault("the scene has no MainmenuManager");
  // Fewer than three panels is a wiring fault of the menu; the rest needs them.
  const int count = static_cast<int>(menu->Panels.size());
  // Past this point positions 0, 1 and last are three different panels, and reading the garage
  // panel at position 1 is within the vector.
  if (count < 3) return;
  for (int i = 0; i < count; ++i) {
    const Handle<SceneObject>& panel = menu->Panels[static_cast<std::size_t>(i)];
    const std::string where = "MainmenuManager.Panels[" + std::to_string(i) + "]";
    // An empty panel handle gets no line from this loop; both tests skip it.
    if (panel && panel->Component<PanelGroup>() == nullptr)
      check.Fault(where + " has no PanelGroup");
    // Panel 0 must be active and the others inactive. For example, an active panel 2 compares true
    // with false and is reported as starting shown.
    if (panel && panel->IsActive() != (i == 0))
      check.Fault(where + (i == 0 ? " does not start shown" : " starts shown"));
  }
  if (menu->LoadingScreenIndex < 0 || menu->LoadingScreenIndex >= count)
    check.Fault("MainmenuManager.LoadingScreenIndex " + std::to_string(menu->LoadingScreenIndex) +
                " is not a panel");
  // With four panels last is 3, so a LoadingScreenIndex of 3 is faulted here. An index out of
  // range cannot equal last and so gets only the line above.
  const int last = count - 1;
  if (last == MainmenuManager::kGaragePanel || last == menu->LoadingScreenIndex)
    check.Fault("the back key's panel (the last) is the garage or the loading panel");
  // The garage panel starts hidden: look among inactive objects too.
  const auto garages = world.FindAll<VehicleLockHander>();
  const VehicleLockHander* garage = garages.empty() ? nullptr : garages.front();
  const SceneObject* garagePanel = menu->Panels[MainmenuManager::kGaragePanel].Get();
  // The component must sit on the panel object itself, since object addresses are compared; a
  // child of the panel does not pass. The comparison is skipped when the panel handle is empty.
  if (garage == nullptr) {
    check.Fault("the scene has no VehicleLockHander");
  } else if (garagePanel && &garage->Object() != garagePanel) {
    check.Fault("the VehicleLockHander is not on the garage panel (Panels[1])");
  }
}

void CheckGarage(const World& world, Checker& check) {
  const auto all = world.FindAll<VehicleLockHander>();
  // No line is added here because CheckMenu, which runs first, reports a missing garage once the
  // menu has enough panels.
  if (all.empty()) return;
  const VehicleLockHander& garage = *all.front();
  const auto catalogue = VehicleCatalogue();
  if (static_cast<int>(garage.AllVehicles.size()) != kGarageVehicleCount)
    check.Fault("the garage has " + std::to_string(garage.AllVehicles.size()) + " vehicles, not " +
                std::to_string(kGarageVehicleCount));
  if (catalogue.size() != VehicleOffers().size())
    check.Fault("the vehicle catalogue has " + std::to_string(catalogue.size()) + " vehicles but " +
                std::to_string(VehicleOffers().size()) + " garage offers");
  for (std::size_t i = 0; i < garage.AllVehicles.size(); ++i) {
    const VehicleLockHander::Vehicle& v = garage.AllVehicles[i];
    const std::string where = "garage vehicle " + std::to_string(i);
    // Vehicles are paired with the catalogue by position, so two swapped vehicles give two faults.
    // The size test keeps a garage longer than the catalogue from reading past its end.
    if (i < catalogue.size() && v.VehicleObject && v.VehicleObject->Name() != catalogue[i].name)
      check.Fault(where + " is \"" + v.VehicleObject->Name() + "\", the gameplay scene's is \"" +
                  std::string(catalogue[i].name) + "\"");
    if (v.VehiclePrice < 0) check.Fault(where + " has a negative price");
    if (v.UnlockOnAds && v.WatchTotalAds < 1) check.Fault(where + " unlocks on no videos");
    // Only a vehicle that starts locked needs a way to be unlocked; one that starts unlocked may
    // have neither price nor videos.
    if (v.LockStatus && !VehicleLockHander::CanBeBought(v) && !VehicleLockHander::TakesVideos(v))
      check.Fault(where + " starts locked with neither a price nor videos; nothing unlocks it");
  }
  if (!garage.AllVehicles.empty() && garage.AllVehicles.front().LockStatus)
    check.Fault("garage vehicle 0 starts locked; a new player would have no vehicle");
}

void CheckDailyRewards(const World& world, Checker& check) {
  auto* rewards = world.FindSingle<Daily_Reward_Manager>();
  if (rewards == nullptr) return check.Fault("the scene has no Daily_Reward_Manager");
  if (rewards->TotalReward.empty()) check.Fault("Daily_Reward_Manager.TotalReward has no day");
  if (rewards->Object().Component<SoundSource>() == nullptr)
    check.Fault("Daily_Reward_Manager has no SoundSource beside it");
  const SceneObject* chest = rewards->DailyRewardPrefab.Get();
  if (chest == nullptr) return;
  if (chest->Component<PushButton>() == nullptr) check.Fault("the chest template has no button");
  // The image child is at index 6, so six children fail this test and seven pass. It returns
  // because the tests below read children at fixed positions.
  if (chest->ChildCount() <= Daily_Reward_Manager::kImageChild)
    return check.Fault("the chest template has " + std::to_string(chest->ChildCount()) +
                       " children, not 7");
  for (std::size_t child : {Daily_Reward_Manager::kCaptionChild, Daily_Reward_Manager::kAmountChild,
                            Daily_Reward_Manager::kStatusChild})
    if (chest->ChildAt(child).Component<TextLabel>() == nullptr)
      check.Fault("the chest template's child " + std::to_string(child) + " is not a label");
  if (chest->ChildAt(Daily_Reward_Manager::kImageChild).Component<Image>() == nullptr)
    check.Fault("the chest template's child 6 is not an image");
}

// The climb starts at the object itself, so an object counts as within itself. A null ancestor
// gives false, because the loop ends before comparing null; a slot whose panel is missing is
// therefore faulted.
bool Within(const SceneObject& o, const SceneObject* ancestor) {
  for (const SceneObject* p = &o; p != nullptr; p = p->Parent())
    if (p == ancestor) return true;
  return false;
}

// The house ads: one manager, and slot views that show an image, each banner of a feed once,
// the main banners on the main panel and the back screen's on the panel the back key opens.
void CheckHouseAds(const World& world, Checker& check) {
  const auto managers = world.FindAll<Orvo_Manager>();
  // Exactly one manager is needed before going on, as the back screen's banner limit is read from
  // it.
  if (managers.size() != 1)
    return check.Fault("the scene has " + std::to_string(managers.size()) +
                       " Orvo_Managers, not 1");
  const Orvo_Manager& manager = *managers.front();
  const auto* menu = world.FindSingle<MainmenuManager>();
  const SceneObject* mainPanel =
      menu && !menu->Panels.empty() ? menu->Panels.front().Get() : nullptr;
  const SceneObject* backPanel =
      menu && !menu->Panels.empty() ? menu->Panels.back().Get() : nullptr;
  // Keyed by feed and banner number together, so banner 1 may appear once in each feed.
  std::vector<std::pair<bool, int>> seen;
  for (const Orvo_Handler* slot : world.FindAll<Orvo_Handler>()) {
    const std::string where = "house-ad slot \"" + slot->Object().Name() + "\"";
    const bool back = slot->backscreen_ad;
    if (slot->Object().Component<TextureImage>() == nullptr)
      check.Fault(where + " has no TextureImage");
    // Only the back screen has an upper limit here. With a limit of 3, back banner 4 is faulted
    // while main banner 4 passes.
    if (slot->bannerID < 1 || (back && slot->bannerID > manager.Backscreen_AdLimit))
      check.Fault(where + " shows banner " + std::to_string(slot->bannerID) + " of " +
                  (back ? "the back screen's " + std::to_string(manager.Backscreen_AdLimit)
                        : std::string("the main feed (from 1)")));
    const std::pair<bool, int> banner{back, slot->bannerID};
    if (std::find(seen.begin(), seen.end(), banner) != seen.end())
      check.Fault(where + " repeats banner " + std::to_string(slot->bannerID) + " of its feed");
    seen.push_back(banner);
    if (!Within(slot->Object(), back ? backPanel : mainPanel))
      check.Fault(where + (back ? " is not on the back key's panel (the last)"
                                : " is not on the main panel (Panels[0])"));
  }
  // Each slot is recorded even when faulted, so an empty list means that no slot was found.
  if (seen.empty()) check.Fault("the scene has no house-ad slots");
}

}  // namespace

// `found` is declared before the checker, which keeps a reference to it and writes there until the
// lists are joined.
std::vector<std::string> CheckStartupScene(const World& world) {
  std::vector<std::string> found;
  Checker check(found);
  std::vector<std::string> faults = CheckCommon(world, check);
  auto* policy = world.FindSingle<PolicyGDRP>();
  if (policy == nullptr) {
    check.Fault("the scene has no PolicyGDRP");
  } else {
    if (policy->GDPR_Popup && policy->GDPR_Popup->IsActive())
      check.Fault("the privacy popup starts shown");
  }
  if (world.FindSingle<GDPRScript>() == nullptr) check.Fault("the scene has no GDPRScript");
  // The scene is looked up by the index PolicyGDRP itself declares, and both a missing entry and a
  // different name give the same fault.
  const SceneEntry* next = world.Scenes().At(PolicyGDRP::kNextSceneIndex);
  if (next == nullptr || next->name != kMainMenuScene)
    check.Fault("build index 1 is not \"02_MainMenu\"");
  faults.insert(faults.end(), found.begin(), found.end());
  return faults;
}

// The order of these calls is the order of the lines in the result, after those returned by the
// common pass.
std::vector<std::string> CheckMainMenuScene(const World& world) {
  std::vector<std::string> found;
  Checker check(found);
  std::vector<std::string> faults = CheckCommon(world, check);
  CheckMenu(world, check);
  CheckGarage(world, check);
  CheckDailyRewards(world, check);
  CheckHouseAds(world, check);
  faults.insert(faults.end(), found.begin(), found.end());
  return faults;
}

}  // namespace police
