#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context and the text face, drawing
// frames of a world (the 3D view or the map, see view_frame.h) and turning the keyboard and mouse
// into a player's input. Keys: arrows or WASD walk or drive (Shift runs), E gets in or out, digits
// press the numbered buttons, Escape is the back key, G, Space and Return reach the game as
// themselves, + and - zoom. A click presses the button or moves the slider under it; elsewhere it
// is a finger on the screen.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "desktop/font.h"
#include "desktop/keyboard_player.h"
#include "desktop/view_frame.h"

namespace police {

class GameWindow {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 640;

  // nullptr with a reason when there is no display or no font.
  static std::unique_ptr<GameWindow> Open(const std::string& title, std::string& error,
                                          ViewMode mode = ViewMode::ThreeD, bool debug = false);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles the events since the last call. With a player, they become its input; without
  // (the autopilot plays), only closing and zooming count. False once the window is closed.
  bool Poll(KeyboardPlayer* player);
  // Draws a frame of the world; `present` false leaves it unshown, to be read back.
  void Draw(const World& world, bool present = true);
  // Writes the last frame drawn (not yet presented) as a PNG.
  bool Screenshot(const std::string& path, std::string& error);

 private:
  GameWindow(SDL_Window* window, SDL_GLContext context, std::unique_ptr<Font> font,
             std::unique_ptr<ViewFrame> frame, ViewMode mode);
  void Click(KeyboardPlayer& player, SDL_FPoint at);

  SDL_Window* window_;
  SDL_GLContext context_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<ViewFrame> frame_;
  ViewMode mode_;
  std::optional<ScreenLayout> layout_;  // of the last frame drawn
  int finger_ = -1;                     // the mouse held down as a finger
};

}  // namespace police
