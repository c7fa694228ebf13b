// The feed selection against a loopback server: rotation, single entries, installed apps and
// the re-runs, included screens, a failed download, empty screens and the embedded feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/binding_check.h"
#include "crosspromo/orvo_image_name.h"
#include "engine/content_files.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/crosspromo/loopback_server.h"

namespace police::testing {
namespace {

// Runs a real manager in its own world against a loopback HTTP server. A test publishes a
// document, prepares preferences or installed packages, then opens the slot scene and steps frames
// until the feeds report ready. That order matters: each feed downloads its document once, so
// entries served after the download would not be seen.
class FeedSelection : public ::testing::Test {
 protected:
  // Serves a feed and one PNG per image path it names.
  void ServeFeed(const std::vector<FeedEntry>& entries) {
    server.Serve("/ad/1.json", FeedJson(entries));
    // Entries without an image on this server, such as "-", are skipped. The path is cut at the
    // "?", so the image URL of "a" is served and counted as "/img/a.png".
    for (const auto& e : entries)
      if (e.imgurl.starts_with(server.Url("")))
        server.Serve(
            e.imgurl.substr(server.Url("").size(), e.imgurl.find('?') - server.Url("").size()),
            PngBytes(8, 4));
  }
  std::string Img(const std::string& name) { return server.Url("/img/" + name + ".png?1"); }
  // Overwrites any feed_url the caller set; the other settings are kept.
  Orvo_Manager& Open(CrossPromoSettings settings = {}) {
    settings.feed_url = server.Url("/ad/1.json");
    return w.Open(settings);
  }
  // The main feed's store URLs at each of the next `n` completions.
  std::vector<std::vector<std::string>> MainPasses(Orvo_Manager& m, int n) {
    std::vector<std::vector<std::string>> passes;
    // Starts below any completion time so the first pass counts. Later passes need a strictly
    // newer stamp, because the ready flag alone could count one pass twice.
    float last = -1;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(w.RunUntil([&] { return m.Main_OrvoReady() && m.MainLastUpdated() > last; }));
      last = m.MainLastUpdated();
      passes.push_back(m.Main_BannerURLs);
    }
    return passes;
  }

  // Declared before the world, so it is destroyed after it and outlives the requests the world
  // makes.
  LoopbackServer server;
  CrossPromoWorld w;
};

// The counter moves on before it is used: from an absent counter, read as 0, the first pass shows
// index 1, which is b. When saved it runs 1, 2, 0, 1 and shows b, c, a, b. When not saved, each
// pass starts from 0 again and stays on b.
TEST_F(FeedSelection, RotationAdvancesOnlyWhenTheCounterIsSaved) {
  // Document order c, b, a: the selection sees a, b, c.
  ServeFeed({{"1c", StoreUrl("com.x.c"), Img("c")},
             {"1b", StoreUrl("com.x.b"), Img("b")},
             {"1a", StoreUrl("com.x.a"), Img("a")}});
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "isAd1 set" : "isAd1 clear");
    // A new world per round gives empty preferences, so the second round does not inherit a
    // counter.
    CrossPromoWorld fresh;
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    // Counters are listed by screen number, while the preference key counts from 0: screen 1 is
    // stored as Orvo_ADSlot_0.
    if (saved) settings.saved_counters = {1};
    Orvo_Manager& m = fresh.Open(settings);
    std::vector<std::string> shown;
    std::vector<int> counters;
    float last = -1;
    for (int pass = 0; pass < 4; ++pass) {
      ASSERT_TRUE(fresh.RunUntil([&] { return m.Main_OrvoReady() && m.MainLastUpdated() > last; }));
      last = m.MainLastUpdated();
      ASSERT_EQ(m.Main_BannerURLs.size(), 1u);
      shown.push_back(m.Main_BannerURLs[0]);
      counters.push_back(fresh.prefs.GetInt("Orvo_ADSlot_0", 0));
    }
    const std::string a = StoreUrl("com.x.a"), b = StoreUrl("com.x.b"), c = StoreUrl("com.x.c");
    if (saved) {
      EXPECT_EQ(shown, (std::vector<std::string>{b, c, a, b}));
      EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1}));
    } else {
      EXPECT_EQ(shown, (std::vector<std::string>{b, b, b, b}));
      EXPECT_FALSE(fresh.prefs.HasKey("Orvo_ADSlot_0"));
    }
  }
}

