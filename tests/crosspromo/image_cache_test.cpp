// The image cache against a loopback server and a real data directory: file names and
// versions, reads from disk, corrupt files, failed downloads, and the 30-day sweep that stays
// inside DATA_DIR/crosspromo/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crosspromo/orvo_image_name.h"
#include "platform/files.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/crosspromo/loopback_server.h"

namespace police::testing {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an ofstream creates none. The temporary stream is closed
// at the end of its statement, so the bytes are on disk before a caller changes the file's time or
// opens the manager.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(OrvoImageName, KeysTimestampsAndFileNames) {
  struct Case {
    std::string url, key;
    int timestamp;
    std::string file;
  };
  // The timestamp is the text between the first and second question marks, and it counts only if
  // all of it is a number that fits an int: 43?x gives 43, while 4x and 99999999999 give 0. One
  // sign is accepted, two are not. The file name takes the timestamp before its last dot, so
  // archive.tar.gz becomes archive.tar_1.gz, and at the end if there is no dot.
  const Case cases[] = {
      {"http://h/i/banner_a.png?42", "http://h/i/banner_a.png", 42, "banner_a_42.png"},
      {"http://h/i/banner_a.png", "http://h/i/banner_a.png", 0, "banner_a_0.png"},
      {"http://h/i/banner_a.png?43?x", "http://h/i/banner_a.png", 43, "banner_a_43.png"},
      {"http://h/i/banner_a.png?4x", "http://h/i/banner_a.png", 0, "banner_a_0.png"},
      {"http://h/i/banner_a.png?99999999999", "http://h/i/banner_a.png", 0, "banner_a_0.png"},
      {"http://h/i/banner_a.png?-5", "http://h/i/banner_a.png", -5, "banner_a_-5.png"},
      {"http://h/i/banner_a.png?+5", "http://h/i/banner_a.png", 5, "banner_a_5.png"},
      {"http://h/i/banner_a.png?+-5", "http://h/i/banner_a.png", 0, "banner_a_0.png"},
      {"http://h/i/archive.tar.gz?1", "http://h/i/archive.tar.gz", 1, "archive.tar_1.gz"},
      {"http://h/i/noext?2", "http://h/i/noext", 2, "noext_2"},
  };
  for (const Case& c : cases) {
    const OrvoImageName n = OrvoImageName::FromUrl(c.url);
    EXPECT_EQ(n.key, c.key) << c.url;
    EXPECT_EQ(n.timestamp, c.timestamp) << c.url;
    EXPECT_EQ(n.FileName(), c.file) << c.url;
  }
}

TEST(OrvoImageName, NamesThatWouldLeaveTheFolderAreReplaced) {
  // Last path parts that are empty, a dot name, hold a backslash or control character, or are too
  // long for a file name. The final entry shows that the query is cut off before the name is
  // judged.
  const std::string cases[] = {
      "http://h/i/",          "http://h/i/.",
      "http://h/i/..",        "http://h/i/a\\..\\b.png",
      "http://h/i/a\x01.png", "http://h/i/" + std::string(200, 'x') + ".png",
      "file:///x/..?3"};
  for (const std::string& url : cases) {
    const std::string file = OrvoImageName::FromUrl(url).FileName();
    EXPECT_TRUE(file.starts_with("orvo_")) << url << " -> " << file;
    EXPECT_EQ(file.find_first_of("/\\"), std::string::npos) << file;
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
    server.Serve("/ad/1.json", FeedJson({{"1a", StoreUrl("com.x.a"), imgurl}}));
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    settings.backscreen_limit = 1;
    Orvo_Manager& m = world.Open(settings);
    // Set once the world has opened the manager, so the flag has to be in place before the test
    // runs frames through BothReady.
    m.UseCaching = useCaching;
    return m;
  }
  // Each test gets a new fixture, so hit counts start at zero. The server also outlives the
  // worlds, which are locals of the test bodies.
  LoopbackServer server;
};

TEST_F(ImageCache, ANewTimestampIsANewFileAndTheOldOneStays) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  {
    CrossPromoWorld w;
    Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?1"));
    ASSERT_TRUE(w.BothReady(m));
    EXPECT_TRUE(fs::exists(w.CacheDir() + "/banner_a_1.png"));
  }
  // Both feeds start at once, so each may have downloaded it.
  const int first = server.Hits("/img/banner_a.png");
  ASSERT_GE(first, 1);
  CrossPromoWorld w;
  // Version 1 is put in place by hand, so the checks below do not depend on what the first world
  // left behind.
  WriteFile(w.CacheDir() + "/banner_a_1.png", PngBytes(4, 4));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?2"));
  ASSERT_TRUE(w.BothReady(m));
  // Requests for ?1 and ?2 are counted under the same path, so a rise above first means version 2
  // was downloaded and not answered from banner_a_1.png.
  EXPECT_GT(server.Hits("/img/banner_a.png"), first);
  EXPECT_TRUE(fs::exists(w.CacheDir() + "/banner_a_1.png"));
  EXPECT_TRUE(fs::exists(w.CacheDir() + "/banner_a_2.png"));
}

