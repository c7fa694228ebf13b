/*
 * Sets up off-screen drawing, builds a world on in-memory services and steps it until a callback
 * run after each frame takes the picture. The frames are driven by the autopilot, if asked for,
 * and then by a plain loop. The pixels are copied out before the world is torn down, and the PNG
 * is written from that copy.
 */
#include "app/shot_command.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/exit_status.h"
#include "app/menu_screens.h"
#include "app/play.h"
#include "content/scene_list.h"
#include "desktop/font.h"
#include "desktop/png_file.h"
#include "desktop/view_frame.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "render/offscreen_context.h"

namespace police {

namespace {

constexpr std::uint64_t kDefaultFrames = 30;

void Quiet(const std::string&) {}

// As the window's autopilot: through the front end when the scene is not the game, then the
// missions; no new step once the picture is taken.
void AutopilotPlays(World& world, Runner& runner, InputSystem& input,
                    const std::vector<int>& missions, const bool& taken) {
  // The caller's frame callback sets taken while these calls run frames, so it is tested again
  // between steps. Returning early is harmless: the caller steps any frames still needed.
  if (world.ActiveSceneName() != kGameplayScene) {
    MenuScreens menu(world, runner, input, Quiet);
    if (!menu.ReachMenu() || taken) return;
    menu.ClaimChest();
    if (taken) return;
    menu.BuyDearestAndPlay();
    if (!menu.ReachGame() || taken) return;
  } else {
    runner.RunFrames(2);
  }
  Autopilot pilot(world, runner, input, Quiet);
  if (!pilot.Board()) return;
  for (int mission : missions) {
    // Tested between missions only, so a mission under way when the picture is taken runs until
    // Play returns.
    if (taken) break;
    pilot.Play(mission);
  }
}

}  // namespace

int RunShotCommand(const Options& options) {
  std::vector<int> missions;
  std::string error;
  if (options.autopilot && !SelectMissions(options.missions, missions, error)) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kUsage;
  }
  const ViewMode mode = options.view == "map" ? ViewMode::Map : ViewMode::ThreeD;
  // A frame count of 0 means 30.
  const std::uint64_t frames = options.frames > 0 ? options.frames : kDefaultFrames;
  // Each step needs the one before, so a failure leaves the later pointers null and its reason in
  // error. The context is declared first and so destroyed last, after what draws with it.
  std::unique_ptr<render::OffscreenContext> context = render::OffscreenContext::Create(error);
  std::unique_ptr<Font> font = context ? Font::Open(Font::kDefaultPath, 16, error) : nullptr;
  std::unique_ptr<ViewFrame> frame = font ? ViewFrame::Create(*font, error) : nullptr;
  std::unique_ptr<render::Framebuffer> target =
      frame ? std::make_unique<render::Framebuffer>(options.width, options.height) : nullptr;
  // The framebuffer's constructor is not given error, so its failure gets a message here.
  if (target && !target->Complete()) error = "cannot draw off screen: no framebuffer of that size";
  if (!target || !target->Complete()) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kNoWindow;
  }
  frame->Debug(options.debug);

  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random(options.seed);
  Application app(options.data_dir);
  MainMenuSettings menuScene;
  menuScene.crosspromo.feed_url = EmbeddedFeedUrl();
  std::vector<std::uint8_t> pixels;
  {
    World world({log, prefs, clock, random, app}, BuildSceneList({}, menuScene));
    EngineSystems systems(world);
    Runner runner(world);
    world.OpenScene(world.Scenes().IndexOf(options.scene));
    bool taken = false;
    auto take = [&] {
      target->Bind();
      frame->Draw(world, options.width, options.height, mode);
      pixels = render::ReadPixels(options.width, options.height);
      taken = true;
    };
    runner.AfterEachFrame([&] {
      // The test on taken keeps it to one picture, since the autopilot may go on running frames.
      if (!taken && runner.Frames() >= frames) take();
    });
    if (options.autopilot) AutopilotPlays(world, runner, systems.input, missions, taken);
    while (!taken) runner.Step();
    // The callback refers to taken and take, which are destroyed before the runner, so it is
    // removed first.
    runner.AfterEachFrame({});
  }
  // The surface borrows the pixels without copying them, so the vector must outlive it. A row is
  // four bytes a pixel: 2560 for a width of 640.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), options.width, options.height, 32, options.width * 4, SDL_PIXELFORMAT_RGBA32);
  const bool written = surface && WritePng(surface, options.out, error);
  if (surface) SDL_FreeSurface(surface);
  if (!written) {
    // Without a surface WritePng never ran, so the reason comes from SDL instead of error.
    std::fprintf(stderr, "police-game: %s\n", surface ? error.c_str() : SDL_GetError());
    return exit_status::kReportNotWritten;
  }
  std::printf(
      "Picture of %s after %llu frames written to %s (%d x %d pixels, %s view, %d draw calls)\n",
      options.scene.c_str(), static_cast<unsigned long long>(frames), options.out.c_str(),
      options.width, options.height, options.view.c_str(), frame->DrawCalls());
  return exit_status::kDone;
}

}  // namespace police
