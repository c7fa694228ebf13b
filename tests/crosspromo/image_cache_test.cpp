// The image cache against a loopback server and a real data directory: file names and
// versions, reads from disk, corrupt files, failed downloads, and the 30-day sweep that stays
// inside DATA_DIR/crosspromo/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "crosspromo/orvo_image_name.h"
#include "platform/files.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/crosspromo/loopback_server.h"

namespace police::testing {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first, so a test can plant a file in the cache folder before a manager
// has run. Binary mode keeps the PNG bytes as they are.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes then
// fails instead of throwing.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where the cache keeps the image of `url`.
std::string CacheFile(const CrossPromoWorld& w, const std::string& url) {
  // The name depends on the version as well as the key, so "?1" and "?2" of one image give two
  // paths here. Pass the same query that the feed entry carries.
  return w.CacheDir() + "/" + OrvoImageName::FromUrl(url).FileName();
}

TEST(OrvoImageName, KeysTimestampsAndFileNames) {
  // "#" stands for the key's digest.
  struct Case {
    std::string url, key;
    int timestamp;
    std::string file;
  };
  // The version is the text between the first "?" and the next one, and it counts only if all of
  // it is a number that fits an int: "43?x" gives 43, while "4x", "+-5" and 99999999999 give 0.
  // The extension starts at the last dot, so archive.tar.gz splits into "archive.tar" and ".gz".
  const Case cases[] = {
      {"http://h/i/banner_a.png?42", "http://h/i/banner_a.png", 42, "banner_a_#_42.png"},
      {"http://h/i/banner_a.png", "http://h/i/banner_a.png", 0, "banner_a_#_0.png"},
      {"http://h/i/banner_a.png?43?x", "http://h/i/banner_a.png", 43, "banner_a_#_43.png"},
      {"http://h/i/banner_a.png?4x", "http://h/i/banner_a.png", 0, "banner_a_#_0.png"},
      {"http://h/i/banner_a.png?99999999999", "http://h/i/banner_a.png", 0, "banner_a_#_0.png"},
      {"http://h/i/banner_a.png?-5", "http://h/i/banner_a.png", -5, "banner_a_#_-5.png"},
      {"http://h/i/banner_a.png?+5", "http://h/i/banner_a.png", 5, "banner_a_#_5.png"},
      {"http://h/i/banner_a.png?+-5", "http://h/i/banner_a.png", 0, "banner_a_#_0.png"},
      {"http://h/i/archive.tar.gz?1", "http://h/i/archive.tar.gz", 1, "archive.tar_#_1.gz"},
      {"http://h/i/noext?2", "http://h/i/noext", 2, "noext_#_2"},
  };
  for (const Case& c : cases) {
    const OrvoImageName n = OrvoImageName::FromUrl(c.url);
    EXPECT_EQ(n.key, c.key) << c.url;
    EXPECT_EQ(n.timestamp, c.timestamp) << c.url;
    std::string file = c.file;
    // The digest is taken from the parsed name itself, so the table fixes where it stands in the
    // file name, and the checks below fix its length and alphabet, but no digest value is pinned.
    file.replace(file.find('#'), 1, n.digest);
    EXPECT_EQ(n.FileName(), file) << c.url;
    EXPECT_EQ(n.digest.size(), OrvoImageName::kDigestLength) << c.url;
    EXPECT_EQ(n.digest.find_first_not_of("0123456789abcdef"), std::string::npos) << n.digest;
  }
}

TEST(OrvoImageName, ImagesOfTheSameFileNameGetFilesOfTheirOwn) {
  const auto file = [](const std::string& url) { return OrvoImageName::FromUrl(url).FileName(); };
  EXPECT_NE(file("http://h/apps/one/banner.png?1"), file("http://h/apps/two/banner.png?1"));
  // Only the host differs here, so the digest has to cover the whole key and not just the path.
  EXPECT_NE(file("http://h/apps/one/banner.png?1"), file("http://g/apps/one/banner.png?1"));
  // The version alone tells two files of one image apart; the digest stays.
  EXPECT_EQ(OrvoImageName::FromUrl("http://h/a/b.png?1").digest,
            OrvoImageName::FromUrl("http://h/a/b.png?2").digest);
  EXPECT_NE(file("http://h/a/b.png?1"), file("http://h/a/b.png?2"));
}

TEST(OrvoImageName, NamesThatWouldLeaveTheFolderAreReplaced) {
  // The last parts are, in order: empty, a single dot, a double dot, one with backslashes, one
  // with a control character, one of 204 characters, and a double dot that appears only once "?3"
  // is cut off.
  const std::string cases[] = {
      "http://h/i/",          "http://h/i/.",
      "http://h/i/..",        "http://h/i/a\\..\\b.png",
      "http://h/i/a\x01.png", "http://h/i/" + std::string(200, 'x') + ".png",
      "file:///x/..?3"};
  for (const std::string& url : cases) {
    const std::string file = OrvoImageName::FromUrl(url).FileName();
    EXPECT_TRUE(file.starts_with("orvo_")) << url << " -> " << file;
    EXPECT_EQ(file.find_first_of("/\\"), std::string::npos) << file;
    // The bound shows that the 204-character name is replaced as a whole and not kept behind the
    // prefix.
    EXPECT_LT(file.size(), 40u) << file;
  }
  // Different keys get different names.
  EXPECT_NE(OrvoImageName::FromUrl("http://a/..").FileName(),
            OrvoImageName::FromUrl("http://b/..").FileName());
}

class ImageCache : public ::testing::Test {
 protected:
  // One screen, one app; the back screen needs three, so the limit is 1.
  Orvo_Manager& Open(CrossPromoWorld& world, const std::string& imgurl, bool useCaching = true) {
    // The feed is served before the world opens, so the manager's first request finds it. A test
    // that also wants the image downloaded must serve that route itself.
    server.Serve("/ad/1.json", FeedJson({{"1a", StoreUrl("com.x.a"), imgurl}}));
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    settings.backscreen_limit = 1;
    Orvo_Manager& m = world.Open(settings);
    // The manager exists only after Open returns, so the flag is set here, before the test waits
    // for the feeds and their images.
    m.UseCaching = useCaching;
    return m;
  }
  // Each test gets a new fixture and so a new server, with hit counts that start at zero. Worlds
  // opened one after another within a test share the counts.
  LoopbackServer server;
};

TEST_F(ImageCache, ANewTimestampIsANewFileAndTheOldOneStays) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  const std::string v1 = server.Url("/img/banner_a.png?1"), v2 = server.Url("/img/banner_a.png?2");
  {
    CrossPromoWorld w;
    Orvo_Manager& m = Open(w, v1);
    ASSERT_TRUE(w.BothReady(m));
    EXPECT_TRUE(fs::exists(CacheFile(w, v1)));
  }
  // Both feeds start at once, so each may have downloaded it.
  const int first = server.Hits("/img/banner_a.png");
  ASSERT_GE(first, 1);
  CrossPromoWorld w;
  // The old version is planted here, so the check that it survives does not depend on what the
  // first world left on disk.
  WriteFile(CacheFile(w, v1), PngBytes(4, 4));
  Orvo_Manager& m = Open(w, v2);
  ASSERT_TRUE(w.BothReady(m));
  // Hits are counted by path without the query, so requests for both versions add up. A count
  // above the first world's means that version 2 was fetched although version 1 was on disk.
  EXPECT_GT(server.Hits("/img/banner_a.png"), first);
  EXPECT_TRUE(fs::exists(CacheFile(w, v1)));
  EXPECT_TRUE(fs::exists(CacheFile(w, v2)));
}

