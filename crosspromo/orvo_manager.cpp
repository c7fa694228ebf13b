/*
 * Chooses the house ads of two feeds, main and backscreen, and publishes them as lists of store
 * URLs, image URLs and textures that share one banner order. Each side runs as its own task:
 * download the feed once, select the picks, load the images one after another, then mark the side
 * ready with a completion time. A reset clears the lists of a ready side and starts its task again
 * on the feed already kept. The selections depend on installed_apps_, which is refreshed at the
 * start and after each completion.
 */
#include "crosspromo/orvo_manager.h"

#include <algorithm>
#include <cstdint>

#include "common/game_names.h"
#include "crosspromo/feed_entry_text.h"
#include "crosspromo/jar_loader.h"
#include "platform/files.h"
#include "platform/image_decoding.h"
#include "platform/input.h"
#include "platform/world.h"

namespace police {

namespace {
constexpr const char* kRerunNote = "(This is a re-run to include apps already installed)";

// An image URL without a scheme is taken relative to the feed's own URL, so a feed shipped
// with its banners names them by relative path.
std::string ResolveUrl(const std::string& base, const std::string& ref) {
  if (!UrlScheme(ref).empty()) return ref;
  if (ref.starts_with("/")) {
    // Only the part up to the host is kept from the base; a base without a path is kept whole,
    // since `path` is then npos.
    const std::size_t authority = base.find("://");
    if (authority == std::string::npos) return ref;
    const std::size_t path = base.find('/', authority + 3);
    return base.substr(0, path) + ref;
  }
  // The query is cut off first, so that a "/" inside it is not taken for the end of the folder.
  // With base "feeds/main.json?v=a/b", "one.png" becomes "feeds/one.png".
  const std::size_t cut = base.find_first_of("?#");
  const std::string_view path(base.data(), cut == std::string::npos ? base.size() : cut);
  return std::string(path.substr(0, path.rfind('/') + 1)) + ref;
}

std::string Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}
}  // namespace

TexturePtr Orvo_Manager::BlankTexture() {
  // One shared object, because callers recognise the blank texture by comparing pointers.
  static const auto blank = std::make_shared<const Texture>("Blank", 100, 100);
  return blank;
}

bool Orvo_Manager::Textured(const TexturePtr& texture) {
  return texture && texture != BlankTexture() && texture->Name() != kPlaceholderTextureName;
}

void Orvo_Manager::Info(const std::string& line) const { GetWorld().GetLog().Info(line); }

bool Orvo_Manager::SavesCounter(int screen) const {
  const bool saves[] = {isAd1, isAd2, isAd3, isAd4, isAd5};
  // The range test guards the array index. Screens 6 to 9 are valid in a feed but have no switch
  // here, so their counters are not saved.
  return screen >= 1 && screen <= 5 && saves[screen - 1];
}

void Orvo_Manager::OnCreation() {
  Instance = this;
  DebugLog("Orvo Manager is awake!");
}

void Orvo_Manager::OnFirstFrame() {
  // Must come before the fetches, whose selection leaves out the apps found here.
  UpdateInstalledPackages();
  StartTask(FetchMainBanners());
  StartTask(FetchBackscreenBanners(false));
  ScheduleRepeating(kResetMainBanners, kRefreshSeconds, kRefreshSeconds);
  ScheduleRepeating(kResetBackscreenBanners, kRefreshSeconds, kRefreshSeconds);
}

void Orvo_Manager::OnEveryFrame() {
  const TouchInput* input = GetWorld().FindSystem<TouchInput>();
  if (input && input->KeyWentDown(Key::G)) ResetMainBanners();
}

// Only records and logs the problem; the caller has to stop its own fetch, which leaves that side
// not ready.
void Orvo_Manager::Fail(bool backscreen, const std::string& problem) {
  (backscreen ? backscreen_problem_ : main_problem_) = problem;
  Info(std::string("Orvo feed (") + (backscreen ? "Backscreen" : "Main") +
       ") unusable: " + problem);
}

