#include "app/menu_screens.h"

#include <cstdlib>
#include <vector>

#include "content/scene_list.h"
#include "content/startup_scene.h"
#include "platform/ui.h"

namespace police {

namespace {
constexpr int kGarageSize = 7;

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

SceneObject* FindShown(const SceneObject& o, std::string_view name) {
  if (!o.IsActiveInHierarchy()) return nullptr;
  if (o.Name() == name) return const_cast<SceneObject*>(&o);
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    if (SceneObject* found = FindShown(o.ChildAt(i), name)) return found;
  return nullptr;
}
}  // namespace

MenuScreens::MenuScreens(World& world, Runner& runner, InputSystem& input, Say say)
    : world_(world), runner_(runner), input_(input), controls_(world, runner, input), say_(std::move(say)) {}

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

std::string MenuScreens::Text(std::string_view name) const {
  SceneObject* o = Shown(name);
  TextLabel* label = o ? o->Component<TextLabel>() : nullptr;
  return label ? label->Text() : std::string();
}

int MenuScreens::Cash() const { return std::atoi(Text("CashLabel").c_str()); }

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
  runner_.RunUntil([&] { return Shown(startup_scene::kPopup) || Shown("MainPanel"); }, 5);
  const bool popup = Shown(startup_scene::kPopup) != nullptr;
  if (popup) {
    say_("Start-up: the privacy popup asks first; accepting it.");
    Press(startup_scene::kAcceptButton);
  } else {
    say_("Start-up: the main menu loads behind the loading panel.");
  }
  if (!WaitForPanel("MainPanel", 10)) return std::nullopt;
  say_("Main menu: cash " + Text("CashLabel") + "; daily chest: " + Trimmed(Text("DailyRewardTimer")));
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
    if (chest.ChildCount() < 6) continue;
    const std::string status = chest.ChildAt(5).Component<TextLabel>()->Text();
    const std::string day = chest.ChildAt(3).Component<TextLabel>()->Text();
    if (status == "COLLECTED" || status == "COMING SOON") continue;
    if (status != "CLAIM") {
      say_("Daily rewards: the chest of " + day + " opens in " + Trimmed(status));
      break;
    }
    const int before = Cash();
    Press(*chest.Component<PushButton>());
    paid = Cash() - before;
    say_("Daily rewards: claimed the chest of " + day + ", paid " + std::to_string(paid) + ", cash " +
         std::to_string(Cash()));
    break;
  }
  Press("CloseRewardsButton");
  WaitForPanel("MainPanel");
  return paid;
}

int MenuScreens::GarageIndex() const { return std::atoi(Text("CarCountText").c_str()) - 1; }

void MenuScreens::BrowseTo(int index) {
  for (int tries = 0; tries < kGarageSize && GarageIndex() != index; ++tries) Press("NextVehicleButton");
}

MenuScreens::Purchase MenuScreens::BuyDearestAndPlay() {
  Purchase bought;
  Press("GarageButton");
  if (!WaitForPanel("GaragePanel")) return bought;
  struct Seen {
    std::string name;
    bool unlocked = true;  // one never seen is never bought
    int price = 0;
  };
  std::vector<Seen> garage(kGarageSize);
  const int start = GarageIndex();
  for (int n = 0; n < kGarageSize; ++n) {
    const int i = GarageIndex();
    if (i >= 0 && i < kGarageSize)
      garage[static_cast<std::size_t>(i)] = {Text("CarNameText"), Shown("GaragePlayButton") != nullptr,
                                             std::atoi(Text("VehiclePriceText").c_str())};
    Press("NextVehicleButton");
  }
  const int cash = Cash();
  for (int i = 0; i < kGarageSize; ++i) {
    const Seen& v = garage[static_cast<std::size_t>(i)];
    if (!v.unlocked && v.price <= cash && (bought.vehicle < 0 || v.price > bought.price))
      bought = {i, v.price};
  }
  if (bought.vehicle >= 0) {
    BrowseTo(bought.vehicle);
    const int before = Cash();
    Press("BuyButton");
    bought.price = before - Cash();
    if (Shown("GaragePlayButton") == nullptr) {
      say_("Garage: buying the " + garage[static_cast<std::size_t>(bought.vehicle)].name + " failed");
      bought = {};
    } else {
      say_("Garage: bought the " + garage[static_cast<std::size_t>(bought.vehicle)].name + " for " +
           std::to_string(bought.price) + ", cash " + std::to_string(Cash()));
    }
  }
  if (bought.vehicle < 0) {
    // Keeps its vehicle: the one shown on opening, or the first if that one was locked.
    const int keep = start >= 0 && start < kGarageSize && garage[static_cast<std::size_t>(start)].unlocked ? start : 0;
    BrowseTo(keep);
    say_("Garage: nothing new within " + std::to_string(cash) + " cash; keeping the " +
         garage[static_cast<std::size_t>(keep)].name);
  }
  Press("GaragePlayButton");
  return bought;
}

bool MenuScreens::ReachGame() {
  return runner_.RunUntil([&] { return world_.ActiveSceneName() == kGameplayScene; }, 10) &&
         (runner_.RunFrames(2), true);
}

bool MenuScreens::BackToMenu() {
  Press("PauseButton");
  Press("MainMenuButton");
  return WaitForPanel("MainPanel", 10);
}

}  // namespace police