TEST_F(ImageCache, TwoAppsWithTheSameImageFileNameShowTheirOwnBannersOnEveryStart) {
  const std::string one = server.Url("/apps/one/banner.png?1"),
                    two = server.Url("/apps/two/banner.png?1");
  server.Serve("/ad/1.json",
               FeedJson({{"2a", StoreUrl("com.x.two"), two}, {"1a", StoreUrl("com.x.one"), one}}));
  server.Serve("/apps/one/banner.png", PngBytes(6, 2));
  server.Serve("/apps/two/banner.png", PngBytes(9, 2));
  CrossPromoSettings settings;
  settings.feed_url = server.Url("/ad/1.json");
  settings.backscreen_limit = 2;
  // Maps each store URL to the width of its main banner, then checks that the back screen shows
  // the same width for the same app. A back screen URL missing from the main list would get width
  // 0 from the map and fail the comparison.
  const auto widths = [](const Orvo_Manager& m) {
    std::map<std::string, int> shown;
    for (std::size_t i = 0; i < m.Main_BannerURLs.size(); ++i)
      shown[m.Main_BannerURLs[i]] = m.Main_BannerTextures[i]->Width();
    for (std::size_t i = 0; i < m.Backscreen_BannerURLs.size(); ++i)
      EXPECT_EQ(m.Backscreen_BannerTextures[i]->Width(), shown[m.Backscreen_BannerURLs[i]]);
    return shown;
  };
  // The widths 6 and 9 tell the two images apart. If both apps shared one cache file, one of them
  // would show the other's width on the second pass.
  const std::map<std::string, int> want = {{StoreUrl("com.x.one"), 6}, {StoreUrl("com.x.two"), 9}};
  CrossPromoWorld w;
  // A file of the old naming, shared by both images, is not read.
  WriteFile(w.CacheDir() + "/banner_1.png", PngBytes(3, 3));
  // Both passes use one world and so one data directory: the first fills the cache, and the second
  // must get both banners from it.
  for (const bool fromCache : {false, true}) {
    SCOPED_TRACE(fromCache ? "from the cache" : "first start");
    // Taken before the manager opens, so on the second pass it holds all downloads of the first,
    // and any further request breaks the equality below.
    const int hits = server.Hits("/apps/one/banner.png") + server.Hits("/apps/two/banner.png");
    Orvo_Manager& m = w.Open(settings);
    ASSERT_TRUE(w.BothReady(m));
    EXPECT_EQ(widths(m), want);
    EXPECT_TRUE(fs::exists(CacheFile(w, one)));
    EXPECT_TRUE(fs::exists(CacheFile(w, two)));
    if (fromCache) {
      EXPECT_EQ(server.Hits("/apps/one/banner.png") + server.Hits("/apps/two/banner.png"), hits);
    }
    w.world.Destroy(*w.world.FindObject("Canvas"));  // the next start: a manager of its own
    w.Step();
  }
  EXPECT_TRUE(fs::exists(w.CacheDir() + "/banner_1.png"));  // left to the 30-day sweep
}