Task Orvo_Manager::DownloadFeed(bool backscreen) {
  std::optional<FeedDocument>& root = backscreen ? BackscreenRootNode : MainRootNode;
  // A parsed feed is kept, so later refreshes select from it again without a download.
  if (root) co_return;
  const std::string& url = backscreen ? Orvo_AdURL_Backscreen : Orvo_AdURL;
  WebRequests* web = GetWorld().FindSystem<WebRequests>();
  if (!web) {
    Fail(backscreen, "no web requests on this platform");
    co_return;
  }
  const std::shared_ptr<const WebRequest> request = web->Get(url, FeedLimits);
  Until finished([request] { return request->IsDone(); });
  co_await finished;
  if (!request->Error().empty()) {
    Fail(backscreen, "download of " + url + " failed: " + request->Error());
    co_return;
  }
  std::string error;
  std::optional<FeedDocument> doc = ParseFeedDocument(request->Body(), FeedMaxDepth, error);
  if (!doc) {
    Fail(backscreen, error);
    co_return;
  }
  // Main entries [A, null, B] become [B, A]. The backscreen feed keeps its order and its null
  // entries, and SlotOfEntry refuses a null one.
  root = backscreen ? std::move(doc) : std::move(*doc).Reversed();
}

bool Orvo_Manager::IsInstalled(const std::string& adurl) const {
  // A URL that names no app counts as not installed.
  const std::optional<std::string> id = StorePackageId(adurl);
  return id &&
         std::find(installed_apps_.begin(), installed_apps_.end(), *id) != installed_apps_.end();
}

// nullopt makes both selections give up, so a single malformed entry rejects the feed's whole
// selection.
std::optional<SlotId> Orvo_Manager::SlotOfEntry(bool backscreen,
                                                const std::optional<FeedSlot>& entry) {
  if (!entry || !entry->slotid || !entry->adurl) {
    Fail(backscreen, "an entry without \"slotid\" or \"adurl\"");
    return std::nullopt;
  }
  std::optional<SlotId> slot = ParseSlotId(*entry->slotid);
  if (!slot) Fail(backscreen, "slotid \"" + *entry->slotid + "\" names no screen 1 to 9");
  return slot;
}

bool Orvo_Manager::ImageLoaded(int banner) const {
  // Banner numbers start at 1; an empty list means that the images of all banners are loaded.
  return includedScreenIDs.empty() || std::find(includedScreenIDs.begin(), includedScreenIDs.end(),
                                                banner) != includedScreenIDs.end();
}

