/*
 * Plays the front end by looking up scene objects by name, reading their labels and pressing their
 * buttons, then judging each outcome from what the screen shows next. Lookups go through Shown, so
 * a hidden object counts as absent, and Text, Cash and GarageIndex build on that. The steps hand
 * over to one another by panel: ReachMenu ends on the main panel, where the chest, free cash,
 * garage and back screen steps start; the garage step presses play, ReachGame waits for the scene,
 * and BackToMenu returns.
 */
#include "app/menu_screens.h"

#include <cstdlib>
#include <vector>

#include "content/scene_list.h"
#include "content/startup_scene.h"
#include "platform/ui.h"

namespace police {

namespace {
// Browsing only ever presses "next", so the scan and BrowseTo both count on the garage coming
// round again after this many vehicles.
constexpr int kGarageSize = 7;

// Strips leading spaces only; a text of nothing but spaces becomes empty, since npos erases it
// all.
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// Depth-first, the object itself before its children, so the first match in child order wins. An
// inactive object ends the search of its whole branch.
SceneObject* FindShown(const SceneObject& o, std::string_view name) {
  if (!o.IsActiveInHierarchy()) return nullptr;
  if (o.Name() == name) return const_cast<SceneObject*>(&o);
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    if (SceneObject* found = FindShown(o.ChildAt(i), name)) return found;
  return nullptr;
}
}  // namespace

MenuScreens::MenuScreens(World& world, Runner& runner, InputSystem& input, Say say)
    : world_(world),
      runner_(runner),
      input_(input),
      controls_(world, runner, input),
      ads_(world, runner),
      say_(std::move(say)) {}

// What the garage showed of one vehicle.
struct MenuScreens::Seen {
  std::string name;
  bool unlocked = true;  // one never seen is never bought
  bool buyable = false;  // a locked one with a buy button
  int price = 0;
  int watched = 0;  // videos watched / needed, for a locked one with a watch-video button
  int needed = 0;
};

// Runs one frame after the press and returns what the callback has reported by then; without a
// report the press counts as not clicked.
bool MenuScreens::Press(PushButton& button) {
  bool clicked = false;
  input_.PressButton(button, [&clicked](bool ok) { clicked = ok; });
  runner_.Step();
  return clicked;
}

SceneObject* MenuScreens::Shown(std::string_view name) const {
  for (std::size_t i = 0; i < world_.RootCount(); ++i)
    if (SceneObject* found = FindShown(world_.RootAt(i), name)) return found;
  return nullptr;
}

// Empty when the object is not on screen or carries no label, which the numeric readers below turn
// into 0.
std::string MenuScreens::Text(std::string_view name) const {
  SceneObject* o = Shown(name);
  TextLabel* label = o ? o->Component<TextLabel>() : nullptr;
  return label ? label->Text() : std::string();
}

int MenuScreens::Cash() const { return std::atoi(Text("CashLabel").c_str()); }

// Looks the panel up afresh at each check, so it need not exist yet when the wait starts.
bool MenuScreens::WaitForPanel(std::string_view name, double seconds) {
  return runner_.RunUntil(
      [&] {
        SceneObject* panel = Shown(name);
        PanelGroup* group = panel ? panel->Component<PanelGroup>() : nullptr;
        return group && group->Opacity() >= 1.0f && group->BlocksInput();
      },
      seconds);
}

std::optional<bool> MenuScreens::ReachMenu() {
  // Either screen may come first, so the wait ends on whichever shows. If neither does, the longer
  // wait for the main panel below decides the result.
  runner_.RunUntil([&] { return Shown(startup_scene::kPopup) || Shown("MainPanel"); }, 5);
  const bool popup = Shown(startup_scene::kPopup) != nullptr;
  if (popup) {
    say_("Start-up: the privacy popup asks first; accepting it.");
    Press(startup_scene::kAcceptButton);
  } else {
    say_("Start-up: the main menu loads behind the loading panel.");
  }
  if (!WaitForPanel("MainPanel", 10)) return std::nullopt;
  say_("Main menu: cash " + Text("CashLabel") +
       "; daily chest: " + Trimmed(Text("DailyRewardTimer")));
  return popup;
}

int MenuScreens::ClaimChest() {
  Press("DailyRewardButton");
  if (!WaitForPanel("DailyRewardsPanel")) return 0;
  runner_.RunFrames(1);  // the chests' labels follow the clock from the next frame
  // The current chest is the one that is neither collected nor coming soon.
  int paid = 0;
  SceneObject* container = Shown("ChestContainer");
  for (std::size_t i = 0; container && i < container->ChildCount(); ++i) {
    SceneObject& chest = container->ChildAt(i);
    // Children 3 and 5 are read below as the day and the status, so anything with fewer than six
    // children is passed over.
    if (chest.ChildCount() < 6) continue;
    const std::string status = chest.ChildAt(5).Component<TextLabel>()->Text();
    const std::string day = chest.ChildAt(3).Component<TextLabel>()->Text();
    if (status == "COLLECTED" || status == "COMING SOON") continue;
    if (status != "CLAIM") {
      say_("Daily rewards: the chest of " + day + " opens in " + Trimmed(status));
      break;
    }
    // The payment is the change in the cash label: 500 before and 750 after gives 250.
    const int before = Cash();
    Press(*chest.Component<PushButton>());
    paid = Cash() - before;
    say_("Daily rewards: claimed the chest of " + day + ", paid " + std::to_string(paid) +
         ", cash " + std::to_string(Cash()));
    break;
  }
  Press("CloseRewardsButton");
  WaitForPanel("MainPanel");
  return paid;
}

// The label counts from 1: a text starting with "3" gives index 2, and a missing label gives -1,
// which the scan's range check drops.
int MenuScreens::GarageIndex() const { return std::atoi(Text("CarCountText").c_str()) - 1; }

// Gives up after one lap, so an index that never shows cannot loop forever. From 5 to 1 it passes
// 6 and 0, three presses.
void MenuScreens::BrowseTo(int index) {
  for (int tries = 0; tries < kGarageSize && GarageIndex() != index; ++tries)
    Press("NextVehicleButton");
}

MenuScreens::Purchase MenuScreens::BuyDearestAndPlay() {
  Purchase bought;
  Press("GarageButton");
  if (!WaitForPanel("GaragePanel")) return bought;
  std::vector<Seen> garage(kGarageSize);
  const int start = GarageIndex();
  // Entries are filed under the index on show, not the loop count, because the garage may open on
  // any vehicle.
  for (int n = 0; n < kGarageSize; ++n) {
    const int i = GarageIndex();
    if (i >= 0 && i < kGarageSize) {
      Seen& v = garage[static_cast<std::size_t>(i)];
      v.name = Text("CarNameText");
      v.unlocked = Shown("GaragePlayButton") != nullptr;
      v.buyable = !v.unlocked && Shown("BuyButton") != nullptr;
      v.price = v.buyable ? std::atoi(Text("VehiclePriceText").c_str()) : 0;
      // "1/3": videos watched towards it, of those needed.
      const std::string count = Text("TotalAdsToWatch");
      if (const std::size_t slash = count.find('/');
          !v.unlocked && Shown("WatchAdToUnlockButton") && slash != std::string::npos) {
        v.watched = std::atoi(count.c_str());
        v.needed = std::atoi(count.c_str() + slash + 1);
      }
    }
    Press("NextVehicleButton");
  }
  const int cash = Cash();
  for (int i = 0; i < kGarageSize; ++i) {
    const Seen& v = garage[static_cast<std::size_t>(i)];
    // With 1000 cash and prices 400, 900 and 1500 this picks 900. On equal prices the lower index
    // stays.
    if (v.buyable && v.price <= cash && (bought.vehicle < 0 || v.price > bought.price))
      bought = {i, v.price, {}};
  }
  if (bought.vehicle >= 0) {
    BrowseTo(bought.vehicle);
    const int before = Cash();
    Press("BuyButton");
    // Replaces the listed price with the cash that actually went.
    bought.price = before - Cash();
    if (Shown("GaragePlayButton") == nullptr) {
      say_("Garage: buying the " + garage[static_cast<std::size_t>(bought.vehicle)].name +
           " failed");
      // Clearing the purchase makes the choice below fall back to the vehicle shown on opening.
      bought = {};
    } else {
      say_("Garage: bought the " + garage[static_cast<std::size_t>(bought.vehicle)].name + " for " +
           std::to_string(bought.price) + ", cash " + std::to_string(Cash()));
    }
  }
  // Its own: the one bought, else the one shown on opening, or the first if that one was locked.
  const int own =
      bought.vehicle >= 0 ? bought.vehicle
      : start >= 0 && start < kGarageSize && garage[static_cast<std::size_t>(start)].unlocked
          ? start
          : 0;
  if (bought.vehicle < 0)
    say_("Garage: nothing new within " + std::to_string(cash) + " cash; keeping the " +
         garage[static_cast<std::size_t>(own)].name);
  // Cash is read again because a purchase lowers it, and that decides which vehicles are still out
  // of reach.
  bought.video = WatchTowardsUnlock(garage, Cash());
  // Browsing stores the vehicle on show, so it goes back to its own before playing.
  BrowseTo(own);
  Press("GaragePlayButton");
  return bought;
}

MenuScreens::GarageVideo MenuScreens::WatchTowardsUnlock(const std::vector<Seen>& garage,
                                                         int cash) {
  GarageVideo video;
  int left = 0;
  for (int i = 0; i < kGarageSize; ++i) {
    const Seen& v = garage[static_cast<std::size_t>(i)];
    // A count already at or past its goal never unlocks.
    if (v.unlocked || v.needed <= 0 || v.watched >= v.needed || (v.buyable && v.price <= cash))
      continue;
    // Fewest videos left wins: 4/5 leaves one and beats 1/3, which leaves two. A tie keeps the
    // lower index.
    if (video.vehicle < 0 || v.needed - v.watched < left) {
      video.vehicle = i;
      left = v.needed - v.watched;
    }
  }
  if (video.vehicle < 0) return video;
  const Seen& target = garage[static_cast<std::size_t>(video.vehicle)];
  BrowseTo(video.vehicle);
  const std::string before = Text("TotalAdsToWatch");
  if (!Press("WatchAdToUnlockButton") || !ads_.WatchVideo()) {
    say_("Garage: no video came to unlock the " + target.name);
    // Returns a fresh result, since the local one already names the target vehicle.
    return {};
  }
  // The count moves with the reward, on the frame after the video; the last video unlocks it.
  runner_.RunUntil([&] { return Shown("GaragePlayButton") || Text("TotalAdsToWatch") != before; },
                   1.5);
  video.unlocked = Shown("GaragePlayButton") != nullptr;
  video.needed = target.needed;
  // On an unlock the goal itself is reported rather than the label, which is read only while the
  // vehicle stays locked.
  video.watched = video.unlocked ? target.needed : std::atoi(Text("TotalAdsToWatch").c_str());
  say_("Garage: watched a video towards the " + target.name + ": " + std::to_string(video.watched) +
       "/" + std::to_string(video.needed) + (video.unlocked ? ", unlocked" : ""));
  return video;
}

// Any ad on screen is sat through first, because the main panel must take input before the press.
int MenuScreens::WatchFreeCash() {
  ads_.SitThrough();
  if (!WaitForPanel("MainPanel")) return 0;
  const int before = Cash();
  if (!Press("FreeCashButton") || !ads_.WatchVideo()) {
    say_("Main menu: no video came for the free cash");
    return 0;
  }
  // The reward may reach the label some frames after the video; if it never changes, the result is
  // 0.
  runner_.RunUntil([&] { return Cash() != before; }, 1);
  const int paid = Cash() - before;
  say_("Main menu: watched a video for free cash, paid " + std::to_string(paid) + ", cash " +
       std::to_string(Cash()));
  return paid;
}

bool MenuScreens::ReachGame() {
  // The two extra frames run only once the scene is active; the comma expression then yields true.
  return runner_.RunUntil([&] { return world_.ActiveSceneName() == kGameplayScene; }, 10) &&
         (runner_.RunFrames(2), true);
}

bool MenuScreens::OpenBackScreen() {
  input_.PressKey(Key::Back);
  return WaitForPanel("ExitPanel");
}

bool MenuScreens::CloseBackScreen() {
  Press("StayButton");
  return WaitForPanel("MainPanel");
}

// The presses' own results are dropped; only the main panel's arrival counts as success.
bool MenuScreens::BackToMenu() {
  Press("PauseButton");
  Press("MainMenuButton");
  return WaitForPanel("MainPanel", 10);
}

}  // namespace police