TEST_F(FeedSelection, ScreensInOrderWithASingleEntryAndAStoredCounterOutOfRange) {
  ServeFeed({{"2b", StoreUrl("com.x.2b"), Img("2b")},
             {"2a", StoreUrl("com.x.2a"), Img("2a")},
             {"1a", StoreUrl("com.x.1a"), Img("1a")}});
  // A stored counter past the screen's entries, or one that would overflow, starts again at 0.
  w.prefs.SetInt("Orvo_ADSlot_0", 7);
  // The largest int, where adding one would overflow.
  w.prefs.SetInt("Orvo_ADSlot_1", 2147483647);
  Orvo_Manager& m = Open();
  // Nothing is saved here, so all three passes start from the same stored values. Screen 2 shows
  // 2a at index 0, whereas an absent counter would have led to 2b at index 1.
  for (const auto& pass : MainPasses(m, 3))
    EXPECT_EQ(pass, (std::vector<std::string>{StoreUrl("com.x.1a"), StoreUrl("com.x.2a")}));
  EXPECT_EQ(m.Main_BannerImageURLs, (std::vector<std::string>{Img("1a"), Img("2a")}));
}

// The first run leaves installed apps out. Screen 2 then has no candidates, which causes a re-run
// that admits them for that screen alone. Its counter goes from 0 to 1 and picks two_b; screen 1
// still has one_b as its single candidate, so its index wraps to 0.
TEST_F(FeedSelection, AScreenAllInstalledAdmitsInstalledAppsOnThatScreenOnly) {
  ServeFeed({{"2b", StoreUrl("com.dorvane.two_b"), Img("2b")},
             {"2a", StoreUrl("com.dorvane.two_a"), Img("2a")},
             {"1b", StoreUrl("com.tremko.one_b"), Img("1b")},
             {"1a", StoreUrl("com.dorvane.one_a"), Img("1a")}});
  // Set before the manager opens, so that its first selection already knows them.
  w.systems.bridge.InstalledPackages(
      {"com.dorvane.two_a", "com.dorvane.two_b", "com.dorvane.one_a"});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  EXPECT_TRUE(w.log.Contains("All games in slot installed (Main) Screen ID: 2"));
  EXPECT_FALSE(w.log.Contains("All games in slot installed (Main) Screen ID: 1"));
  EXPECT_EQ(m.InstalledApps(), (std::vector<std::string>{"com.dorvane.two_a", "com.dorvane.two_b",
                                                         "com.dorvane.one_a"}));
  // Screen 1 still leaves out its installed app; screen 2 shows an installed one (the second).
  EXPECT_EQ(m.Main_BannerURLs, (std::vector<std::string>{StoreUrl("com.tremko.one_b"),
                                                         StoreUrl("com.dorvane.two_b")}));
}

// Without the installed apps only p2 and p4 remain, too few for three banners, so the re-run
// brings in p1, p3 and p5. The second p1 entry differs in slot, query and image, but has the same
// package id and must not become a sixth URL.
TEST_F(FeedSelection, BackscreenReRunAddsInstalledAppsAfterTheOthersWithoutDuplicates) {
  std::vector<FeedEntry> entries;
  for (const char* p :
       {"com.dorvane.p1", "com.dorvane.p2", "com.dorvane.p3", "com.tremko.p4", "com.tremko.p5"})
    entries.push_back(
        {"1a", StoreUrl(p), Img(std::string(p).substr(std::string(p).rfind('.') + 1))});
  entries.push_back(
      {"1b", StoreUrl("com.dorvane.p1") + "&hl=x", Img("dup")});  // the same app again
  ServeFeed(entries);
  w.systems.bridge.InstalledPackages({"com.dorvane.p1", "com.dorvane.p3", "com.tremko.p5"});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  // The order is shuffled, so the lists are compared as multisets, which still reveal a repeated
  // URL.
  std::multiset<std::string> got(m.Backscreen_BannerURLs.begin(), m.Backscreen_BannerURLs.end());
  std::multiset<std::string> want;
  for (const char* p :
       {"com.dorvane.p1", "com.dorvane.p2", "com.dorvane.p3", "com.tremko.p4", "com.tremko.p5"})
    want.insert(StoreUrl(p));
  EXPECT_EQ(got, want);
  // The URL list holds all five apps, but textures are loaded for three.
  EXPECT_EQ(m.Backscreen_BannerTextures.size(), 3u);
  EXPECT_TRUE(w.log.Contains("test>>>>>>3"));
  EXPECT_FALSE(w.log.Contains("test>>>>>>4"));
  // A dropped duplicate must not cost a download either.
  EXPECT_EQ(server.Hits("/img/dup.png"), 0);
}

