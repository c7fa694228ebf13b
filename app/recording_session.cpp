/*
 * Writes a session of the game as a recording and supplies the pieces a replay needs to rebuild
 * it: header settings, scenes, shipped content, cache files, store values and component paths.
 * SessionRecorder must be attached before its frames run. BeforeFrame then opens a frame with the
 * queued inputs and axes, AfterFrame adds its digests, and the next BeforeFrame or Finish writes
 * it out. Many helpers come in pairs that undo one another, such as PathOf and Resolve,
 * PortableUrl and LocalUrl, or HeaderFor and SettingsOf, so a change to one side needs the same
 * change to the other.
 */
#include "app/recording_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/options.h"
#include "app/sdk_scripts.h"
#include "content/gameplay_scene.h"
#include "content/main_menu_scene.h"
#include "content/scene_list.h"
#include "crosspromo/orvo_manager.h"
#include "engine/content_files.h"
#include "platform/files.h"

namespace police {

namespace {

using recording::InputEvent;

// Digest and size together recognise a file by its bytes; the path is what a recording stores.
struct ContentFile {
  std::string path;  // relative to the content folder
  std::uint64_t digest;
  std::size_t size;
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint64_t DigestOf(std::string_view bytes) {
  StateHash hash;
  hash.Add(bytes);
  return hash.Value();
}

// The shipped cross-promotion files (the embedded feed and its banners), read once.
const std::vector<ContentFile>& ContentIndex() {
  // Built on the first call and kept until the process ends, so files changed on disk later are
  // not noticed here.
  static const std::vector<ContentFile> index = [] {
    std::vector<ContentFile> out;
    const std::string root = ContentDirectory();
    std::error_code ec;
    if (root.empty()) return out;
    // The error code overload keeps a missing folder from throwing: the loop ends at once and the
    // index stays empty.
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/crosspromo", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      if (std::optional<std::string> bytes = ReadFile(it->path().string()))
        out.push_back({std::filesystem::relative(it->path(), root, ec).generic_string(),
                       DigestOf(*bytes), bytes->size()});
    }
    // Directory order is unspecified, so the paths are sorted; ContentDigest hashes them in this
    // order and has to come out the same on another machine.
    std::sort(out.begin(), out.end(),
              [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return out;
  }();
  return index;
}

std::string Replace(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || text.compare(0, from.size(), from) != 0) return text;
  return to + text.substr(from.size());
}

// The file's kinds are numbered for good, whatever order the engine's queue gives its own.
InputEvent::Kind FileKind(InputSystem::Queued kind) {
  using Q = InputSystem::Queued;
  using K = InputEvent::Kind;
  switch (kind) {
    case Q::TouchDown:
      return K::TouchDown;
    case Q::TouchMoveTo:
      return K::TouchMoveTo;
    case Q::TouchMoveBy:
      return K::TouchMoveBy;
    case Q::TouchUp:
      return K::TouchUp;
    case Q::TouchCancel:
      return K::TouchCancel;
    case Q::Key:
      return K::Key;
    case Q::Button:
      return K::Button;
    case Q::Slider:
      return K::Slider;
  }
  return K::Key;
}

InputEvent ToEvent(const World& world, const InputSystem::QueuedInput& q) {
  using Q = InputSystem::Queued;
  InputEvent e;
  e.kind = FileKind(q.kind);
  // The event's finger is not meant to carry a negative id, so input without a finger is stored as
  // 0.
  e.finger = q.finger < 0 ? 0 : q.finger;
  e.x = q.point.x;
  e.y = q.point.y;
  e.key = static_cast<std::uint8_t>(q.key);
  // The target is followed without a test, so widget events whose target is gone have to be
  // dropped before this call, as the observer in Attach does.
  if (q.kind == Q::Button || q.kind == Q::Slider) e.target = PathOf(world, *q.target);
  return e;
}

}  // namespace

// Settings are stored as text under the names SettingsOf looks up. Kinds other than "play" get
// layout seed 0 and consent "not-required" whatever the options say, and a "window" recording is
// marked with the system clock.
recording::Header HeaderFor(const Options& options, const std::string& kind,
                            const std::string& feedUrl) {
  recording::Header h;
  h.build_version = POLICE_GAME_VERSION;
  h.kind = kind;
  h.settings = {{"seed", std::to_string(options.seed)},
                {"layout_seed", std::to_string(kind == "play" ? options.layout_seed : 0)},
                {"city_blocks", std::to_string(options.city_blocks)},
                {"catalogue", std::to_string(CatalogueInUse().digest)},
                {"consent", kind == "play" ? options.consent : "not-required"},
                {"feed_url", PortableUrl(feedUrl, options.data_dir)},
                {"missions", options.missions},
                {"days", std::to_string(options.days)},
                {"clock", options.system_clock || kind == "window" ? "system" : "fixed"}};
  h.content_digest = ContentDigest();
  return h;
}

WorldSettings SettingsOf(const recording::Header& header) {
  WorldSettings s;
  s.kind = header.kind;
  s.layout_seed = std::strtoull(header.Setting("layout_seed", "0").c_str(), nullptr, 10);
  // Recordings made before the city had a size were made in the authored one.
  const long blocks = std::strtol(header.Setting("city_blocks", "0").c_str(), nullptr, 10);
  // A size outside the limits is ignored and leaves the default of WorldSettings in place.
  if (blocks >= kMinCityBlocks && blocks <= kMaxCityBlocks)
    s.city_blocks = static_cast<int>(blocks);
  // No data directory is given, so only a {content} placeholder becomes a local address; a {data}
  // one stays as it is.
  s.feed_url = LocalUrl(header.Setting("feed_url"), {});
  s.consent = header.Setting("consent", "not-required");
  return s;
}

SceneList ScenesFor(const WorldSettings& settings) {
  GameplaySceneSettings scene;
  scene.placement_seed = settings.layout_seed;
  scene.city_blocks = settings.city_blocks;
  MainMenuSettings menu;
  menu.crosspromo.feed_url = settings.feed_url;
  return BuildSceneList(scene, menu);
}

void ScriptSdks(const WorldSettings& settings, EngineSystems& systems) {
  ScriptConsent(settings.consent, systems.consent.Script());
  // Consent is scripted for each kind of recording, the ad network only for "play".
  if (settings.kind == "play") ScriptAdNetwork(systems.ads);
}

// Lets a recording refer to shipped files instead of storing their bytes: `find` turns a body into
// a path and digest, and `load` turns these back into the bytes.
ContentFiles BuildContent(const std::string& dataDirectory) {
  ContentFiles c;
  c.find = [](const std::string& body, std::string& path, std::uint64_t& digest) {
    const std::uint64_t d = DigestOf(body);
    // If two shipped files have the same bytes, the first in path order is named, which gives the
    // same body on replay.
    for (const ContentFile& f : ContentIndex())
      if (f.digest == d && f.size == body.size()) {
        path = f.path;
        digest = d;
        return true;
      }
    return false;
  };
  // Only a file of the index is ever read: a recording names no other path.
  c.load = [](const std::string& path, std::uint64_t digest) -> std::optional<std::string> {
    for (const ContentFile& f : ContentIndex())
      if (f.path == path && f.digest == digest) {
        // The digest is checked again on the bytes just read, because the index may be older than
        // the file. A mismatch ends in nullopt, not in altered content.
        std::optional<std::string> bytes = ReadFile(ContentDirectory() + "/" + f.path);
        if (bytes && DigestOf(*bytes) == digest) return bytes;
      }
    return std::nullopt;
  };
  // The directory is captured by value, as the function is used after this call has returned.
  c.portable_url = [dataDirectory](const std::string& url) {
    return PortableUrl(url, dataDirectory);
  };
  return c;
}

std::uint64_t ContentDigest() {
  StateHash hash;
  for (const ContentFile& f : ContentIndex()) {
    hash.Add(std::string_view(f.path));
    hash.Add(f.digest);
  }
  return hash.Value();
}

// Makes an address independent of where the game is installed. The data directory is tried first,
// so it wins if one folder lies inside the other.
std::string PortableUrl(const std::string& url, const std::string& dataDirectory) {
  std::string out = url;
  if (!dataDirectory.empty()) out = Replace(out, files::FileUrl(dataDirectory), "file://{data}");
  if (const std::string content = ContentDirectory(); !content.empty())
    out = Replace(out, files::FileUrl(content), "file://{content}");
  return out;
}

std::string LocalUrl(const std::string& url, const std::string& dataDirectory) {
  std::string out = Replace(url, "file://{content}", files::FileUrl(ContentDirectory()));
  if (!dataDirectory.empty()) out = Replace(out, "file://{data}", files::FileUrl(dataDirectory));
  return out;
}

// Only names and write times are kept, not contents; a file whose time cannot be read is left out.
std::vector<recording::CacheFile> CacheFiles(const std::string& dataDirectory) {
  std::vector<recording::CacheFile> out;
  for (const std::string& path :
       files::ListFiles(dataDirectory + "/" + Orvo_Manager::kCacheFolder)) {
    if (const std::optional<Ticks> written = files::LastWriteTime(path))
      out.push_back({std::filesystem::path(path).filename().string(), *written});
  }
  return out;
}

bool LayOutCache(const std::string& dataDirectory, const std::vector<recording::CacheFile>& files,
                 std::string& error) {
  const std::string folder = dataDirectory + "/" + Orvo_Manager::kCacheFolder;
  for (const recording::CacheFile& f : files) {
    // A plain file name only: a recording never places a file outside the cache folder.
    if (f.name.empty() || f.name == "." || f.name == ".." ||
        f.name.find_first_of("/\\") != std::string::npos || f.name.find('\0') != std::string::npos)
      continue;
    const std::string path = folder + "/" + f.name;
    // The files are laid out empty. The time is set after the write, since writing would stamp the
    // file with the present moment.
    if (!files::WriteAllBytes(path, {}, error) || !files::SetLastWriteTime(path, f.written, error))
      return false;
  }
  return true;
}

std::vector<std::pair<std::string, recording::StoreValue>> StoreValues(
    const SqlitePreferenceStore& store) {
  std::vector<std::pair<std::string, recording::StoreValue>> out;
  for (auto& [key, value] : store.Values()) out.emplace_back(key, value);
  return out;
}

// Describes a component by its place in the tree: the third component on the second child of the
// fourth root object gives objects {3, 1} and component 2. Resolve finds it again only if the tree
// has the same shape.
recording::ComponentPath PathOf(const World& world, const Behaviour& component) {
  recording::ComponentPath path;
  const SceneObject& object = component.Object();
  for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    if (&object.ComponentAt(i) == &component) path.component = static_cast<std::uint32_t>(i);
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
    std::uint32_t index = 0;
    if (const SceneObject* parent = o->Parent()) {
      while (index < parent->ChildCount() && &parent->ChildAt(index) != o) ++index;
    } else {
      while (index < world.RootCount() && &world.RootAt(index) != o) ++index;
    }
    // The walk goes from the object up to its root, so each index is put in front, which leaves
    // the root's first.
    path.objects.insert(path.objects.begin(), index);
  }
  return path;
}

// Follows the indices down from the root and checks each against the actual count, since the path
// may come from a file and the world may have taken another course. Null means that there is no
// such place.
Behaviour* Resolve(const World& world, const recording::ComponentPath& path) {
  if (path.objects.empty() || path.objects[0] >= world.RootCount()) return nullptr;
  const SceneObject* o = &world.RootAt(path.objects[0]);
  for (std::size_t i = 1; i < path.objects.size(); ++i) {
    if (path.objects[i] >= o->ChildCount()) return nullptr;
    o = &o->ChildAt(path.objects[i]);
  }
  if (path.component >= o->ComponentCount()) return nullptr;
  return &o->ComponentAt(path.component);
}

SessionRecorder::SessionRecorder(
    recording::Writer& writer, PreferenceStore& store,
    std::vector<std::pair<std::string, recording::StoreValue>> storeValues, const LocalClock& clock,
    const std::string& dataDirectory, int day)
    : writer_(writer), store_(store, storeValues), clock_(&clock), data_directory_(dataDirectory) {
  start_.day = static_cast<std::uint32_t>(day);
  // The values can be moved only now: store_ was built from them in the initialiser list, which
  // runs before this body.
  start_.store = std::move(storeValues);
  start_.cache = CacheFiles(dataDirectory);
}

// Keeps plain pointers to the world, runner and input, so these have to live until Finish has let
// go of them.
void SessionRecorder::Attach(World& world, EngineSystems& systems, Runner& runner, int scene) {
  world_ = &world;
  runner_ = &runner;
  input_ = &systems.input;
  start_.scene = static_cast<std::uint32_t>(scene);
  clock_.Bind(world.Time());
  web_ = std::make_unique<RecordedWebRequests>(world, systems.web, systems.web,
                                               BuildContent(data_directory_));
  web_->TakePlaceOf(systems.web, {&systems.bridge});
  input_->Observe([this](const InputSystem::QueuedInput& q) {
    // A press of a button already gone does nothing: there is nothing to press again.
    const bool widget =
        q.kind == InputSystem::Queued::Button || q.kind == InputSystem::Queued::Slider;
    // The path is worked out as the input is queued, while the widget still has its place in the
    // tree; the frame may remove it. Events wait in queued_ for the next BeforeFrame.
    if (!widget || q.target) queued_.push_back(ToEvent(*world_, q));
  });
  runner.Observe(this);
}

void SessionRecorder::BeforeFrame(double realStep) {
  if (!started_) {
    started_ = true;
    start_.clock = clock_.Reading(clock_.Now());
    clock_reading_ = start_.clock;
    start_.answers_before = web_->TakeAnswers();
    writer_.BeginSession(start_);
  } else {
    // The previous frame is written only now, because its web answers and clock reading are
    // collected at that point.
    WriteFrame();
  }
  recording::Frame f;
  // The new frame's list is empty, so the swap also clears queued_ for the next inputs.
  f.inputs.swap(queued_);
  f.step = realStep;
  const HeldAxes held = ReadAxes(*world_);
  // Compared before walker_ and vehicle_ are overwritten below. A new owner has its axes marked
  // even if they equal the last ones, as its controls did not come from the previous owner.
  const bool newWalker = walker_.Get() != held.walker;
  const bool newVehicle = vehicle_.Get() != held.vehicle;
  walker_ = const_cast<Behaviour*>(held.walker);
  vehicle_ = const_cast<Behaviour*>(held.vehicle);
  for (std::size_t a = 0; a < recording::kAxes; ++a) {
    // Relies on the walking axes coming first in the enum, with Run as the last of them.
    const bool walking = a <= static_cast<std::size_t>(recording::Axis::Run);
    const bool present = walking ? held.walker != nullptr : held.vehicle != nullptr;
    const bool renewed = walking ? newWalker : newVehicle;
    if (present && (renewed || std::bit_cast<std::uint32_t>(held.axes[a]) !=
                                   std::bit_cast<std::uint32_t>(axes_[a]))) {
      // Axis 3 sets bit 3, value 8. An axis with no owner is not marked, and axes_ keeps its last
      // value.
      f.axes_changed |= static_cast<std::uint8_t>(1u << a);
      axes_[a] = held.axes[a];
    }
  }
  f.axes = axes_;
  frame_ = std::move(f);
}

void SessionRecorder::AfterFrame() {
  if (!frame_) return;
  const StateDigests digests = DigestState(*world_, store_);
  // The cast keeps the low byte, so 0x1234 is stored as 0x34; Differences in the replay cuts its
  // own digest the same way.
  for (std::size_t c = 0; c < recording::kCategories; ++c)
    frame_->digests[c] = static_cast<std::uint8_t>(digests[c]);
  // frames_ counts written frames and this one is still pending, hence the 1. With an interval of
  // 60, the first checkpoint falls on the frame during which frames_ is 59.
  if ((frames_ + 1) % recording::kCheckpointFrames == 0) frame_->checkpoint = Combined(digests);
}

void SessionRecorder::WriteFrame() {
  if (!frame_) return;
  const double real = world_->Time().RealNow();
  // The prediction starts from the reading and real time of the last write, so clock_reading_ and
  // real_ must be updated together below.
  frame_->clock = clock_.Reading(recording::PredictClock(clock_reading_, real_, real));
  clock_reading_ = frame_->clock;
  real_ = real;
  frame_->answers = web_->TakeAnswers();
  writer_.AddFrame(*frame_);
  ++frames_;
  // Emptying frame_ makes a second call do nothing, so a frame cannot be written twice.
  frame_.reset();
}

// Does its work once, and nothing if Attach was not called. The world must still exist, since the
// pending frame reads its time.
void SessionRecorder::Finish() {
  if (finished_ || world_ == nullptr) return;
  finished_ = true;
  // A session without frames still gets its start written, so that EndSession has a session to
  // close.
  if (!started_) {
    started_ = true;
    start_.clock = clock_.Reading(clock_.Now());
    start_.answers_before = web_->TakeAnswers();
    writer_.BeginSession(start_);
  }
  WriteFrame();
  writer_.EndSession();
  // The observers refer to this recorder, so they are taken off before it can go away.
  runner_->Observe(nullptr);
  input_->Observe({});
  web_.reset();
}

}  // namespace police
