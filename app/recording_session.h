#pragma once
// Recording a play or a window session (police-game play|window --record FILE) and what a
// replay needs to set the same world up again.
//
// A recording holds what the game took from outside: the options the world was built from, the
// store and the image cache's files as each session found them, and per frame the inputs queued
// for it (touches, keys, button presses, slider moves), the player's axes (walk, pedals, wheel)
// as they stood when it began, its real step, the device clock and the web answers. The
// recorder takes all of these in one place per frame, the runner's frame observer, and after
// the frame the digest of the state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/recording_digest.h"
#include "content/catalogue.h"
#include "content/city_builder.h"
#include "engine/engine_systems.h"
#include "engine/recorded_services.h"
#include "engine/recording_format.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"
#include "platform/handle.h"

namespace police {

struct Options;

// How the world of a session is built: the same for the play or window and for its replay.
struct WorldSettings {
  std::string kind = "play";  // or "window"
  std::uint64_t layout_seed = 0;
  int city_blocks = kAuthoredCityBlocks;
  std::string feed_url;  // the menu's feed, as the game asks for it
  std::string consent = "not-required";
};
WorldSettings SettingsOf(const recording::Header& header);
// The header of a recording of a play or window session with these options.
recording::Header HeaderFor(const Options& options, const std::string& kind,
                            const std::string& feedUrl);
SceneList ScenesFor(const WorldSettings& settings);
// The SDK stand-ins' scripts: the consent answer, and for a play the program's ad network.
void ScriptSdks(const WorldSettings& settings, EngineSystems& systems);

// The build's content files a recording may name instead of holding them, and the URLs with the
// data and content folders written as {data} and {content}, so a recording replays elsewhere.
ContentFiles BuildContent(const std::string& dataDirectory);
std::uint64_t ContentDigest();
std::string PortableUrl(const std::string& url, const std::string& dataDirectory);
std::string LocalUrl(const std::string& url, const std::string& dataDirectory);

// The image cache's files in a data directory, and laying them out again (empty, with their
// times) in a replay's own directory.
std::vector<recording::CacheFile> CacheFiles(const std::string& dataDirectory);
bool LayOutCache(const std::string& dataDirectory, const std::vector<recording::CacheFile>& files,
                 std::string& error);

std::vector<std::pair<std::string, recording::StoreValue>> StoreValues(
    const SqlitePreferenceStore& store);

// A component as a path from a root object, and back; nullptr when the path names nothing.
recording::ComponentPath PathOf(const World& world, const Behaviour& component);
Behaviour* Resolve(const World& world, const recording::ComponentPath& path);

// Records one session. Made before its world (whose services it wraps); attached once the world
// and its systems exist, before the first scene opens.
class SessionRecorder : public Runner::FrameObserver {
 public:
  SessionRecorder(recording::Writer& writer, PreferenceStore& store,
                  std::vector<std::pair<std::string, recording::StoreValue>> storeValues,
                  const LocalClock& clock, const std::string& dataDirectory, int day);
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  PreferenceStore& Store() { return store_; }
  LocalClock& Clock() { return clock_; }
  void Attach(World& world, EngineSystems& systems, Runner& runner, int scene);
  // Writes the last frame and the session's end; to be called while the world still lives.
  void Finish();

  void BeforeFrame(double realStep) override;
  void AfterFrame() override;

 private:
  void WriteFrame();

  recording::Writer& writer_;
  DigestedStore store_;
  FrameClock clock_;
  std::string data_directory_;
  recording::SessionStart start_;
  World* world_ = nullptr;
  Runner* runner_ = nullptr;
  InputSystem* input_ = nullptr;
  std::unique_ptr<RecordedWebRequests> web_;
  bool started_ = false;
  bool finished_ = false;
  // The frame being recorded (inputs queued go to the next).
  std::optional<recording::Frame> frame_;
  std::vector<recording::InputEvent> queued_;
  recording::Axes axes_{};
  Handle<Behaviour> walker_, vehicle_;
  Ticks clock_reading_ = 0;
  double real_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace police