TEST_F(FeedSelection, PackageIdsThatArePrefixesSuffixesOrSubstringsOfOneAnotherAreDifferentApps) {
  struct Case {
    std::string package;
    std::string query;  // after the id
    bool installed;
    bool own;  // this game
  };
  // Screen k + 1 holds case k alone.
  const Case cases[] = {
      {"com.dorvane.racing", "", true, false},      {"com.dorvane.racing2", "", false, false},
      {"com.dorvane.racin", "", false, false},      {"com.dorvane.racing.pro", "", false, false},
      {"xcom.dorvane.racing", "", false, false},    {"com.tremko.b", "&hl=en", true, false},
      {"com.tremko.bb", "", false, false},          {"com.Dorvane.Pemberlyn", "", false, true},
      {"com.Dorvane.Pemberlyn2", "", false, false},
  };
  std::vector<FeedEntry> entries;
  std::vector<std::string> installed, backPool;
  // Counts down so the document lists the highest screen first and the selection has to order
  // them. The index is signed because an unsigned one would never fall below 0. A slot id holds a
  // single screen digit, so the table cannot grow past nine cases.
  for (int k = static_cast<int>(std::size(cases)) - 1; k >= 0; --k) {
    const Case& c = cases[k];
    const std::string url = StoreUrl(c.package) + c.query;
    entries.push_back({std::to_string(k + 1) + "a", url, Img("p")});
    if (c.installed) installed.push_back(c.package);
    // The pool keeps document order and leaves out installed apps only; this game's own entry is
    // expected in it, unlike on the main screens.
    if (!c.installed) backPool.push_back(url);
  }
  ServeFeed(entries);
  w.systems.bridge.InstalledPackages(installed);
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  ASSERT_EQ(m.Main_BannerURLs.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.package);
    const std::string screen = std::to_string(k + 1);
    // A screen whose only app is installed shows it after the re-run; this game never.
    EXPECT_EQ(w.log.Contains("All games in slot installed (Main) Screen ID: " + screen),
              c.installed || c.own);
    // The URL keeps its query. This game's screen, number 8, leaves an empty string at index 7, so
    // screen 9 still sits at index 8.
    EXPECT_EQ(m.Main_BannerURLs[k], c.own ? "" : StoreUrl(c.package) + c.query);
  }
  EXPECT_EQ(m.BackscreenPool(), backPool);
}

// The pool keeps the first entry of an app and drops later ones with the same id, so the "&hl=de"
// variant of com.x.a goes. com.x.ab begins with that id but is another app and stays.
TEST_F(FeedSelection, TheBackScreenDropsTheSameAppOnlyNotAppsWhoseIdsContainItsId) {
  ServeFeed({{"1a", StoreUrl("com.x.a"), Img("a")},
             {"1b", StoreUrl("com.x.ab"), Img("ab")},
             {"1c", StoreUrl("com.x.a") + "&hl=de", Img("a2")},
             {"1d", StoreUrl("com.x.c"), Img("c")}});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m)) << m.BackscreenFeedProblem();
  EXPECT_EQ(m.BackscreenPool(), (std::vector<std::string>{StoreUrl("com.x.a"), StoreUrl("com.x.ab"),
                                                          StoreUrl("com.x.c")}));
  EXPECT_EQ(m.Backscreen_BannerTextures.size(), 3u);
}

TEST_F(FeedSelection, SlotLettersMayBeAnyCharacter) {
  ServeFeed({{"2日", StoreUrl("com.x.two"), Img("two")},
             {"1ü", StoreUrl("com.x.u"), Img("u")},
             {"1é", StoreUrl("com.x.e"), Img("e")}});
  Orvo_Manager& m = Open();
  // All three letters take several bytes in UTF-8, so both feeds become ready only if slot ids are
  // split by character.
  ASSERT_TRUE(w.BothReady(m)) << m.MainFeedProblem() << " / " << m.BackscreenFeedProblem();
  // Screen 1 shows its second entry (the counter is not saved).
  EXPECT_EQ(m.Main_BannerURLs,
            (std::vector<std::string>{StoreUrl("com.x.u"), StoreUrl("com.x.two")}));
}

