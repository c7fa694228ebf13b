/*
 * Runs the desktop window: opens it with its OpenGL context, font and frame renderer, turns SDL
 * events into zoom, view mode and player input, and draws the world. Open either completes every
 * step or returns null with a reason after undoing what it had started. Draw keeps the layout it
 * has just drawn, and Poll matches later clicks and number keys against it, so input refers to
 * what was last drawn.
 */
#include "desktop/game_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "desktop/png_file.h"

namespace police {

namespace {

// SDL's drivers that draw where nobody sees: a window there runs for ever, unseen and unclosable.
bool ShowsNothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// An unset variable and an empty one both give "", so callers need only one test.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : "";
}

// Why nothing would show: a driver asked for by name, or a display that no server answers.
std::string NoDisplay(const std::string& driver) {
  // An exact match means this driver was asked for, so the message points at that variable.
  // Otherwise it lists the displays that were named, as in "DISPLAY=:0,
  // WAYLAND_DISPLAY=wayland-0".
  if (Environment("SDL_VIDEODRIVER") == driver)
    return "cannot open a window: no display (SDL_VIDEODRIVER=" + driver +
           " picks a video driver that shows nothing)";
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const std::string value = Environment(name); !value.empty())
      named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
  return "cannot open a window: no display (no server answers to " + named +
         "; the video driver left, \"" + driver + "\", shows nothing)";
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const std::string& title, std::string& error,
                                             ViewMode mode, bool debug) {
  // Without a desktop, SDL would fall back to drivers whose window nobody sees or can close.
  const bool desktop = !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
  // A driver asked for by name gets past this test even without a desktop; it is judged by its
  // name once SDL has started.
  if (!desktop && Environment("SDL_VIDEODRIVER").empty()) {
    error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // A display named but not running, or a driver asked for that shows nothing, ends up here.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver == nullptr || ShowsNothing(driver)) {
    error = NoDisplay(driver ? driver : "none");
    SDL_Quit();
    return nullptr;
  }
  // SDL applies these attributes when it creates the window and context, so they must be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // From here each step runs only if the one before it succeeded. The first failure makes the
  // later pointers null and its reason is not overwritten, so one test of `frame` covers them all.
  std::unique_ptr<Font> font = Font::Open(Font::kDefaultPath, 16, error);
  SDL_Window* window =
      font ? SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                              kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL)
           : nullptr;
  if (font && window == nullptr) error = std::string("cannot open a window: ") + SDL_GetError();
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (window && context == nullptr)
    error = std::string("cannot draw in the window (OpenGL 3.3): ") + SDL_GetError();
  std::unique_ptr<ViewFrame> frame = context ? ViewFrame::Create(*font, error) : nullptr;
  // Undoes whatever was created, in reverse order: the context before its window, and the font
  // before TTF_Quit, because a face must not be closed after the library has shut down.
  if (frame == nullptr) {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    font.reset();
    TTF_Quit();
    SDL_Quit();
    return nullptr;
  }
  frame->Debug(debug);
  SDL_GL_SetSwapInterval(0);  // the runner paces the frames
  return std::unique_ptr<GameWindow>(
      new GameWindow(window, context, std::move(font), std::move(frame), mode));
}

// Takes over the window and the context as well as the font and the frame; the destructor releases
// all four.
GameWindow::GameWindow(SDL_Window* window, SDL_GLContext context, std::unique_ptr<Font> font,
                       std::unique_ptr<ViewFrame> frame, ViewMode mode)
    : window_(window),
      context_(context),
      font_(std::move(font)),
      frame_(std::move(frame)),
      mode_(mode) {}

GameWindow::~GameWindow() {
  // The order matters: the frame was made with the font and the context, so it goes while both
  // still exist, and the font closes before TTF_Quit.
  layout_.reset();
  frame_.reset();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  font_.reset();
  // All of SDL: its video start-up also opened the desktop bus, which only this closes.
  TTF_Quit();
  SDL_Quit();
}