TEST_F(ImageCache, ACachedFileIsReadFromDiskAndTouched) {
  CrossPromoWorld w;
  // The URL has no query, so the file carries version 0. No route is served for the image, which
  // leaves the planted file as the only source of a texture 6 wide.
  const std::string file = CacheFile(w, server.Url("/img/banner_a.png"));
  WriteFile(file, PngBytes(6, 3));
  std::string error;
  ASSERT_TRUE(files::SetLastWriteTime(file, kTestDate - timespan::FromDays(10), error));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(server.Hits("/img/banner_a.png"), 0);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 6);
  // The file was set 10 days back, so an age under 60 seconds proves that reading it renewed its
  // time. The sweep goes by that time, so an image still in use does not age out.
  EXPECT_LT(w.clock.Now() - *files::LastWriteTime(file), timespan::FromSeconds(60));
}

TEST_F(ImageCache, ALinkInTheCacheFolderIsNeverFollowedOutOfIt) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  CrossPromoWorld w;
  const std::string outside = w.root + "/outside/picture.png";
  WriteFile(outside, PngBytes(5, 5));
  std::string error;
  // An old time works as a marker: a touch that went through the link would move it, and the
  // checks below would see the change.
  const Ticks old = kTestDate - timespan::FromDays(3);
  ASSERT_TRUE(files::SetLastWriteTime(outside, old, error)) << error;
  const std::string file = CacheFile(w, server.Url("/img/banner_a.png"));
  fs::create_directories(w.CacheDir());
  fs::create_symlink(outside, file);
  // Setting the time must fail on the link itself, before any manager is involved, and must leave
  // the target's time alone.
  EXPECT_FALSE(files::SetLastWriteTime(file, kTestDate, error));
  EXPECT_EQ(files::LastWriteTime(outside), old);

  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 4);  // downloaded, not read through the link
  EXPECT_EQ(files::LastWriteTime(outside), old);
  EXPECT_EQ(ReadBytes(outside), PngBytes(5, 5));
  // The download has to replace the link with a file of its own. Writing through the link would
  // have put the 4x4 image into the outside file.
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(file), PngBytes(4, 4));
}

TEST_F(ImageCache, ADataDirectoryWithOddCharactersIsReadBack) {
  // A space, "#", "?" and "%" all have a special meaning in URLs. A path turned into a file URL
  // without escaping would be cut at the "#", and the planted file would not be found.
  CrossPromoWorld w("saves #1 ?100%");
  const std::string file = CacheFile(w, server.Url("/img/banner_a.png"));
  WriteFile(file, PngBytes(7, 2));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(server.Hits("/img/banner_a.png"), 0);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 7);
}

TEST_F(ImageCache, WithoutCachingFilesAreWrittenButNeverRead) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  CrossPromoWorld w;
  const std::string file = CacheFile(w, server.Url("/img/banner_a.png"));
  // The planted image is 9 wide and the served one 4, so the width below shows which of them was
  // used.
  WriteFile(file, PngBytes(9, 9));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"), false);
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_GE(server.Hits("/img/banner_a.png"), 1);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 4);
  // Integer division drops the fraction, so the two times have to fall in the same second. This
  // shows that the file was written during the run even though it was not read.
  EXPECT_EQ(*files::LastWriteTime(file) / timespan::kTicksPerSecond,
            w.clock.Now() / timespan::kTicksPerSecond);
}

