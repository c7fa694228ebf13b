// The image cache of Orvo_Manager: the in-memory index, the image-loading step the fetch tasks
// run for each banner, and the 30-day sweep of the cache folder.
//
// Cache files live in DATA_DIR/crosspromo/ only, so the sweep can never reach the store, the
// logs or any file of a user-given data directory; a link in the folder is never followed out
// of it (not read, not touched, replaced by the download). A file is written only from a download
// that succeeded and decoded; a failed download shows the placeholder, whatever bytes came back. A
// cached file that cannot be read or decoded counts as corrupt: it is deleted and the image
// downloaded again in the same pass, once.
#include <string>

#include "crosspromo/orvo_image_name.h"
#include "crosspromo/orvo_manager.h"
#include "platform/files.h"
#include "platform/image_decoding.h"
#include "platform/world.h"

namespace police {

bool Orvo_Manager::NeedToDownload(const std::string& URL, int TimeStamp) const {
  const auto it = CachedURLs.find(URL);
  return it == CachedURLs.end() || it->second != TimeStamp;
}

void Orvo_Manager::SetCachedTexture(const std::string& URL, int TimeStamp, TexturePtr DLTexture) {
  CachedTextures[URL] = std::move(DLTexture);
  CachedURLs[URL] = TimeStamp;
}

std::string Orvo_Manager::CacheDirectory() const {
  const std::string& data = GetWorld().App().DataDirectory();
  return data.empty() ? std::string{} : files::AbsolutePath(data + "/" + kCacheFolder);
}

bool Orvo_Manager::ImageUrlAllowed(const std::string& url, bool backscreen) const {
  const std::string scheme = UrlScheme(url);
  if (scheme == "http" || scheme == "https") return true;
  // Only a feed read from a local file (the embedded one) may name local images.
  return scheme == "file" && UrlScheme(backscreen ? Orvo_AdURL_Backscreen : Orvo_AdURL) == "file";
}

Task Orvo_Manager::LoadImage(bool backscreen, std::string url, TexturePtr& out) {
  const std::string feed = backscreen ? "Backscreen" : "Main";
  const OrvoImageName image = OrvoImageName::FromUrl(url);
  if (!NeedToDownload(image.key, image.timestamp)) {
    out = CachedTextures[image.key];
    co_return;
  }
  DebugLog((backscreen ? "Re-downloading (backscreen) " : "Re-downloading (main) ") + image.key);
  WebRequests* web = GetWorld().FindSystem<WebRequests>();
  if (!web || !ImageUrlAllowed(url, backscreen)) {
    Info("Orvo Image (" + feed + ") URL refused: " + url);
    out = DecodeImage({}, 0).texture;
    SetCachedTexture(image.key, image.timestamp, out);
    co_return;
  }
  const std::string folder = CacheDirectory();
  const std::string path = folder.empty() ? std::string{} : folder + "/" + image.FileName();
  for (int pass = 0;; ++pass) {
    // A link is no cache file: it is neither read nor touched, and the download replaces it.
    const bool FileExists = !path.empty() && files::Exists(path) && !files::IsLink(path);
    const std::string lines[] = {"Filename: " + image.name, "Filetype: " + image.extension,
                                 "FullFilename: " + image.FileName(), "LocalName: " + path};
    for (const std::string& line : lines) backscreen ? Info(line) : DebugLog(line);
    // After a corrupt file the image is downloaded, whatever is on disk.
    const bool NeedToRewrite = !(pass == 0 && FileExists && UseCaching);
    if (!NeedToRewrite)
      DebugLog(backscreen ? "A local file was found and caching is enabled!"
                          : "A local file was found and caching is enabled! (Main)");
    else
      DebugLog((backscreen ? "Re-downloading banner from URL: "
                           : "Re-downloading (main) banner from URL: ") +
               url);
    const std::shared_ptr<const WebRequest> request =
        web->Get(NeedToRewrite ? url : files::FileUrl(path), ImageLimits);
    Until finished([request] { return request->IsDone(); });
    co_await finished;
    const bool failed = !request->Error().empty();
    if (failed) DebugLog("Orvo Image (" + feed + ") Error: " + request->Error());
    // What a failed transfer brought back is cut short at the cap or the time-out, or an error
    // page: it is never shown.
    DecodedImage decoded =
        failed ? DecodeImage({}, 0)
               : DecodeImage(request->Body(), ImageMaxPixels,
                             NeedToRewrite ? ImageSource::Download : ImageSource::OwnCache);
    if (!NeedToRewrite && (failed || !decoded.ok)) {
      DebugLog("Orvo Image (" + feed + ") is corrupt and will be deleted!");
      files::Delete(path);
      continue;
    }
    std::string error;
    const Ticks now = GetWorld().Clock().Now();
    if (NeedToRewrite && !failed && decoded.ok && !path.empty()) {
      DebugLog("Orvo Image (" + feed + ") WritingAllBytes!");
      if (!files::WriteAllBytes(path, request->Body(), error))
        Info("Orvo Image (" + feed + ") cache write failed: " + error);
      else if (!files::SetLastWriteTime(path, now, error))
        DebugLog("Orvo Image (" + feed + ") File IO Exception with set last write time: " + error);
    } else if (!NeedToRewrite) {
      DebugLog("Orvo Image (" + feed + ") SettingLastWriteTime!");
      if (!files::SetLastWriteTime(path, now, error))
        DebugLog("Orvo Image (" + feed + ") File IO Exception with set last write time: " + error);
    }
    SetCachedTexture(image.key, image.timestamp, decoded.texture);
    out = decoded.texture;
    co_return;
  }
}

void Orvo_Manager::CleanOldCacheData() {
  CacheCleanedThisSession = true;
  DebugLog("Cleaning old cache data!");
  const std::string folder = CacheDirectory();
  if (folder.empty()) {
    DebugLog("Application data path was null or empty!");
    return;
  }
  const std::vector<std::string> found = files::ListFiles(folder);
  if (found.empty()) {
    DebugLog("No files found in data directory! (Probably a clean install)");
    return;
  }
  const Ticks now = GetWorld().Clock().Now();
  const Ticks maxAge = timespan::FromDays(kCacheMaxAgeDays);
  for (const std::string& file : found)
    if (const auto written = files::LastWriteTime(file); written && now - *written >= maxAge)
      files::Delete(file);
}

}  // namespace police
