#pragma once
// The house-ads engine of a scene: downloads the feed once, leaves out the installed apps,
// picks one app per main screen by its rotation counter and a shuffled set for the back screen,
// loads their banners through the image cache and serves them by banner number. Both feeds are
// re-selected every 5 s from the kept documents.
//
// Everything in the feed is outside input: downloads are capped in bytes and time, the document
// is parsed with a nesting limit and type-checked (a feed the selection cannot use leaves its
// feed not ready, with the reason in MainFeedProblem / BackscreenFeedProblem), banner numbers
// are checked, an image URL of a downloaded feed must be http or https, and cache files stay in
// DATA_DIR/crosspromo/, the only folder the 30-day sweep touches.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/feed_document.h"
#include "crosspromo/feed_entry_text.h"
#include "crosspromo/orvo_grouping.h"
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/texture.h"
#include "platform/web_request.h"

namespace police {

using TexturePtr = std::shared_ptr<const Texture>;

class Orvo_Manager : public Behaviour {
 public:
  // A reserved name that never resolves: a scene whose author set no feed reaches no server.
  static constexpr const char* kDefaultFeedUrl = "http://feed.invalid/ad/1.json";
  static constexpr const char* kResetMainBanners = "ResetMainBanners";
  static constexpr const char* kResetBackscreenBanners = "ResetBackscreenBanners";
  static constexpr const char* kUpdateInstalledPackages = "UpdateInstalledPackages";
  static constexpr const char* kOnOrvoComplete = "OnOrvoComplete";
  static constexpr const char* kCleanOldCacheData = "CleanOldCacheData";
  // The cache's own folder under the data directory.
  static constexpr const char* kCacheFolder = "crosspromo";
  static constexpr double kRefreshSeconds = 5.0;
  static constexpr double kCacheMaxAgeDays = 30.0;

  static inline Handle<Orvo_Manager> Instance;

  // Settings.
  std::string BundleID = "com.Dorvane.Pemberlyn";
  std::vector<int> includedScreenIDs;
  std::string Orvo_AdURL = kDefaultFeedUrl;
  std::string Orvo_AdURL_Backscreen = kDefaultFeedUrl;
  int Backscreen_AdLimit = 3;
  bool UseCaching = true;
  bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;
  WebRequestLimits FeedLimits{1 << 20, 5.0, 20.0};
  WebRequestLimits ImageLimits{2 << 20, 5.0, 20.0};
  std::size_t ImageMaxPixels = 2048 * 2048;
  int FeedMaxDepth = 16;

  // State.
  std::map<std::string, int> CachedURLs;
  std::map<std::string, TexturePtr> CachedTextures;
  std::vector<std::string> Main_BannerURLs;
  std::vector<std::string> Main_BannerImageURLs;
  std::vector<TexturePtr> Main_BannerTextures;
  std::vector<std::string> Backscreen_BannerURLs;
  std::vector<std::string> Backscreen_BannerImageURLs;
  std::vector<TexturePtr> Backscreen_BannerTextures;
  bool CacheCleanedThisSession = false;
  std::optional<FeedDocument> BackscreenRootNode;
  std::optional<FeedDocument> MainRootNode;

  bool Main_OrvoReady() const { return main_ready_; }
  bool Backscreen_OrvoReady() const { return backscreen_ready_; }
  float MainLastUpdated() const { return main_last_updated_; }
  float BackscreenLastUpdated() const { return backscreen_last_updated_; }
  const std::vector<std::string>& InstalledApps() const { return installed_apps_; }
  // Why a feed is not ready (empty while it may still become ready).
  const std::string& MainFeedProblem() const { return main_problem_; }
  const std::string& BackscreenFeedProblem() const { return backscreen_problem_; }
  // The back screen's store URLs of its last selection, before the shuffle.
  const std::vector<std::string>& BackscreenPool() const { return backscreen_pool_; }

  // Banner numbers are 1-based; one outside the feed's lists gives "" or nullptr.
  std::string GetAdURL(int bannerIndex, bool isBackscreen);
  TexturePtr GetAdTexture(int bannerIndex, bool isBackscreen);

  Task FetchMainBanners(std::vector<bool> SkipInstalledCheck = {});
  Task FetchBackscreenBanners(bool SkipInstalledCheck);
  void ResetMainBanners();
  void ResetBackscreenBanners();
  void UpdateInstalledPackages();
  void OnOrvoComplete();

  bool NeedToDownload(const std::string& URL, int TimeStamp) const;
  void SetCachedTexture(const std::string& URL, int TimeStamp, TexturePtr DLTexture);
  void CleanOldCacheData();
  void DebugLog(const std::string&) const {}
  // The image-loading step of both fetch tasks: memory, then the cache file, then the network.
  Task LoadImage(bool backscreen, std::string url, TexturePtr& out);

  // DATA_DIR/crosspromo, absolute; empty when the app has no data directory.
  std::string CacheDirectory() const;
  // The texture of a banner that has no image (yet): 100 x 100, transparent.
  static TexturePtr BlankTexture();
  // Whether a banner shows a decoded image (not the blank or the placeholder).
  static bool Textured(const TexturePtr& texture);

  struct Pick {
    std::string adurl;
    std::optional<std::string> imgurl;
  };
  // The choices from the kept documents, one pick per main screen or the back screen's pool;
  // false (with the problem set) for a feed the selection cannot use.
  bool SelectMain(std::vector<bool>& skipInstalledCheck, std::vector<Pick>& picks);
  bool SelectBackscreen(bool skipInstalledCheck, std::vector<Pick>& picks);

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
  const OperationTable& Operations() const override;

 private:
  Task DownloadFeed(bool backscreen);
  // The slot of an entry with both "slotid" and "adurl"; nullopt (the feed unusable) otherwise.
  std::optional<SlotId> SlotOfEntry(bool backscreen, const std::optional<FeedSlot>& entry);
  // Whether main banner number `banner` loads its image (includedScreenIDs).
  bool ImageLoaded(int banner) const;
  // isAd1 ... isAd5 for screens 1 to 5.
  bool SavesCounter(int screen) const;
  // Whether the app a store URL names is among InstalledApps.
  bool IsInstalled(const std::string& adurl) const;
  bool ImageUrlAllowed(const std::string& url, bool backscreen) const;
  void Fail(bool backscreen, const std::string& problem);
  void Info(const std::string& line) const;

  std::vector<std::string> installed_apps_;
  std::string main_problem_;
  std::string backscreen_problem_;
  std::vector<std::string> backscreen_pool_;
  float main_last_updated_ = 0;
  float backscreen_last_updated_ = 0;
  bool main_ready_ = false;
  bool backscreen_ready_ = false;
};

}  // namespace police