TEST_F(FeedSelection, OnlyABannerWhoseImageIsLoadedNeedsAnImageUrl) {
  // Screens 1 and 3 come without "imgurl".
  ServeFeed({{"3a", StoreUrl("com.x.3"), "-"},
             {"2a", StoreUrl("com.x.2"), Img("2")},
             {"1a", StoreUrl("com.x.1"), "-"}});
  for (const bool alsoScreen1 : {false, true}) {
    SCOPED_TRACE(alsoScreen1 ? "screens 1 and 2 loaded" : "screen 2 loaded");
    CrossPromoWorld fresh;
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    // Only screens in this list have their images loaded; the others are still selected and keep
    // their URLs.
    settings.included_screens = alsoScreen1 ? std::vector<int>{1, 2} : std::vector<int>{2};
    Orvo_Manager& m = fresh.Open(settings);
    if (alsoScreen1) {
      // Readiness is expected never to come, so a fixed second of game time is run instead of
      // waiting for it.
      fresh.RunGame(1);
      EXPECT_FALSE(m.Main_OrvoReady());
      EXPECT_NE(m.MainFeedProblem().find("\"1a\" has no \"imgurl\""), std::string::npos)
          << m.MainFeedProblem();
      continue;
    }
    ASSERT_TRUE(fresh.RunUntil([&] { return m.Main_OrvoReady(); })) << m.MainFeedProblem();
    EXPECT_EQ(m.Main_BannerURLs, (std::vector<std::string>{StoreUrl("com.x.1"), StoreUrl("com.x.2"),
                                                           StoreUrl("com.x.3")}));
    // An unloaded screen holds the shared blank texture, so the list stays aligned with the URLs.
    EXPECT_EQ(m.Main_BannerTextures[0], Orvo_Manager::BlankTexture());
    EXPECT_EQ(m.Main_BannerTextures[1]->Width(), 8);
    EXPECT_EQ(m.Main_BannerTextures[2], Orvo_Manager::BlankTexture());
  }
}

// Both worlds seed their random generator with the same number, so their first orders must agree.
// They are compared before the first world steps on, since a refresh shuffles again.
TEST_F(FeedSelection, BackscreenShuffleFollowsTheSeed) {
  std::vector<FeedEntry> entries;
  for (int i = 0; i < 6; ++i)
    entries.push_back({"1a", StoreUrl("com.x.p" + std::to_string(i)), Img("p")});
  ServeFeed(entries);
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  CrossPromoWorld other;
  CrossPromoSettings settings;
  settings.feed_url = server.Url("/ad/1.json");
  Orvo_Manager& m2 = other.Open(settings);
  ASSERT_TRUE(other.BothReady(m2));
  EXPECT_EQ(m.Backscreen_BannerURLs, m2.Backscreen_BannerURLs);
  // Refreshes reshuffle: within a few passes the order changes.
  const auto first = m.Backscreen_BannerURLs;
  bool changed = false;
  // Six entries have 720 orders, so one reshuffle could repeat the first by chance; up to five
  // passes are allowed.
  for (int pass = 0; pass < 5 && !changed; ++pass) {
    const float last = m.BackscreenLastUpdated();
    ASSERT_TRUE(
        w.RunUntil([&] { return m.Backscreen_OrvoReady() && m.BackscreenLastUpdated() > last; }));
    changed = m.Backscreen_BannerURLs != first;
  }
  EXPECT_TRUE(changed);
}

