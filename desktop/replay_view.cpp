/*
 * Runs a replay through RunReplayCommand and attaches the display to it with hooks. One hook polls
 * and draws a window after a frame, the other writes a picture of the world at the end; with
 * neither option set, the replay runs without any display.
 */
#include "desktop/replay_view.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/exit_status.h"
#include "app/replay_command.h"
#include "desktop/frame_painter.h"
#include "desktop/game_window.h"
#include "desktop/png_file.h"

namespace police {

namespace {

// Paints the world in memory at the window's size, so it needs a font but no display. On failure
// it returns false with the reason in error.
bool WritePicture(const World& world, const std::string& path, std::string& error) {
  const int w = GameWindow::kWidth, h = GameWindow::kHeight;
  std::unique_ptr<Font> font = Font::Open(Font::kDefaultPath, 16, error);
  if (!font) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool ok = false;
  if (renderer == nullptr) {
    error = std::string("cannot draw the picture: ") + SDL_GetError();
  } else {
    FramePainter painter(*font);
    painter.Paint(renderer, world, w, h);
    // Carries out drawing that SDL still holds in its queue, before the pixels are read.
    SDL_RenderFlush(renderer);
    ok = WritePng(surface, path, error);
  }
  // The renderer goes before the surface it draws into; either may be missing after a failure.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

int RunReplayView(const Options& options) {
  ReplayHooks hooks;
  std::unique_ptr<GameWindow> window;
  std::string error;
  if (options.replay_window) {
    window = GameWindow::Open("police-game replay", error);
    if (!window) {
      std::fprintf(stderr, "police-game: %s\n", error.c_str());
      return exit_status::kNoWindow;
    }
    // At the recorded pace: one frame each sixtieth of a second of the machine's clock.
    auto due = std::chrono::steady_clock::now();
    hooks.after_frame = [&window, &due](const World& world) {
      // Without a player, key presses do not reach the replayed game.
      if (!window->Poll(nullptr)) return false;
      window->Draw(world);
      due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(world.Time().RealFrameTime()));
      std::this_thread::sleep_until(due);
      return true;
    };
  }
  // Starts as true, so a run that asks for no picture does not count as a failed one.
  bool pictureWritten = true;
  if (!options.out.empty())
    hooks.at_end = [&](const World& world) {
      pictureWritten = WritePicture(world, options.out, error);
      if (!pictureWritten) std::fprintf(stderr, "police-game: %s\n", error.c_str());
    };
  const int status = RunReplayCommand(options, hooks);
  // A failure of the replay itself keeps its own status; the picture's failure is reported only
  // when the replay was done.
  if (status == exit_status::kDone && !pictureWritten) return exit_status::kReportNotWritten;
  return status;
}

}  // namespace police
