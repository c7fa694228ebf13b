// The cross-promotion image cache on a disk that is full, or has room for one banner only: the
// banners still show from memory, the failed writes are said in the log, and the cache folder
// holds whole images only, never a part of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/app/program_runner.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/robustness/small_disk.h"

namespace police::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kBanners = 3;

// A local feed of three apps, one banner each, with the images beside it.
CrossPromoSettings LocalFeed(const std::string& folder) {
  std::vector<FeedEntry> entries;
  // The document lists the screens last first.
  for (int i = kBanners; i >= 1; --i) {
    const std::string image = folder + "/banner_" + std::to_string(i) + ".png";
    std::ofstream(image, std::ios::binary) << PngBytes(8 + i, 8);
    entries.push_back({std::to_string(i) + "a", StoreUrl("com.x.app" + std::to_string(i)),
                       "file://" + image + "?1"});
  }
  std::ofstream(folder + "/feed.json") << FeedJson(entries);
  CrossPromoSettings settings;
  settings.feed_url = "file://" + folder + "/feed.json";
  return settings;
}

// The cached files, each checked to be the whole image it stands for.
int WholeCachedFiles(const std::string& cache, const std::string& source) {
  int whole = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(cache, ec)) {
    const std::string name = entry.path().filename().string();
    // name_digest_version.png
    const std::string stem = name.substr(0, name.rfind('_'));
    const std::string original = source + "/" + stem.substr(0, stem.rfind('_')) + ".png";
    EXPECT_EQ(ReadFile(entry.path()), ReadFile(original)) << name << " is not a whole image";
    ++whole;
  }
  return whole;
}

void ExpectBannersShown(const Orvo_Manager& m) {
  ASSERT_EQ(m.Main_BannerTextures.size(), static_cast<std::size_t>(kBanners));
  for (const TexturePtr& texture : m.Main_BannerTextures)
    EXPECT_TRUE(Orvo_Manager::Textured(texture));
}

// Without a disk of the test's own, a file-size limit of one byte stands in for a full one.
class FileSizeLimit {
 public:
  FileSizeLimit() : handler_(::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    struct rlimit tiny = before_;
    tiny.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  sighandler_t handler_;
  struct rlimit before_ {};
};

TEST(CacheDiskFull, BannersShowFromMemoryAndTheCacheHoldsWholeImagesOnly) {
  const struct {
    const char* name;
    off_t spare;  // bytes left free: none, or one page (one small banner)
    int cached;
  } cases[] = {{"full", 0, 0}, {"room for one banner", 4096, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrossPromoWorld w;
    const CrossPromoSettings feed = LocalFeed(w.root + "/outside");
    const std::string why = MountSmallDisk(w.data_dir, "256k");
    std::optional<FileSizeLimit> limit;
    if (why.empty()) {
      ASSERT_TRUE(FillDisk(w.data_dir, c.spare));
    } else if (c.spare == 0) {
      limit.emplace();
    } else {
      std::printf("skipped \"%s\": %s\n", c.name, why.c_str());
      continue;
    }
    Orvo_Manager& m = w.Open(feed);
    ASSERT_TRUE(w.BothReady(m)) << m.MainFeedProblem() << " / " << m.BackscreenFeedProblem();
    limit.reset();
    ExpectBannersShown(m);
    // Each banner that could not be kept is said at least once (both feeds may try it).
    int said = 0;
    for (const LogLine& line : w.log.Lines()) said += Has(line.text, "cache write failed");
    EXPECT_GE(said, kBanners - c.cached);
    EXPECT_EQ(WholeCachedFiles(w.CacheDir(), w.root + "/outside"), c.cached);
    ::umount2(w.data_dir.c_str(), MNT_DETACH);
  }
}

}  // namespace
}  // namespace police::testing
