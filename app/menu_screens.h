#pragma once
// The front-end screens as a player sees them: the privacy popup of the start-up scene, the
// main menu, the daily reward calendar and the garage. Each step reads only what is on screen
// (labels, which buttons show) and acts only by pressing the controls shown; it waits for a
// panel's fade to finish before it presses anything on it, as a thumb would, and sits through
// any ad that covers the screen.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_screens.h"
#include "app/player_controls.h"

namespace police {

class MenuScreens {
 public:
  using Say = std::function<void(const std::string&)>;
  MenuScreens(World& world, Runner& runner, InputSystem& input, Say say);

  // From the start of the app to the main menu: answers the privacy popup with accept when it
  // shows. Returns whether the popup was shown; nullopt when the menu never came.
  std::optional<bool> ReachMenu();
  // Opens the calendar and claims the current chest when it reads "CLAIM"; the cash it paid
  // (0 when none was ready).
  int ClaimChest();
  // A rewarded video watched in the garage towards unlocking a vehicle.
  struct GarageVideo {
    int vehicle = -1;  // garage index, -1 for none
    int watched = 0;   // the count shown after the video
    int needed = 0;
    bool unlocked = false;
  };
  struct Purchase {
    int vehicle = -1;  // garage index bought, -1 for none
    int price = 0;
    GarageVideo video;
  };
  // Opens the garage and buys the dearest locked vehicle the cash pays for, else keeps the
  // vehicle it has; watches one video towards the locked vehicle nearest to its unlock that the
  // cash does not pay for, and browses back to its own; then starts the game from the garage.
  Purchase BuyDearestAndPlay();
  // The main panel's free cash: watches its video; the cash it paid (0 when none came).
  int WatchFreeCash();
  // Waits for the gameplay scene to come up behind the loader.
  bool ReachGame();
  // From a running game back to the main menu, through the pause panel.
  bool BackToMenu();

 private:
  SceneObject* Shown(std::string_view name) const;
  std::string Text(std::string_view name) const;
  int Cash() const;
  // The panel is on screen, fully faded in and taking input.
  bool WaitForPanel(std::string_view name, double seconds = 5);
  bool Press(std::string_view name) { return controls_.Press(name); }
  bool Press(PushButton& button);
  int GarageIndex() const;
  void BrowseTo(int index);
  struct Seen;
  GarageVideo WatchTowardsUnlock(const std::vector<Seen>& garage, int cash);

  World& world_;
  Runner& runner_;
  InputSystem& input_;
  PlayerControls controls_;
  AdScreens ads_;
  Say say_;
};

}  // namespace police