TEST_F(FeedSelection, IncludedScreensLoadOnlyTheirImages) {
  ServeFeed({{"3a", StoreUrl("com.x.3"), Img("3")},
             {"2a", StoreUrl("com.x.2"), Img("2")},
             {"1a", StoreUrl("com.x.1"), Img("1")}});
  CrossPromoSettings settings;
  // Narrows the images that are loaded, not the screens listed: there are still three textures,
  // and only the middle one is 8 wide, the size ServeFeed serves.
  settings.included_screens = {2};
  Orvo_Manager& m = Open(settings);
  ASSERT_TRUE(w.RunUntil([&] { return m.Main_OrvoReady(); }));
  ASSERT_EQ(m.Main_BannerTextures.size(), 3u);
  EXPECT_EQ(m.Main_BannerTextures[0], Orvo_Manager::BlankTexture());
  EXPECT_EQ(m.Main_BannerTextures[2], Orvo_Manager::BlankTexture());
  EXPECT_EQ(m.Main_BannerTextures[0]->Width(), 100);
  EXPECT_EQ(m.Main_BannerTextures[0]->Height(), 100);
  EXPECT_EQ(m.Main_BannerTextures[1]->Width(), 8);
}

TEST_F(FeedSelection, AFailedDownloadIsNeverRetried) {
  // Nothing served: 404.
  Orvo_Manager& m = Open();
  // There is no completion to wait for, so half a minute of game time gives a retry the chance to
  // show up in the hit count.
  w.RunGame(30);
  EXPECT_FALSE(m.Main_OrvoReady());
  EXPECT_FALSE(m.Backscreen_OrvoReady());
  // The main and back screen feeds each download the document themselves.
  EXPECT_EQ(server.Hits("/ad/1.json"), 2);  // once per feed
  EXPECT_NE(m.MainFeedProblem().find("HTTP status 404"), std::string::npos);
  EXPECT_TRUE(w.log.Contains("Orvo feed (Main) unusable: " + m.MainFeedProblem()));
}

TEST_F(FeedSelection, TheDocumentIsDownloadedOncePerManagerAndImagesComeFromMemory) {
  ServeFeed({{"1b", StoreUrl("com.x.b"), Img("b")},
             {"1a", StoreUrl("com.x.a"), Img("a")},
             {"1c", StoreUrl("com.x.c"), Img("c")}});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  const auto imageHits = [this] {
    return server.Hits("/img/a.png") + server.Hits("/img/b.png") + server.Hits("/img/c.png");
  };
  const int hits = imageHits();
  // A lower bound, because the main and back screen feeds may both request the same image before
  // it is in memory.
  EXPECT_GE(hits, 3);
  // Four more selections must leave both hit counts as they were, so they work from the kept
  // document and images.
  MainPasses(m, 4);
  EXPECT_EQ(server.Hits("/ad/1.json"), 2);  // once per feed
  EXPECT_EQ(imageHits(), hits);
}

// All entries belong to screen 1, so the main list has one banner and the back list three. The
// logged count is 3 although the main list was asked for.
TEST_F(FeedSelection, MainTextureRequestsLogTheBackscreenCount) {
  ServeFeed({{"1a", StoreUrl("com.x.a"), Img("a")},
             {"1b", StoreUrl("com.x.b"), Img("b")},
             {"1c", StoreUrl("com.x.c"), Img("c")}});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.BothReady(m));
  w.log.Clear();
  ASSERT_TRUE(m.GetAdTexture(1, false));
  EXPECT_EQ(w.log.Lines()[0].text, "GetAdTexture requested! bannerIndex:1, isBackscreen:False");
  EXPECT_EQ(w.log.Lines()[1].text, "COUNT IS>>>>>>>>>>>>>>3");
  // Banner numbers outside the lists are refused.
  for (const int bad : {0, -1, 2, 99}) {
    // Banner numbers start at 1: with one main banner 2 is already out of range, and with three
    // back banners 4 is.
    EXPECT_EQ(m.GetAdTexture(bad, false), nullptr) << bad;
    EXPECT_EQ(m.GetAdURL(bad, false), "") << bad;
  }
  for (const int bad : {0, 4}) {
    EXPECT_EQ(m.GetAdTexture(bad, true), nullptr) << bad;
    EXPECT_EQ(m.GetAdURL(bad, true), "") << bad;
  }
}