TEST_F(ImageCache, ACorruptCachedFileIsDeletedAndDownloadedAgainWithOneTexture) {
  server.Serve("/img/banner_a.png", PngBytes(5, 5));
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "not an image");
    CrossPromoWorld w;
    const std::string file = CacheFile(w, server.Url("/img/banner_a.png?7"));
    if (unreadable)
      fs::create_directories(file);  // a read reports an error
    else
      WriteFile(file, "half a picture");
    Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?7"));
    ASSERT_TRUE(w.BothReady(m));
    // The failed read must not leave a texture of its own in the list: one banner means one
    // texture, the downloaded one.
    ASSERT_EQ(m.Main_BannerTextures.size(), 1u);
    EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 5);
    ASSERT_EQ(m.Backscreen_BannerTextures.size(), 1u);
    // In the unreadable case a directory stood at this path, so a regular file proves that it was
    // removed and the download saved in its place.
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(files::LastWriteTime(file).has_value(), true);
  }
}

TEST_F(ImageCache, AFailedDownloadWritesNothingAndShowsThePlaceholder) {
  Route gone;
  // The error page has a body on purpose: saving it without a look at the status would leave a
  // file that is no image for the next start to find.
  gone.body = "<html>gone</html>";
  gone.status = 404;
  server.Serve("/img/banner_a.png", gone);
  CrossPromoWorld w;
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?3"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(m.Main_BannerTextures[0]->Name(), "Placeholder");
  EXPECT_FALSE(fs::exists(CacheFile(w, server.Url("/img/banner_a.png?3"))));
  // Counted once both feeds are ready, since each may have made a request of its own. From here on
  // the failure is remembered as well, so the count must stand still.
  const int hits = server.Hits("/img/banner_a.png");
  w.RunGame(12);  // refreshes reuse the memory cache: no new request in this manager
  EXPECT_EQ(server.Hits("/img/banner_a.png"), hits);
}

TEST_F(ImageCache, TheSweepDeletesOldFilesOfTheCacheFolderOnlyAndRunsOncePerManager) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  CrossPromoWorld w;
  const std::string cache = w.CacheDir();
  const std::string data = w.root + "/data";
  const std::string old31 = cache + "/old_1.png", kept29 = cache + "/kept_1.png",
                    other = cache + "/notes.txt", nested = cache + "/sub/old_2.png",
                    store = data + "/prefs/old.db", top = data + "/user_file.txt",
                    outside = w.root + "/outside/old.txt";
  for (const auto& f : {old31, kept29, other, nested, store, top, outside}) WriteFile(f, "x");
  std::string error;
  // Everything but kept29 is made 31 days old, so age alone cannot explain what survives; only the
  // place of the file can.
  for (const auto& f : {old31, other, nested, store, top, outside})
    ASSERT_TRUE(files::SetLastWriteTime(f, kTestDate - timespan::FromDays(31), error));
  ASSERT_TRUE(files::SetLastWriteTime(kept29, kTestDate - timespan::FromDays(29), error));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_TRUE(m.CacheCleanedThisSession);
  EXPECT_FALSE(fs::exists(old31));
  // The sweep goes by age and not by extension, so a text file in the cache folder goes too. It
  // does not descend, so the equally old file in "sub" stays.
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(fs::exists(kept29));
  for (const auto& f : {nested, store, top, outside}) EXPECT_TRUE(fs::exists(f)) << f;
  // Old again after the first sweep: later completions of both feeds leave it.
  ASSERT_TRUE(files::SetLastWriteTime(kept29, kTestDate - timespan::FromDays(40), error));
  // The time of the last update must grow during the run below. Without a finished refresh, the
  // survival of the 40-day-old file would prove nothing.
  const float last = m.MainLastUpdated();
  w.RunGame(11);
  EXPECT_GT(m.MainLastUpdated(), last);
  EXPECT_TRUE(fs::exists(kept29));
}

TEST(ImageCacheSweep, AFileExactlyThirtyDaysOldGoesAndOneASecondYoungerStays) {
  CrossPromoWorld w;
  Orvo_Manager& m = w.Open({});
  const Ticks now = w.clock.Now();
  const std::string at30 = w.CacheDir() + "/at30_1.png", under30 = w.CacheDir() + "/under30_1.png";
  std::string error;
  for (const auto& [file, age] :
       {std::pair{at30, timespan::FromDays(30)},
        std::pair{under30, timespan::FromDays(30) - timespan::FromSeconds(1)}}) {
    ASSERT_TRUE(files::WriteAllBytes(file, "x", error)) << error;
    ASSERT_TRUE(files::SetLastWriteTime(file, now - age, error)) << error;
  }
  // Both ages were computed from this reading. Had the clock moved on by a second, the younger
  // file would also be exactly 30 days old and would go.
  ASSERT_EQ(w.clock.Now(), now);
  // Called directly, without waiting for a feed, so that the limit is tested at one known time: an
  // age equal to 30 days already counts as old.
  m.CleanOldCacheData();
  EXPECT_FALSE(fs::exists(at30));
  EXPECT_TRUE(fs::exists(under30));
}

}  // namespace
}  // namespace police::testing
