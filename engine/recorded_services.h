#pragma once
// The services through which a recorded play takes what comes from outside the game, and a
// replay gives it back: the device clock (read once per frame), the preference store (with a
// digest of all its values) and the web requests (each answer at the frame it came).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/recording_format.h"
#include "platform/clock.h"
#include "platform/game_time.h"
#include "platform/preference_store.h"
#include "platform/web_request.h"
#include "platform/world.h"

namespace police {

// Recording: the first reading in a frame is taken from the real clock and holds for the rest
// of that frame (and until the next begins), so a replay can give back one value per frame.
// Replaying: reads what the recording says for the frame.
class FrameClock : public LocalClock {
 public:
  // `inner` is the clock read while recording; nullptr for a replay.
  explicit FrameClock(const LocalClock* inner) : inner_(inner) {}
  void Bind(const GameTime& time) { time_ = &time; }

  Ticks Now() const override;
  // Recording: this frame's reading, or `predicted` when the game did not read the clock.
  Ticks Reading(Ticks predicted);
  // Replaying: the reading of the frame about to run.
  void Set(Ticks value);

 private:
  std::uint64_t Frame() const { return time_ ? time_->FrameCount() : 0; }

  const LocalClock* inner_;
  const GameTime* time_ = nullptr;
  mutable Ticks value_ = 0;
  mutable std::uint64_t frame_ = 0;
  mutable bool read_ = false;
};

// Forwards every read and write to the store underneath and keeps a copy of all values, whose
// digest is worked out again only after a write.
class DigestedStore : public PreferenceStore {
 public:
  DigestedStore(PreferenceStore& inner,
                const std::vector<std::pair<std::string, recording::StoreValue>>& values);

  int GetInt(std::string_view key, int d = 0) const override { return inner_.GetInt(key, d); }
  float GetFloat(std::string_view key, float d = 0.0f) const override {
    return inner_.GetFloat(key, d);
  }
  std::string GetString(std::string_view key, std::string_view d = {}) const override {
    return inner_.GetString(key, d);
  }
  void SetInt(std::string_view key, int v) override;
  void SetFloat(std::string_view key, float v) override;
  void SetString(std::string_view key, std::string_view v) override;
  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  void DeleteKey(std::string_view key) override;
  void Save() override { inner_.Save(); }
  void CommitFrame() override { inner_.CommitFrame(); }

  std::uint64_t Digest() const;

 private:
  PreferenceStore& inner_;
  std::map<std::string, recording::StoreValue, std::less<>> values_;
  mutable std::optional<std::uint64_t> digest_;
};

// A body that is one of the build's own files: its path relative to the content folder and
// its digest. Recording asks `find`, replaying asks `load`.
struct ContentFiles {
  std::function<bool(const std::string& body, std::string& path, std::uint64_t& digest)> find;
  std::function<std::optional<std::string>(const std::string& path, std::uint64_t digest)> load;
  // A URL as the recording keeps it (the same on every machine).
  std::function<std::string(const std::string& url)> portable_url;
};

// The web requests the game finds. Recording: each request goes to the engine's web requests
// underneath, and its answer is kept when it finishes. Replaying: each request is answered from
// the recording at the frame the recording says. Either takes the place of the engine's web
// requests in the world's systems, in the same turn of the frame.
class RecordedWebRequests final : public EngineSystem, public WebRequests {
 public:
  RecordedWebRequests(World& world, EngineSystem& innerSystem, WebRequests& inner,
                      ContentFiles content);
  RecordedWebRequests(World& world, ContentFiles content);
  ~RecordedWebRequests() override { world_.RemoveSystem(*this); }
  RecordedWebRequests(const RecordedWebRequests&) = delete;
  RecordedWebRequests& operator=(const RecordedWebRequests&) = delete;

  // Puts this system where `replaced` was; `later` are the systems that came after it.
  void TakePlaceOf(EngineSystem& replaced, const std::vector<EngineSystem*>& later);

  std::shared_ptr<const WebRequest> Get(const std::string& url,
                                        const WebRequestLimits& limits) override;
  void DeliverInput() override;

  // Recording: the answers that came since the last call.
  std::vector<recording::WebAnswer> TakeAnswers();
  // Replaying: answers of the frame about to run (and of requests finished inside their call).
  void AddAnswers(const std::vector<recording::WebAnswer>& answers);
  // Replaying: how the game's requests first differed from the recording's; empty while alike.
  const std::string& Difference() const { return difference_; }

 private:
  struct Replayed;
  recording::WebAnswer Answer(std::uint32_t request, bool atOnce, const std::string& url,
                              const WebRequest& done) const;
  void Finish(Replayed& request, const recording::WebAnswer& answer);
  void Differ(std::string what);

  World& world_;
  EngineSystem* inner_system_ = nullptr;
  WebRequests* inner_ = nullptr;
  ContentFiles content_;
  std::uint32_t next_ = 0;
  // Recording: requests in flight and answers not yet taken.
  struct Pending {
    std::uint32_t request;
    std::string url;
    std::shared_ptr<const WebRequest> web;
  };
  std::vector<Pending> pending_;
  std::vector<recording::WebAnswer> answers_;
  // Replaying: answers by request, and the requests waiting for theirs.
  std::map<std::uint32_t, recording::WebAnswer> at_once_;
  std::vector<recording::WebAnswer> due_;
  std::map<std::uint32_t, std::shared_ptr<Replayed>> waiting_;
  std::string difference_;
};

}  // namespace police