// A re-run admits installed apps but never this game, so repeating it could not fill the screen
// and it happens just once.
TEST_F(FeedSelection, AScreenOfOnlyThisGameKeepsItsPlaceEmpty) {
  // Screen 2 holds only this game's own entries: it stays empty after the one re-run.
  ServeFeed({{"3a", StoreUrl("com.x.3"), Img("3")},
             {"2a", StoreUrl("com.Dorvane.Pemberlyn"), Img("own")},
             {"1a", StoreUrl("com.x.1"), Img("1")}});
  Orvo_Manager& m = Open();
  ASSERT_TRUE(w.RunUntil([&] { return m.Main_OrvoReady(); }));
  EXPECT_EQ(m.Main_BannerURLs,
            (std::vector<std::string>{StoreUrl("com.x.1"), "", StoreUrl("com.x.3")}));
  // The place exists, so it gives the blank texture; a number outside the list would give null.
  EXPECT_EQ(m.GetAdTexture(2, false), Orvo_Manager::BlankTexture());
  EXPECT_EQ(w.log.CountOf("All games in slot installed (Main) Screen ID: 2"), 2);  // run and re-run
}

TEST_F(FeedSelection, TheEmbeddedFeedShowsBannersWithNoServer) {
  CrossPromoSettings settings;
  settings.feed_url = EmbeddedFeedUrl();
  ASSERT_FALSE(settings.feed_url.empty());
  // Opens through the world directly, because the fixture's Open would replace the embedded URL
  // with the server's.
  Orvo_Manager& m = w.Open(settings);
  ASSERT_TRUE(w.BothReady(m));
  ASSERT_EQ(m.Main_BannerURLs.size(), 3u);
  for (const auto& t : m.Main_BannerTextures) EXPECT_EQ(t->Width(), 320);
  ASSERT_EQ(m.Backscreen_BannerTextures.size(), 3u);
  for (const auto& t : m.Backscreen_BannerTextures) EXPECT_EQ(t->Height(), 100);
  // The banners were copied into the cache folder, under the file name form of the feed.
  for (const std::string& image : m.Main_BannerImageURLs) {
    // The cached name starts with the last URL segment up to its first dot, then an underscore:
    // "x.png" gives a name beginning "x_".
    const std::string file = OrvoImageName::FromUrl(image).FileName();
    const std::string segment = image.substr(image.rfind('/') + 1);
    EXPECT_TRUE(file.starts_with(segment.substr(0, segment.find('.')) + "_")) << file;
    EXPECT_TRUE(std::filesystem::exists(w.CacheDir() + "/" + file)) << file;
  }
}

}  // namespace
}  // namespace police::testing

namespace police::testing {
namespace {

// Pressing G must advance the rotation within one frame instead of at the next timed refresh. From
// counter 1 (b) it goes to 2 (c), and from 2 back to 0 (a).
TEST(CrossPromoSlots, KeyGReselectsTheMainFeedAtOnceAndTheBindingsResolve) {
  LoopbackServer server;
  server.Serve("/ad/1.json", FeedJson({{"1c", StoreUrl("com.x.c"), server.Url("/i/c.png")},
                                       {"1b", StoreUrl("com.x.b"), server.Url("/i/b.png")},
                                       {"1a", StoreUrl("com.x.a"), server.Url("/i/a.png")}}));
  for (const char* n : {"a", "b", "c"})
    server.Serve(std::string("/i/") + n + ".png", PngBytes(2, 2));
  CrossPromoWorld w;
  CrossPromoSettings settings;
  settings.feed_url = server.Url("/ad/1.json");
  settings.saved_counters = {1};
  Orvo_Manager& m = w.Open(settings);
  EXPECT_TRUE(CheckBindings(w.world).empty());
  ASSERT_TRUE(w.BothReady(m));
  // The new selection can then be ready in the same frame, without waiting for a download.
  w.RunGame(1);  // every image in memory now
  const std::string order[] = {StoreUrl("com.x.a"), StoreUrl("com.x.b"), StoreUrl("com.x.c")};
  // Read back, not assumed, because timed refreshes may have moved the counter during the second
  // just run.
  const int before = w.prefs.GetInt("Orvo_ADSlot_0", -1);
  ASSERT_EQ(m.Main_BannerURLs, (std::vector<std::string>{order[before]}));
  w.systems.input.PressKey(Key::G);
  w.Step();
  const int after = (before + 1) % 3;
  EXPECT_EQ(w.prefs.GetInt("Orvo_ADSlot_0", -1), after);
  EXPECT_TRUE(m.Main_OrvoReady());
  EXPECT_EQ(m.Main_BannerURLs, (std::vector<std::string>{order[after]}));
}

}  // namespace
}  // namespace police::testing