bool Orvo_Manager::SelectMain(std::vector<bool>& skip, std::vector<Pick>& picks) {
  // An empty `skip` marks the first run. In the re-run it holds one flag per screen, and a set
  // flag lifts the installed check for that screen.
  const bool rerun = !skip.empty();
  DebugLog(std::string("Fetching main banners..") + (rerun ? kRerunNote : ""));
  // Grouping: screens come as 1, 2, 3, ... in feed order; entries of a screen that has come
  // already join it.
  std::vector<Orvo_Grouping> groupings;
  // Parallel to `groupings`, with screen n at index n - 1. The pointers lead into MainRootNode,
  // which must not change while they are in use.
  std::vector<std::vector<const FeedSlot*>> eligible;
  for (const auto& entry : MainRootNode->slots) {
    std::optional<SlotId> slot = SlotOfEntry(false, entry);
    if (!slot) return false;
    const auto screen = static_cast<std::size_t>(slot->screen);
    // Screens 1, 2, 1, 3 are accepted. With 1, 3 there is one group when 3 arrives, and 3 > 2
    // fails the selection.
    if (screen > groupings.size() + 1) {
      Fail(false, "screen " + std::to_string(slot->screen) + " comes before screen " +
                      std::to_string(groupings.size() + 1));
      return false;
    }
    if (screen == groupings.size() + 1) {
      groupings.push_back({slot->screen, {}});
      eligible.emplace_back();
    }
    const std::string& adurl = *entry->adurl;
    // The app named by BundleID is left out in the re-run too. A URL that names no app gives
    // nullopt, which differs from BundleID, and passes.
    bool ok = StorePackageId(adurl) != BundleID;
    if (ok && !(screen <= skip.size() && skip[screen - 1])) ok = !IsInstalled(adurl);
    if (ok) {
      groupings[screen - 1].SlotIDs.push_back(std::move(slot->letter));
      eligible[screen - 1].push_back(&*entry);
    }
  }
  std::vector<bool> empties;
  for (const Orvo_Grouping& g : groupings) {
    empties.push_back(g.SlotIDs.empty());
    if (g.SlotIDs.empty())
      Info("All games in slot installed (Main) Screen ID: " + std::to_string(g.ScreenID));
  }
  // One re-run admits installed apps on the empty screens; a screen empty even then keeps its
  // place with an empty pick.
  if (!rerun && std::find(empties.begin(), empties.end(), true) != empties.end()) {
    // Nothing has been added to `picks` yet, so the re-run starts clean. `skip` is no longer empty
    // then, which limits the recursion to one level. Flags {false, true} admit installed apps on
    // screen 2 only.
    skip = std::move(empties);
    return SelectMain(skip, picks);
  }
  PreferenceStore& prefs = GetWorld().Prefs();
  for (std::size_t i = 0; i < groupings.size(); ++i) {
    const auto& entries = eligible[i];
    if (entries.empty()) {
      // Keeps banner number and screen number equal for the screens that follow. The image URL is
      // an empty string, not nullopt, because FetchMainBanners dereferences it.
      picks.push_back({"", std::string()});
      continue;
    }
    const int screen = groupings[i].ScreenID;
    const std::string key = prefs_key::OrvoAdSlot(screen - 1);
    // Moves on to the entry after the stored one. With three entries, stored 0, 1, 2 give 1, 2, 0,
    // and a stored value that is negative or too large for a shortened list gives 0. The sum is 64
    // bits wide so that the largest int cannot overflow.
    const std::int64_t next = static_cast<std::int64_t>(prefs.GetInt(key, 0)) + 1;
    const int c =
        next >= 0 && next < static_cast<std::int64_t>(entries.size()) ? static_cast<int>(next) : 0;
    if (SavesCounter(screen)) prefs.SetInt(key, c);
    const FeedSlot& chosen = *entries[static_cast<std::size_t>(c)];
    // A banner whose image is never loaded needs none.
    if (!ImageLoaded(static_cast<int>(i) + 1)) {
      picks.push_back(
          {*chosen.adurl, chosen.imgurl ? ResolveUrl(Orvo_AdURL, *chosen.imgurl) : std::string()});
      continue;
    }
    if (!chosen.imgurl) {
      Fail(false, "the chosen entry \"" + *chosen.slotid + "\" has no \"imgurl\"");
      return false;
    }
    picks.push_back({*chosen.adurl, ResolveUrl(Orvo_AdURL, *chosen.imgurl)});
  }
  return true;
}

Task Orvo_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
  Task download = DownloadFeed(false);
  co_await download;
  if (!MainRootNode) co_return;
  std::vector<Pick> picks;
  if (!SelectMain(SkipInstalledCheck, picks)) co_return;
  // SelectMain gives every pick an image URL, possibly empty, so the dereference below holds.
  for (const Pick& p : picks) {
    Main_BannerURLs.push_back(p.adurl);
    Main_BannerImageURLs.push_back(*p.imgurl);
  }
  for (std::size_t i = 0; i < Main_BannerImageURLs.size(); ++i) {
    // The blank goes in before the load, so each texture has its banner's index even when its
    // image is skipped.
    Main_BannerTextures.push_back(BlankTexture());
    if (!ImageLoaded(static_cast<int>(i) + 1) || Main_BannerImageURLs[i].empty()) continue;
    TexturePtr texture;
    Task load = LoadImage(false, Main_BannerImageURLs[i], texture);
    co_await load;
    // The load may have waited for several frames, so the index is checked against the list again.
    if (i < Main_BannerTextures.size()) Main_BannerTextures[i] = texture;
  }
  co_await EndOfFrame{};
  // There is no wait between the flag and the time, so a slot never sees a ready side with the
  // previous completion time.
  main_ready_ = true;
  main_last_updated_ = static_cast<float>(GetWorld().Time().Now());
  DebugLog("Main Orvo marked as ready!");
  OnOrvoComplete();
}

