/*
 * Runs the startup and main menu scenes through their content checks, first as built and then with
 * one deliberate defect at a time. Each defect is a small function that edits the open world,
 * paired with the exact message the menu check must give for it. A last test compares the garage's
 * vehicles, position by position, with the vehicle catalogue and the offers. The tests share a
 * fixture that builds the full scene list, and each opens the scene it needs before looking
 * anything up in the world.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "content/front_end_check.h"
#include "content/scene_list.h"
#include "content/vehicle_catalogue.h"
#include "crosspromo/orvo_handler.h"
#include "crosspromo/orvo_manager.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "platform/ui.h"
#include "profile/daily_reward_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// Among the inactive panels too.
Orvo_Handler& Slot(World& w, std::string_view name) {
  for (Orvo_Handler* slot : w.FindAll<Orvo_Handler>())
    if (slot->Object().Name() == name) return *slot;
  // Throwing lets the function return a reference, so a renamed slot ends the test with its name
  // instead of a null dereference inside a spoiler.
  throw std::runtime_error("no slot " + std::string(name));
}

struct FrontEndScenes : ::testing::Test {
  // Declared before the engine systems because they are constructed from its world; members are
  // destroyed in reverse, so the world also outlives them.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
};

TEST_F(FrontEndScenes, TheBuiltScenesAreConsistent) {
  // The tests open scenes by the literal numbers 0 and 1, so these positions are settled first.
  ASSERT_EQ(tw.world.Scenes().IndexOf(kStartupScene), 0);
  ASSERT_EQ(tw.world.Scenes().IndexOf(kMainMenuScene), 1);
  ASSERT_TRUE(tw.world.OpenScene(0));
  auto faults = CheckStartupScene(tw.world);
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
  ASSERT_TRUE(tw.world.OpenScene(1));
  faults = CheckMainMenuScene(tw.world);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each fault a scene author could make is named by the check.
TEST_F(FrontEndScenes, TheMenuCheckNamesEachFault) {
  struct Case {
    const char* fault;
    // A plain function pointer, so the lambdas capture nothing and reach everything through the
    // world they are given.
    void (*spoil)(World&);
  } cases[] = {
      {"MainmenuManager.LoadingScreenIndex 9 is not a panel",
       [](World& w) { w.FindSingle<MainmenuManager>()->LoadingScreenIndex = 9; }},
      {"the back key's panel (the last) is the garage or the loading panel",
       [](World& w) {
         auto& panels = w.FindSingle<MainmenuManager>()->Panels;
         // Cutting the list to the loading index plus one leaves the loading panel last, which is
         // the place the back key's panel takes.
         panels.resize(
             static_cast<std::size_t>(w.FindSingle<MainmenuManager>()->LoadingScreenIndex) + 1);
       }},
      {"the garage has 6 vehicles, not 7",
       [](World& w) { w.FindAll<VehicleLockHander>().front()->AllVehicles.pop_back(); }},
      {"garage vehicle 0 starts locked; a new player would have no vehicle",
       [](World& w) { w.FindAll<VehicleLockHander>().front()->AllVehicles[0].LockStatus = true; }},
      {"garage vehicle 2 is \"PoliceMotorbike\", the gameplay scene's is \"PoliceSuv\"",
       [](World& w) {
         auto& v = w.FindAll<VehicleLockHander>().front()->AllVehicles;
         std::swap(v[2], v[3]);
       }},
      {"garage vehicle 6 starts locked with neither a price nor videos; nothing unlocks it",
       [](World& w) { w.FindAll<VehicleLockHander>().front()->AllVehicles[6].VehiclePrice = 0; }},
      {"\"Canvas/GaragePanel\" VehicleLockHander.VideoOffer is not set",
       [](World& w) { w.FindAll<VehicleLockHander>().front()->VideoOffer.Reset(); }},
      {"Daily_Reward_Manager.TotalReward has no day",
       [](World& w) { w.FindSingle<Daily_Reward_Manager>()->TotalReward.clear(); }},
      {"button \"PlayButton\" calls nothing",
       [](World& w) { w.FindObject("PlayButton")->Component<PushButton>()->Clicked().Clear(); }},
      {"slider \"SFXSlider\" calls nothing",
       [](World& w) { w.FindSingle<MainmenuManager>()->SFXSlider->Changed().Clear(); }},
      {"button \"GarageButton\": \"MainmenuManager\" has no operation \"OpenGarage\"",
       [](World& w) {
         // The button's existing calls go first, leaving the unknown operation as its only call.
         auto& calls = w.FindObject("GarageButton")->Component<PushButton>()->Clicked();
         calls.Clear();
         calls.Add(*w.FindSingle<MainmenuManager>(), "OpenGarage");
       }},
      {"the scene has 0 Orvo_Managers, not 1",
       [](World& w) { w.Destroy(*w.FindSingle<Orvo_Manager>()); }},
      {"house-ad slot \"OrvoSlot_Back_3\" shows banner 4 of the back screen's 3",
       [](World& w) { Slot(w, "OrvoSlot_Back_3").bannerID = 4; }},
      {"house-ad slot \"OrvoSlot_Main_2\" repeats banner 1 of its feed",
       [](World& w) { Slot(w, "OrvoSlot_Main_2").bannerID = 1; }},
      {"house-ad slot \"OrvoSlot_Main_1\" is not on the main panel (Panels[0])",
       [](World& w) {
         Slot(w, "OrvoSlot_Main_1").Object().SetParent(w.FindObject("GaragePanel"));
       }},
      {"house-ad slot \"OrvoSlot_Main_3\" has no TextureImage",
       [](World& w) { w.Destroy(*Slot(w, "OrvoSlot_Main_3").Object().Component<TextureImage>()); }},
  };
  for (const Case& c : cases) {
    // Reopened for every case, so that one case's damage is not carried into the next.
    ASSERT_TRUE(tw.world.OpenScene(1));
    c.spoil(tw.world);
    const auto faults = CheckMainMenuScene(tw.world);
    // The whole message must match, numbers included, but other faults may stand beside it, since
    // one edit can break several rules. On a mismatch only the first fault found is printed.
    EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
        << c.fault << "\nfound: " << (faults.empty() ? "nothing" : faults.front());
  }
}

TEST_F(FrontEndScenes, TheGarageOffersTheGameplaySceneVehiclesInItsOrder) {
  ASSERT_TRUE(tw.world.OpenScene(1));
  const auto& garage = tw.world.FindAll<VehicleLockHander>().front()->AllVehicles;
  const auto catalogue = VehicleCatalogue();
  const auto offers = VehicleOffers();
  // Must hold before the loop, which uses garage positions to index the catalogue.
  ASSERT_EQ(garage.size(), catalogue.size());
  for (std::size_t i = 0; i < garage.size(); ++i) {
    EXPECT_EQ(garage[i].VehicleObject->Name(), catalogue[i].name);
    EXPECT_EQ(garage[i].VehiclePrice, offers[i].price);
    EXPECT_EQ(garage[i].LockStatus, offers[i].starts_locked);
  }
}

}  // namespace
}  // namespace police
