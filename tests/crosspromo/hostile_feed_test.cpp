// Feeds from a hostile or broken server: every case ends with a defined feed state, a reason
// for a feed that is not ready, no crash, and nothing written outside the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "crosspromo/orvo_handler.h"
#include "platform/ui_push_button.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/crosspromo/loopback_server.h"

namespace police::testing {
namespace {

namespace fs = std::filesystem;

// The brackets balance, so the text is valid JSON and only its depth can fail it: Nested(2) gives
// {"slots":[[[]]]}, two arrays inside the slots array.
std::string Nested(int depth) {
  return "{\"slots\":[" + std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']') + "]}";
}

// One row of the table: what to serve and tune, then the state each screen must end in. The back
// screen's reason must not be empty when it is not ready, but its text is not compared.
struct HostileCase {
  const char* name;
  // Serves what the case needs and tunes the manager before its first frame.
  std::function<void(LoopbackServer&, Orvo_Manager&)> setup;
  bool main_ready;
  const char* main_problem;  // a part of the reason; "" when ready
  bool back_ready;
};

Route Body(std::string body) {
  Route r;
  r.body = std::move(body);
  return r;
}

// All three entries are for screen 1 and run from c down to a, so rows that spoil one by index
// mean c with e[0], b with e[1] and a with e[2].
std::vector<FeedEntry> ThreeApps(const LoopbackServer& s) {
  return {{"1c", StoreUrl("com.x.c"), s.Url("/img/c.png")},
          {"1b", StoreUrl("com.x.b"), s.Url("/img/b.png")},
          {"1a", StoreUrl("com.x.a"), s.Url("/img/a.png")}};
}

// The path must stay the one in settings.feed_url, or the manager would ask for a route that no
// case set up.
void ServeFeed(LoopbackServer& s, const std::vector<FeedEntry>& entries) {
  s.Serve("/ad/1.json", FeedJson(entries));
}

const HostileCase kCases[] = {
    {"oversized body",
     [](LoopbackServer& s, Orvo_Manager& m) {
       // JSON allows trailing spaces, so this feed would parse if it were read whole. The 5000
       // added bytes alone put it over the cap of 1000.
       m.FeedLimits.max_body_bytes = 1000;
       s.Serve("/ad/1.json", Body(FeedJson(ThreeApps(s)) + std::string(5000, ' ')));
     },
     false, "body larger than 1000 bytes", false},
    {"oversized body of unknown length",
     [](LoopbackServer& s, Orvo_Manager& m) {
       m.FeedLimits.max_body_bytes = 100000;
       Route r = Body(std::string(400000, ' '));
       // A chunked answer carries no Content-Length, so the cap has to be applied to the bytes as
       // they arrive: 400000 are sent against a limit of 100000.
       r.chunked = true;
       s.Serve("/ad/1.json", r);
     },
     false, "body larger than 100000 bytes", false},
    {"slow server",
     [](LoopbackServer& s, Orvo_Manager& m) {
       // The feed itself is good; the answer is held for 0.7 s against a limit of 0.2 s, so only
       // the time-out can fail it.
       m.FeedLimits.total_timeout_seconds = 0.2;
       Route r = Body(FeedJson(ThreeApps(s)));
       r.delay_ms = 700;
       s.Serve("/ad/1.json", r);
     },
     false, "timed out", false},
    {"redirect to a local file",
     [](LoopbackServer& s, Orvo_Manager&) {
       Route r;
       r.location = "file:///etc/hostname";
       s.Serve("/ad/1.json", r);
     },
     false, "download of", false},
    {"not JSON", [](LoopbackServer& s, Orvo_Manager&) { s.Serve("/ad/1.json", "<html>"); }, false,
     "not a JSON document", false},
    {"deep nesting",
     [](LoopbackServer& s, Orvo_Manager&) { s.Serve("/ad/1.json", Nested(100000)); }, false,
     "nested deeper than 16", false},
    {"top level an array", [](LoopbackServer& s, Orvo_Manager&) { s.Serve("/ad/1.json", "[1,2]"); },
     false, "no \"slots\" array", false},
    {"slots an object",
     [](LoopbackServer& s, Orvo_Manager&) { s.Serve("/ad/1.json", "{\"slots\":{}}"); }, false,
     "no \"slots\" array", false},
    {"slotid a number",
     [](LoopbackServer& s, Orvo_Manager&) {
       // The id is the number 11, not a string, and the same reason is expected as for an absent
       // one: a wrong type counts as missing.
       s.Serve("/ad/1.json",
               "{\"slots\":[{\"slotid\":11,\"adurl\":\"https://s/x?id=a\",\"imgurl\":\"http://s/"
               "a.png\"}]}");
     },
     false, "without \"slotid\" or \"adurl\"", false},
    {"an entry a string",
     [](LoopbackServer& s, Orvo_Manager&) { s.Serve("/ad/1.json", "{\"slots\":[\"1a\"]}"); }, false,
     "without \"slotid\" or \"adurl\"", false},
    {"missing adurl",
     [](LoopbackServer& s, Orvo_Manager&) {
       s.Serve("/ad/1.json", "{\"slots\":[{\"slotid\":\"1a\",\"imgurl\":\"http://s/a.png\"}]}");
     },
     false, "without \"slotid\" or \"adurl\"", false},
    {"chosen entry without imgurl",
     [](LoopbackServer& s, Orvo_Manager&) {
       auto e = ThreeApps(s);
       e[1].imgurl = "-";  // b, chosen with the counter at 0, and on the back screen too
       ServeFeed(s, e);
     },
     false, "has no \"imgurl\"", false},
    {"an entry not chosen without imgurl",
     [](LoopbackServer& s, Orvo_Manager& m) {
       auto e = ThreeApps(s);
       e[0].imgurl = "-";  // c
       ServeFeed(s, e);
       // The back screen gets a feed of its own with just b and a, and a limit of 2 to match, so
       // the spoiled c is only in the main feed.
       m.Backscreen_AdLimit = 2;
       m.Orvo_AdURL_Backscreen = s.Url("/ad/back.json");
       s.Serve("/ad/back.json", FeedJson({ThreeApps(s)[1], ThreeApps(s)[2]}));
     },
     true, "", true},
    {"slot ids too short",
     [](LoopbackServer& s, Orvo_Manager&) {
       // An id is a screen digit followed by at least one more character; "1" has the digit alone.
       ServeFeed(s, {{"1", StoreUrl("com.x.a"), s.Url("/img/a.png")}});
     },
     false, "names no screen", false},
    {"screen 0",
     [](LoopbackServer& s, Orvo_Manager&) {
       ServeFeed(s, {{"0a", StoreUrl("com.x.a"), s.Url("/img/a.png")}});
     },
     false, "names no screen", false},
    {"screen not a digit",
     [](LoopbackServer& s, Orvo_Manager&) {
       ServeFeed(s, {{"xa", StoreUrl("com.x.a"), s.Url("/img/a.png")}});
     },
     false, "names no screen", false},
    {"screen 2 before screen 1",
     [](LoopbackServer& s, Orvo_Manager&) {
       // Feeds that are accepted list the highest screen first and screen 1 last, as in 2a, 1a.
       // Here screen 1 is first, which stops the main screen but not the back screen.
       ServeFeed(s, {{"1a", StoreUrl("com.x.a"), s.Url("/img/a.png")},
                     {"2a", StoreUrl("com.x.b"), s.Url("/img/b.png")},
                     {"2b", StoreUrl("com.x.c"), s.Url("/img/c.png")}});
     },
     false, "screen 2 comes before screen 1", true},
    {"a store URL without = before others",
     [](LoopbackServer& s, Orvo_Manager&) {
       auto e = ThreeApps(s);
       e[0].adurl = "https://store.example.com/apps/c";
       ServeFeed(s, e);
     },
     true, "", false},
    {"too few apps for the back screen",
     [](LoopbackServer& s, Orvo_Manager&) {
       // Both entries lead to the same app, so the main screen has one entry for each of its two
       // screens while the back screen has only one distinct app.
       ServeFeed(s, {{"2a", StoreUrl("com.x.a"), s.Url("/img/a.png")},
                     {"1a", StoreUrl("com.x.a"), s.Url("/img/a.png")}});
     },
     true, "", false},
};

TEST(HostileFeed, EveryCaseEndsDefinedAndWritesNothingOutside) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    for (const char* n : {"a", "b", "c"})
      server.Serve(std::string("/img/") + n + ".png", PngBytes(4, 4));
    CrossPromoWorld w;
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    Orvo_Manager& m = w.Open(settings);
    // Must come after Open, which creates the manager whose fields it sets, and before RunUntil,
    // whose frames would start the download with the default limits.
    c.setup(server, m);
    // A screen is settled once it is ready or has a reason. Waiting for ready alone would not end
    // well for the rows that expect a failure.
    w.RunUntil([&] {
      return (m.Main_OrvoReady() || !m.MainFeedProblem().empty()) &&
             (m.Backscreen_OrvoReady() || !m.BackscreenFeedProblem().empty());
    });
    w.RunGame(6);  // a refresh pass as well
    EXPECT_EQ(m.Main_OrvoReady(), c.main_ready) << m.MainFeedProblem();
    EXPECT_EQ(m.Backscreen_OrvoReady(), c.back_ready) << m.BackscreenFeedProblem();
    // Ready rows carry "", which find() matches at position 0 of any string, so comparing it would
    // prove nothing.
    if (!c.main_ready) {
      EXPECT_NE(m.MainFeedProblem().find(c.main_problem), std::string::npos) << m.MainFeedProblem();
    }
    // A banner number outside the lists is refused either way.
    EXPECT_EQ(m.GetAdURL(5, false), "");
    EXPECT_EQ(m.GetAdTexture(5, true), nullptr);
    for (const auto& f : fs::recursive_directory_iterator(w.root)) {
      if (f.is_regular_file()) {
        // The added slash keeps a sibling whose name merely begins like the cache directory from
        // passing.
        EXPECT_TRUE(f.path().string().starts_with(w.CacheDir() + "/")) << f.path();
      }
    }
  }
}

