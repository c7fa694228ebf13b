#pragma once
// The house ads of the main menu as a player sees them: the main panel's three banners and,
// behind the back key, the back screen's three. A banner counts as shown when its slot shows a
// picture; its store URL is what a tap on it opens.
#include <string>
#include <vector>

namespace police {

class InputSystem;
class MenuScreens;
class Runner;
class World;

struct HouseAdSeen {
  int day = 0;
  bool backscreen = false;
  int banner = 0;     // 1-based, left to right
  std::string adurl;  // what a tap opened; empty: nothing
  bool textured = false;
};

class HouseAdScreens {
 public:
  // How long a player looks at a screen for its banners to come up.
  static constexpr double kLookSeconds = 3.0;

  HouseAdScreens(World& world, Runner& runner, InputSystem& input, MenuScreens& menu)
      : world_(world), runner_(runner), input_(input), menu_(menu) {}

  // From the main panel: the main banners, then the back screen's; back on the main panel.
  std::vector<HouseAdSeen> Look(int day);
  // The banners of the screen on show (the main panel or the back screen), each tapped once.
  void LookAt(bool backscreen, int day, std::vector<HouseAdSeen>& seen);

 private:
  bool ShowsPicture(bool backscreen, int banner) const;
  // Taps a banner; a picture that opens nothing is tapped again a moment later (the menu may
  // be swapping its banners).
  std::string Tap(bool backscreen, int banner, bool picture);

  World& world_;
  Runner& runner_;
  InputSystem& input_;
  MenuScreens& menu_;
};

}  // namespace police
