/*
 * Rebuilds the world of each recorded session in turn and steps it through the recorded frames,
 * checking the state after each step. Inputs, axes, clock and web answers are put in place before
 * StepFrame; the digests and the web requests are compared after it. The random generator, the
 * application and the log are shared by the sessions, while the store, clock, world and systems
 * are built anew for each. The first problem ends the replay, and ReplayResult carries it to the
 * caller.
 */
#include "app/recording_replay.h"

#include <cinttypes>
#include <cstdlib>

#include "ads/ads_manager_script.h"
#include "app/recording_digest.h"
#include "app/recording_session.h"
#include "engine/engine_systems.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"

namespace police {

namespace {

using recording::InputEvent;

// Queues a recorded input as the player did; what cannot be queued the same way is said.
std::string Queue(World& world, InputSystem& input, const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::TouchDown: {
      // Later events name the finger by its recorded id. If the input system gives this touch
      // another id, those moves and releases would miss it, so the mismatch is reported at once.
      const int id = input.TouchDown({e.x, e.y});
      return id == e.finger ? std::string() : "a finger came down as touch " + std::to_string(id);
    }
    case K::TouchMoveTo:
      input.TouchMoveTo(e.finger, {e.x, e.y});
      return {};
    case K::TouchMoveBy:
      input.TouchMoveBy(e.finger, {e.x, e.y});
      return {};
    case K::TouchUp:
      input.TouchUp(e.finger);
      return {};
    case K::TouchCancel:
      input.TouchCancel(e.finger);
      return {};
    case K::Key:
      // The key comes from the file as a plain byte, so its range is checked before it is cast to
      // Key.
      if (e.key > static_cast<std::uint8_t>(Key::Return)) return "an unknown key was pressed";
      input.PressKey(static_cast<Key>(e.key));
      return {};
    case K::Button:
      // The cast gives null both when the path leads nowhere and when it leads to a component of
      // another type, so one message covers both cases.
      if (auto* button = dynamic_cast<PushButton*>(Resolve(world, e.target))) {
        input.PressButton(button);
        return {};
      }
      return "the button pressed is not there";
    case K::Slider:
      if (auto* slider = dynamic_cast<SliderControl*>(Resolve(world, e.target))) {
        input.MoveSlider(slider, e.x);
        return {};
      }
      return "the slider moved is not there";
  }
  return {};
}

// A frame keeps only the low byte of each category's digest: 0x1234 now matches a recorded 0x34.
// Where a frame has a checkpoint, the full combined digest is compared as well, but only if the
// bytes agree, since differing bytes already name the category.
std::string Differences(const StateDigests& now, const recording::Frame& f) {
  std::string what;
  for (std::size_t c = 0; c < recording::kCategories; ++c)
    if (static_cast<std::uint8_t>(now[c]) != f.digests[c])
      what += (what.empty() ? "" : ", ") +
              std::string(recording::CategoryName(static_cast<recording::Category>(c)));
  if (what.empty() && f.checkpoint && *f.checkpoint != Combined(now)) what = "the state digest";
  return what;
}

}  // namespace

std::string ReplayResult::Line() const {
  if (identical)
    return (stopped ? "stopped; identical through frame " : "identical through frame ") +
           std::to_string(frames);
  return "frame " + std::to_string(differing_frame) + " (day " + std::to_string(day) + ", frame " +
         std::to_string(session_frame) + " of its session) differs: " + what;
}

ReplayResult Replay(const recording::Recording& rec, const std::string& workDirectory,
                    const ReplayHooks& hooks) {
  ReplayResult result;
  const WorldSettings settings = SettingsOf(rec.header);
  // Made once, outside the session loop, so a later session carries on the random sequence where
  // the one before it stopped.
  Random random(std::strtoull(rec.header.Setting("seed", "1").c_str(), nullptr, 10));
  Application app(workDirectory);
  RecordingLog log;
  // Takes its frame number from result.frames, which therefore has to be counted up before the
  // frame is judged. A failure before a session's first frame is reported as session frame 0.
  auto differ = [&](std::uint32_t day, std::uint64_t frame, std::string what) {
    result.identical = false;
    result.differing_frame = result.frames;
    result.day = day;
    result.session_frame = frame;
    result.what = std::move(what);
  };
  for (const recording::Session& session : rec.sessions) {
    const recording::SessionStart& start = session.start;
    AdsManagerScript::ResetProcessState();
    MemoryPreferenceStore saved;
    for (const auto& [key, value] : start.store) {
      if (const int* i = std::get_if<int>(&value)) saved.SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) saved.SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) saved.SetString(key, *s);
    }
    DigestedStore store(saved, start.store);
    FrameClock clock(nullptr);
    // Set before the world is built, so that anything reading the time while it is being set up
    // gets the recorded reading.
    clock.Set(start.clock);
    std::string error;
    if (!LayOutCache(workDirectory, start.cache, error)) {
      differ(start.day, 0, "the image cache could not be laid out: " + error);
      return result;
    }
    World world({log, store, clock, random, app}, ScenesFor(settings));
    clock.Bind(world.Time());
    EngineSystems systems(world);
    ScriptSdks(settings, systems);
    RecordedWebRequests web(world, BuildContent(workDirectory));
    web.TakePlaceOf(systems.web, {&systems.bridge});
    // Answers that arrived before the first frame must be in place before OpenScene, which may
    // already ask for them.
    web.AddAnswers(start.answers_before);
    if (!world.Scenes().At(static_cast<int>(start.scene))) {
      differ(start.day, 0, "the recording starts in a scene this build does not have");
      return result;
    }
    world.OpenScene(static_cast<int>(start.scene));
    std::uint64_t n = 0;
    for (const recording::Frame& f : session.frames) {
      ++n;
      ++result.frames;
      std::string what;
      // Queue runs for each input even after one has failed; the test after it only decides
      // whether its message is kept, so the first problem is the one reported.
      for (const InputEvent& e : f.inputs)
        if (std::string problem = Queue(world, systems.input, e); what.empty())
          what = std::move(problem);
      ApplyAxes(world, f.axes_changed, f.axes);
      clock.Set(f.clock);
      web.AddAnswers(f.answers);
      world.StepFrame(f.step);
      // An input problem comes first, then a state difference, then a web difference, as the
      // earlier one may well cause the later.
      if (what.empty()) what = Differences(DigestState(world, store), f);
      if (what.empty()) what = web.Difference();
      // The hook runs before the verdict, so a window also shows the frame that differs.
      const bool goOn = !hooks.after_frame || hooks.after_frame(world);
      if (!what.empty() || !goOn) {
        result.game_seconds += world.Time().Now();
        if (hooks.at_end) hooks.at_end(world);
        // A real difference outranks a stop asked for in the same frame; only a frame that matched
        // ends as stopped.
        if (what.empty()) {
          result.stopped = true;
          return result;
        }
        differ(start.day, n, std::move(what));
        return result;
      }
    }
    result.game_seconds += world.Time().Now();
    // The world is destroyed at the end of this pass, so the hook has to run here, and only for
    // the last session. An early return above calls it itself.
    if (hooks.at_end && &session == &rec.sessions.back()) hooks.at_end(world);
  }
  return result;
}

}  // namespace police