bool Orvo_Manager::SelectBackscreen(bool skip, std::vector<Pick>& picks) {
  DebugLog(std::string("Fetching backscreen banners..") + (skip ? kRerunNote : ""));
  for (const auto& entry : BackscreenRootNode->slots) {
    const std::optional<SlotId> slot = SlotOfEntry(true, entry);
    if (!slot) return false;
    Info(std::to_string(slot->screen));
    const std::string& adurl = *entry->adurl;
    // Skipped apps do not enter `picks`; the re-run below can still add them.
    if (!skip && IsInstalled(adurl)) continue;
    const std::optional<std::string> app = StorePackageId(adurl);
    bool duplicate = false;
    for (const Pick& p : picks) {
      const std::optional<std::string> taken = StorePackageId(p.adurl);
      if (!taken) {
        Fail(true, "store URL \"" + p.adurl + "\" has no \"=\"");
        return false;
      }
      // `taken` holds a value here, so an entry that names no app never matches and is kept.
      if (app == taken) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    picks.push_back({adurl, entry->imgurl
                                ? std::optional(ResolveUrl(Orvo_AdURL_Backscreen, *entry->imgurl))
                                : std::nullopt});
  }
  // A negative limit counts as 0, which any selection satisfies.
  const auto limit = static_cast<std::size_t>(std::max(0, Backscreen_AdLimit));
  if (picks.size() >= limit) return true;
  if (!skip) {
    DebugLog("Less than " + std::to_string(Backscreen_AdLimit) +
             " games in slot installed (Backscreen)");
    // The re-run adds to the picks already made. With a limit of 3, A and B picked and C
    // installed, it passes A and B as duplicates and adds C. Called with `skip` set, it cannot
    // recurse again.
    return SelectBackscreen(true, picks);
  }
  Fail(true, "fewer than " + std::to_string(Backscreen_AdLimit) + " different apps");
  return false;
}

Task Orvo_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
  Task download = DownloadFeed(true);
  co_await download;
  if (!BackscreenRootNode) co_return;
  std::vector<Pick> picks;
  if (!SelectBackscreen(SkipInstalledCheck, picks)) co_return;
  // Filled before the shuffle, so the pool has the feed's order and all picks, not only those
  // shown.
  backscreen_pool_.clear();
  for (const Pick& p : picks) backscreen_pool_.push_back(p.adurl);
  Random& random = GetWorld().Rng();
  const int count = static_cast<int>(picks.size());
  // Fisher-Yates shuffle: each position swaps with a random one from itself to the end, so with
  // four picks index 1 swaps with 1, 2 or 3. Range must exclude its upper bound, or the index
  // would run past the list.
  for (int index = 0; index < count; ++index)
    std::swap(picks[static_cast<std::size_t>(index)],
              picks[static_cast<std::size_t>(random.Range(index, count))]);
  // All picks get their URLs published, but only the first Backscreen_AdLimit get a texture below.
  // A banner number beyond those has a URL and a null texture.
  for (std::size_t i = 0; i < picks.size(); ++i) {
    Backscreen_BannerURLs.push_back(picks[i].adurl);
    Backscreen_BannerImageURLs.push_back(picks[i].imgurl.value_or(""));
  }
  for (int i = 0; i < Backscreen_AdLimit; ++i) {
    // In range because SelectBackscreen succeeds only with at least Backscreen_AdLimit picks.
    const Pick& pick = picks[static_cast<std::size_t>(i)];
    // A missing image URL matters only for a pick that the shuffle put among those shown.
    if (!pick.imgurl) {
      Fail(true, "the chosen store URL \"" + pick.adurl + "\" has no \"imgurl\"");
      co_return;
    }
    TexturePtr texture;
    Task load = LoadImage(true, *pick.imgurl, texture);
    co_await load;
    Backscreen_BannerTextures.push_back(texture);
    Info("test>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
  }
  co_await EndOfFrame{};
  backscreen_ready_ = true;
  backscreen_last_updated_ = static_cast<float>(GetWorld().Time().Now());
  DebugLog("Backscreen Orvo marked as ready!");
  OnOrvoComplete();
}

void Orvo_Manager::ResetMainBanners() {
  // A running fetch appends to these lists, so a reset before it completes is ignored; otherwise
  // two fetches would fill the same lists. The flag is cleared before the new task starts, which
  // makes a second reset in a row harmless.
  if (!main_ready_) return;
  DebugLog("Resetting main banners");
  main_ready_ = false;
  Main_BannerURLs.clear();
  Main_BannerImageURLs.clear();
  Main_BannerTextures.clear();
  // The lists must be empty by now, as the fetch only appends. It selects anew, so a screen with a
  // saved counter moves on to its next entry.
  StartTask(FetchMainBanners());
}

void Orvo_Manager::ResetBackscreenBanners() {
  if (!backscreen_ready_) return;
  DebugLog("Resetting backscreen banners");
  backscreen_ready_ = false;
  Backscreen_BannerURLs.clear();
  Backscreen_BannerImageURLs.clear();
  Backscreen_BannerTextures.clear();
  // Starts with the installed check on again and shuffles the picks anew.
  StartTask(FetchBackscreenBanners(false));
}

void Orvo_Manager::OnOrvoComplete() {
  DebugLog("A set of Orvo ads has completed loading!");
  // Picks up apps installed or removed since the last look; the next selection uses the result.
  UpdateInstalledPackages();
  // The sweep waits for both sides because LoadImage renews the write time of each cache file it
  // reads, which keeps old files that are still in use from being deleted. It runs once per
  // session.
  if (main_ready_ && backscreen_ready_ && !CacheCleanedThisSession) CleanOldCacheData();
}

// Rebuilds the list from two searches. Each answer is a comma-separated text that has to end in a
// comma, since its last character is dropped unseen: "com.a, com.b," gives "com.a" and "com.b".
void Orvo_Manager::UpdateInstalledPackages() {
  installed_apps_.clear();
  const std::string lists[] = {JarLoader::GetPackageList(GetWorld(), "com.dorvane."),
                               JarLoader::GetPackageList(GetWorld(), "com.tremko.")};
  for (const std::string& list : lists) {
    if (list.empty()) continue;
    std::string rest = Trim(list);
    if (!rest.empty()) rest.pop_back();  // the trailing ","
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= rest.size()) {
      // Without another comma the piece runs to the end of the text; `start` then becomes size + 1
      // and ends the loop.
      const std::size_t comma = std::min(rest.find(',', start), rest.size());
      // A blank piece would be found in every store URL: it names no package.
      if (std::string name = Trim(std::string_view(rest).substr(start, comma - start));
          !name.empty())
        names.push_back(std::move(name));
      start = comma + 1;
    }
    if (names.empty()) Info("Installed package array length was 0");
    installed_apps_.insert(installed_apps_.end(), names.begin(), names.end());
  }
}