// For feeds that are well formed and become ready, but whose entries hold hostile URLs or images.
class HostileEntries : public ::testing::Test {
 protected:
  Orvo_Manager& Open(const std::vector<FeedEntry>& entries) {
    server.Serve("/ad/1.json", FeedJson(entries));
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    // With the limit equal to the number of entries, the back screen has room for all of them.
    settings.backscreen_limit = static_cast<int>(entries.size());
    Orvo_Manager& m = w.Open(settings);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a reference.
    EXPECT_TRUE(w.BothReady(m));
    w.Step();  // the slots take their banners the frame after
    return m;
  }
  // Declared before the world, so it is destroyed after it and still answers while the world shuts
  // down.
  LoopbackServer server;
  CrossPromoWorld w;
};

// Each URL has an id= part, so only the scheme tells them apart. One entry per screen puts
// javascript: in slot 1, file: in slot 2 and https: in slot 3.
TEST_F(HostileEntries, ScriptAndFileStoreUrlsAreNotOpened) {
  Orvo_Manager& m = Open(
      {{"3a", "https://store.example.com/store/apps/details?id=com.x.ok", server.Url("/i/a.png")},
       {"2a", "file:///etc/passwd?id=com.x.f", server.Url("/i/a.png")},
       {"1a", "javascript:alert(1)//?id=com.x.j", server.Url("/i/a.png")}});
  for (int id = 1; id <= 3; ++id) {
    w.systems.input.PressButton(
        w.world.FindObject(CrossPromoSlotName(false, id))->Component<PushButton>());
    // One frame per press, so that each press is handled before the next.
    w.Step();
  }
  // Comparing the whole list also proves that nothing else was opened. Index 2 is slot 3, the
  // https: entry.
  EXPECT_EQ(w.app.OpenedUrls(), (std::vector<std::string>{m.Main_BannerURLs[2]}));
  EXPECT_TRUE(
      w.log.Contains("OrvoSlot_Main_1: store URL refused: javascript:alert(1)//?id=com.x.j"));
  EXPECT_TRUE(w.log.Contains("OrvoSlot_Main_2: store URL refused: file:///etc/passwd?id=com.x.f"));
}