TEST_F(ImageCache, ACachedFileIsReadFromDiskAndTouched) {
  CrossPromoWorld w;
  const std::string file = w.CacheDir() + "/banner_a_0.png";
  // No image route is served in this test, so a width of 6 can only come from this file.
  WriteFile(file, PngBytes(6, 3));
  std::string error;
  // Ten days is old enough to show a touch, yet young enough for the 30-day sweep to leave the
  // file alone.
  ASSERT_TRUE(files::SetLastWriteTime(file, kTestDate - timespan::FromDays(10), error));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(server.Hits("/img/banner_a.png"), 0);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 6);
  // Without the touch on reading, this difference would still be about ten days.
  EXPECT_LT(w.clock.Now() - *files::LastWriteTime(file), timespan::FromSeconds(60));
}

TEST_F(ImageCache, ADataDirectoryWithOddCharactersIsReadBack) {
  // The space, #, ? and % all matter in a URL: in a file: URL built without escaping, the path
  // would end at the # and the picture would not be found.
  CrossPromoWorld w("saves #1 ?100%");
  const std::string file = w.CacheDir() + "/banner_a_0.png";
  WriteFile(file, PngBytes(7, 2));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(server.Hits("/img/banner_a.png"), 0);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 7);
}

TEST_F(ImageCache, WithoutCachingFilesAreWrittenButNeverRead) {
  server.Serve("/img/banner_a.png", PngBytes(4, 4));
  CrossPromoWorld w;
  // The disk copy is 9 x 9 and the served one 4 x 4, so the width tells which was shown.
  WriteFile(w.CacheDir() + "/banner_a_0.png", PngBytes(9, 9));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"), false);
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_GE(server.Hits("/img/banner_a.png"), 1);
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 4);
  // Compared in whole seconds. The planted file got its time from the machine, so a match with the
  // world's clock shows it was written again.
  EXPECT_EQ(*files::LastWriteTime(w.CacheDir() + "/banner_a_0.png") / timespan::kTicksPerSecond,
            w.clock.Now() / timespan::kTicksPerSecond);
}

TEST_F(ImageCache, ACorruptCachedFileIsDeletedAndDownloadedAgainWithOneTexture) {
  server.Serve("/img/banner_a.png", PngBytes(5, 5));
  // Both kinds of bad entry exist under the right name: one is read but does not decode, the other
  // is a directory and cannot be read at all.
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "not an image");
    CrossPromoWorld w;
    const std::string file = w.CacheDir() + "/banner_a_7.png";
    if (unreadable)
      fs::create_directories(file);  // a read reports an error
    else
      WriteFile(file, "half a picture");
    Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?7"));
    ASSERT_TRUE(w.BothReady(m));
    // The failed disk read must not leave a texture of its own beside the downloaded one.
    ASSERT_EQ(m.Main_BannerTextures.size(), 1u);
    EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 5);
    ASSERT_EQ(m.Backscreen_BannerTextures.size(), 1u);
    // In the directory case this holds only if the directory was removed before the download was
    // saved.
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(files::LastWriteTime(file).has_value(), true);
  }
}

TEST_F(ImageCache, AFailedDownloadWritesNothingAndShowsThePlaceholder) {
  Route gone;
  gone.body = "<html>gone</html>";
  gone.status = 404;
  server.Serve("/img/banner_a.png", gone);
  CrossPromoWorld w;
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png?3"));
  // A failed image does not hold the feed back: it becomes ready with the placeholder in the
  // banner's place.
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_EQ(m.Main_BannerTextures[0]->Name(), "Placeholder");
  EXPECT_FALSE(fs::exists(w.CacheDir() + "/banner_a_3.png"));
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
  // All files are written before any is dated, since writing sets the time anew.
  for (const auto& f : {old31, kept29, other, nested, store, top, outside}) WriteFile(f, "x");
  std::string error;
  for (const auto& f : {old31, other, nested, store, top, outside})
    ASSERT_TRUE(files::SetLastWriteTime(f, kTestDate - timespan::FromDays(31), error));
  // 29 and 31 days lie on either side of the 30-day limit.
  ASSERT_TRUE(files::SetLastWriteTime(kept29, kTestDate - timespan::FromDays(29), error));
  Orvo_Manager& m = Open(w, server.Url("/img/banner_a.png"));
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_TRUE(m.CacheCleanedThisSession);
  EXPECT_FALSE(fs::exists(old31));
  // The sweep goes by age and not by name or type, so a text file goes too.
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(fs::exists(kept29));
  // The nested file is just as old but stays, because the sweep does not enter subfolders.
  for (const auto& f : {nested, store, top, outside}) EXPECT_TRUE(fs::exists(f)) << f;
  // Old again after the first sweep: later completions of both feeds leave it.
  ASSERT_TRUE(files::SetLastWriteTime(kept29, kTestDate - timespan::FromDays(40), error));
  const float last = m.MainLastUpdated();
  w.RunGame(11);
  // Proves that a refresh completed in those 11 seconds; otherwise the file's survival would say
  // nothing about a second sweep.
  EXPECT_GT(m.MainLastUpdated(), last);
  EXPECT_TRUE(fs::exists(kept29));
}

}  // namespace
}  // namespace police::testing