std::string Orvo_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
  Info("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
  const char* side = isBackscreen ? "True" : "False";
  DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) +
           ", isBackscreen:" + side);
  const auto& urls = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
  std::string url;
  // The test for 1 comes first, so a negative number is never converted to a huge unsigned one. An
  // index out of range returns an empty URL.
  if (bannerIndex >= 1 && static_cast<std::size_t>(bannerIndex) <= urls.size())
    url = urls[static_cast<std::size_t>(bannerIndex - 1)];
  DebugLog("GetAdURL return URL: " + url);
  return url;
}

TexturePtr Orvo_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
  Info("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) +
       ", isBackscreen:" + (isBackscreen ? "True" : "False"));
  Info("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
  const auto& textures = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
  // Null means that there is no such banner, unlike the blank texture, which stands for a banner
  // without a loaded image.
  if (bannerIndex < 1 || static_cast<std::size_t>(bannerIndex) > textures.size()) return nullptr;
  return textures[static_cast<std::size_t>(bannerIndex - 1)];
}

const OperationTable& Orvo_Manager::Operations() const {
  // Built once and chained to the base class's table. The two resets are scheduled by the names
  // bound here, so a name must stay in the table while OnFirstFrame uses it.
  static const OperationTable table{
      {Bind<&Orvo_Manager::ResetMainBanners>(kResetMainBanners),
       Bind<&Orvo_Manager::ResetBackscreenBanners>(kResetBackscreenBanners),
       Bind<&Orvo_Manager::UpdateInstalledPackages>(kUpdateInstalledPackages),
       Bind<&Orvo_Manager::OnOrvoComplete>(kOnOrvoComplete),
       Bind<&Orvo_Manager::CleanOldCacheData>(kCleanOldCacheData)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