TEST_F(HostileEntries, ImageNamesCapsAndLocalFilesStayHarmless) {
  // Longer than the 255 bytes that common file systems allow for a name, so a cache file named
  // after the whole URL could not be created.
  const std::string longName(300, 'n');
  server.Serve("/i/" + longName + ".png", PngBytes(4, 4));
  server.Serve("/i/big.png", PngBytes(64, 64));
  // Only 16 pixels, but more than 50000 bytes, so it is the byte cap and not the pixel cap that
  // has to refuse it.
  server.Serve("/i/heavy.png", Body(PngBytes(4, 4) + std::string(50000, '\0')));
  // %5C is an encoded backslash, which separates directories on Windows. No texture is expected
  // for this entry by name; the walk over the files below covers it.
  server.Serve("/i/a%5C..%5C..%5Cevil.png", PngBytes(4, 4));
  Orvo_Manager* manager = nullptr;
  {
    server.Serve("/ad/1.json",
                 FeedJson({{"1e", StoreUrl("com.x.long"), server.Url("/i/" + longName + ".png?1")},
                           {"1d", StoreUrl("com.x.big"), server.Url("/i/big.png")},
                           {"1c", StoreUrl("com.x.heavy"), server.Url("/i/heavy.png")},
                           {"1b", StoreUrl("com.x.slash"), server.Url("/i/a\\..\\..\\evil.png")},
                           {"1a", StoreUrl("com.x.local"), "file:///etc/hostname"}}));
    // The fixture's Open is not used because it waits for both feeds before it returns, too late
    // to set the image limits.
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    settings.backscreen_limit = 5;
    manager = &w.Open(settings);
    // big.png has 64 x 64 = 4096 pixels and goes over this; the 4 x 4 images have 16.
    manager->ImageMaxPixels = 1000;
    manager->ImageLimits.max_body_bytes = 10000;
    ASSERT_TRUE(w.BothReady(*manager));
  }
  Orvo_Manager& m = *manager;
  // All five go to the back screen (the limit is 5), each with its own texture.
  std::map<std::string, std::string> shown;
  // URL and texture share an index. Keying by store URL makes the checks independent of the order
  // of the banners.
  for (std::size_t i = 0; i < m.Backscreen_BannerURLs.size(); ++i)
    shown[m.Backscreen_BannerURLs[i]] = m.Backscreen_BannerTextures[i]->Name();
  EXPECT_EQ(shown[StoreUrl("com.x.long")], "");
  EXPECT_EQ(shown[StoreUrl("com.x.big")], "Placeholder");
  EXPECT_EQ(shown[StoreUrl("com.x.heavy")], "Placeholder");
  EXPECT_EQ(shown[StoreUrl("com.x.local")], "Placeholder");
  EXPECT_TRUE(w.log.Contains("Orvo Image (Backscreen) URL refused: file:///etc/hostname"));
  for (const auto& f : fs::recursive_directory_iterator(w.root)) {
    if (!f.is_regular_file()) continue;
    // Stricter than the table test: files must lie directly in the cache directory, not in a
    // subdirectory of it.
    EXPECT_EQ(f.path().parent_path().string(), w.CacheDir()) << f.path();
    EXPECT_LT(f.path().filename().string().size(), 60u) << f.path();
  }
  EXPECT_FALSE(fs::exists(w.CacheDir() + "/hostname_0"));
}

}  // namespace
}  // namespace police::testing