// A click the layout does not take becomes a touch in the game's input. Its number stays in
// finger_ so that later motion and the release act on the same touch.
void GameWindow::Click(KeyboardPlayer& player, SDL_FPoint at) {
  if (layout_ && player.Click(*layout_, at)) return;
  finger_ = player.Input().TouchDown({at.x, at.y});
}

bool GameWindow::Poll(KeyboardPlayer* player) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    // A close request only sets the result; the events queued behind it are still handled.
    if (e.type == SDL_QUIT) open = false;
    // Key repeats are skipped, so holding a key zooms one step or switches the view once.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
      const SDL_Keycode key = e.key.keysym.sym;
      // Each step is a factor of 1.25, kept between 0.5 and 32 pixels per metre: 6 goes to 7.5,
      // while 30 stops at 32 instead of 37.5.
      if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS)
        frame_->Painter().Zoom(std::min(frame_->Painter().Zoom() * 1.25f, 32.0f));
      if (key == SDLK_m) mode_ = mode_ == ViewMode::Map ? ViewMode::ThreeD : ViewMode::Map;
      if (key == SDLK_MINUS || key == SDLK_KP_MINUS)
        frame_->Painter().Zoom(std::max(frame_->Painter().Zoom() / 1.25f, 0.5f));
      // Zoom and view mode work without a player; the keys below need one to act on.
      if (player == nullptr) continue;
      if (key == SDLK_ESCAPE) player->Press(Key::Back);
      if (key == SDLK_g) player->Press(Key::G);
      if (key == SDLK_SPACE) player->Press(Key::Space);
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) player->Press(Key::Return);
      if (key == SDLK_e) player->GetInOrOut();
      // The digit keycodes are consecutive, so SDLK_3 - SDLK_0 is 3. Before the first Draw there
      // is no layout, and the digits do nothing.
      if (key >= SDLK_1 && key <= SDLK_9 && layout_)
        if (const ScreenItem* item = layout_->ForKey(static_cast<int>(key - SDLK_0)))
          player->Press(item->button);
    }
    if (player == nullptr) continue;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
      Click(*player, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
    // Motion counts only while a touch is held; finger_ goes back to -1 on release.
    if (e.type == SDL_MOUSEMOTION && finger_ >= 0)
      player->Input().TouchMoveTo(finger_,
                                  {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && finger_ >= 0) {
      player->Input().TouchUp(finger_);
      finger_ = -1;
    }
  }
  // Movement is read as a state after the queue is drained, because handling the events is what
  // updates that state. Scancodes name key positions, so W, A, S and D keep their places on other
  // keyboard layouts.
  if (player) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    HeldKeys held;
    held.up = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W];
    held.down = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S];
    held.left = k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A];
    held.right = k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D];
    held.run = k[SDL_SCANCODE_LSHIFT] || k[SDL_SCANCODE_RSHIFT];
    player->Hold(held);
  }
  return open;
}

void GameWindow::Draw(const World& world, bool present) {
  int w = kWidth, h = kHeight;
  // Asked for on every frame, since the window can be resized.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  layout_.reset();
  layout_.emplace(frame_->Draw(world, w, h, mode_));
  // A swap leaves the back buffer's contents undefined, so a caller that wants to read the frame
  // back can leave it out.
  if (present) SDL_GL_SwapWindow(window_);
}

bool GameWindow::Screenshot(const std::string& path, std::string& error) {
  int w = kWidth, h = kHeight;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  std::vector<std::uint8_t> pixels = render::ReadPixels(w, h);
  // The surface borrows `pixels` instead of copying them, so the vector must outlive it, and
  // freeing the surface leaves the vector alone. A row takes 4 bytes per pixel: 800 pixels make a
  // pitch of 3200.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    return false;
  }
  const bool ok = WritePng(surface, path, error);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace police
