// The slot views: transparent until their feed is ready, a reload after every completion, the
// old texture and no click while a refresh is loading, a tap that opens the app pictured in
// every frame, a slot without a banner that asks once, and the store-URL rules of a click.
#include <gtest/gtest.h>

#include <map>

#include "crosspromo/orvo_handler.h"
#include "platform/ui_push_button.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/crosspromo/loopback_server.h"

namespace police::testing {
namespace {

class SlotView : public ::testing::Test {
 protected:
  // Screen 1 rotates through three apps with slow images, so each refresh that shows one for
  // the first time waits for the network; screens 2 and 3 hold one app each. The back screen
  // has a feed of its own.
  Orvo_Manager& Open(int imageDelayMs) {
    std::vector<FeedEntry> entries = {{"3a", StoreUrl("com.x.three"), Img("three")},
                                      {"2a", StoreUrl("com.x.two"), Img("two")}};
    for (const char* n : {"c", "b", "a"})
      entries.push_back({std::string("1") + n, StoreUrl(std::string("com.x.") + n), Img(n)});
    server.Serve("/ad/1.json", FeedJson(entries));
    server.Serve("/ad/back.json", FeedJson({{"1x", StoreUrl("com.x.x"), Img("x")},
                                            {"1y", StoreUrl("com.x.y"), Img("y")},
                                            {"1z", StoreUrl("com.x.z"), Img("z")}}));
    for (const char* n : {"a", "b", "c", "two", "three", "x", "y", "z"}) {
      Route r;
      r.body = PngBytes(4, 4);
      r.delay_ms = imageDelayMs;
      server.Serve(std::string("/img/") + n + ".png", r);
    }
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    settings.saved_counters = {1};
    Orvo_Manager& m = w.Open(settings);
    m.Orvo_AdURL_Backscreen = server.Url("/ad/back.json");
    return m;
  }
  std::string Img(const std::string& n) { return server.Url("/img/" + n + ".png?1"); }
  SceneObject& Slot(bool back, int id) { return *w.world.FindObject(CrossPromoSlotName(back, id)); }
  TextureImage& Image(bool back, int id) { return *Slot(back, id).Component<TextureImage>(); }
  void Click(bool back, int id) {
    w.systems.input.PressButton(Slot(back, id).Component<PushButton>());
    w.Step();
  }

  LoopbackServer server;
  CrossPromoWorld w;
};

TEST_F(SlotView, SlotsStayTransparentUntilReadyThenShowTheirBanner) {
  Orvo_Manager& m = Open(0);
  for (bool back : {false, true})
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Image(back, id).Colour(), Colour::Clear());
  ASSERT_TRUE(w.BothReady(m));
  w.Step();
  for (bool back : {false, true})
    for (int id = 1; id <= 3; ++id) {
      EXPECT_EQ(Image(back, id).Colour(), Colour::White());
      EXPECT_EQ(Image(back, id).Texture(), m.GetAdTexture(id, back));
    }
  Click(false, 2);
  EXPECT_TRUE(w.log.Contains("OrvoSlot_Main_2: I am clicked."));
  ASSERT_EQ(w.app.OpenedUrls().size(), 1u);
  EXPECT_EQ(w.app.OpenedUrls()[0], StoreUrl("com.x.two"));
}

TEST_F(SlotView, EachCompletionReloadsOnceAndARefreshKeepsTheOldTextureAndIgnoresClicks) {
  Orvo_Manager& m = Open(150);
  const std::string loadLine = "GetAdTexture requested! bannerIndex:1, isBackscreen:False";
  // Screen 1 shows b, then c and a for the first time.
  for (int completion = 0; completion < 2; ++completion) {
    SCOPED_TRACE(completion);
    ASSERT_TRUE(w.RunUntil([&] { return m.Main_OrvoReady(); }));
    w.Step();
    w.Step();
    const TexturePtr shown = Image(false, 1).Texture();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown, m.GetAdTexture(1, false));
    const std::string url = m.Main_BannerURLs[0];
    const int loads = w.log.CountOf(loadLine);
    // The refresh: the feed is not ready while the next image downloads.
    ASSERT_TRUE(w.RunUntil([&] { return !m.Main_OrvoReady(); }));
    w.Step();
    ASSERT_FALSE(m.Main_OrvoReady());
    EXPECT_EQ(Image(false, 1).Texture(), shown);
    const std::size_t opened = w.app.OpenedUrls().size();
    Click(false, 1);
    EXPECT_EQ(w.app.OpenedUrls().size(), opened);
    // Ready again: exactly one reload (two texture requests) of the slot.
    ASSERT_TRUE(w.RunUntil([&] { return m.Main_OrvoReady(); }));
    w.Step();
    w.Step();
    w.Step();
    EXPECT_EQ(w.log.CountOf(loadLine), loads + 2);
    EXPECT_NE(m.Main_BannerURLs[0], url);
    EXPECT_EQ(Image(false, 1).Texture(), m.GetAdTexture(1, false));
    EXPECT_NE(Image(false, 1).Texture(), shown);
  }
}

// Every app's banner has a width of its own, so the texture a slot shows names the app.
class SlotTaps : public ::testing::Test {
 protected:
  struct App {
    const char* slotid;
    const char* package;
    int width;
  };
  void Serve(const std::string& path, const std::vector<App>& apps) {
    std::vector<FeedEntry> entries;
    for (const App& a : apps) {
      const std::string image = std::string("/img/") + a.package + ".png";
      server.Serve(image, PngBytes(a.width, 3));
      entries.push_back({a.slotid, StoreUrl(a.package), server.Url(image + "?1")});
      app_of_width[a.width] = StoreUrl(a.package);
    }
    server.Serve(path, FeedJson(entries));
  }
  SceneObject& Slot(bool back, int id) { return *w.world.FindObject(CrossPromoSlotName(back, id)); }
  // The app whose banner a slot shows; "" when it shows none.
  std::string Pictured(bool back, int id) {
    const TextureImage& image = *Slot(back, id).Component<TextureImage>();
    if (image.Colour().a == 0 || !Orvo_Manager::Textured(image.Texture())) return "";
    const auto it = app_of_width.find(image.Texture()->Width());
    return it == app_of_width.end() ? "?" : it->second;
  }

  LoopbackServer server;
  CrossPromoWorld w;
  std::map<int, std::string> app_of_width;
};

TEST_F(SlotTaps, ATapInEveryFrameAroundRefreshesAndReshufflesOpensTheAppPictured) {
  // Screen 1 rotates through three apps and screen 2 through two; the back screen shows three
  // of five, reshuffled on every refresh.
  Serve("/ad/1.json", {{"3a", "com.x.three", 31},
                       {"2b", "com.x.two_b", 22},
                       {"2a", "com.x.two_a", 21},
                       {"1c", "com.x.c", 13},
                       {"1b", "com.x.b", 12},
                       {"1a", "com.x.a", 11}});
  Serve("/ad/back.json", {{"1v", "com.x.v", 41},
                          {"1w", "com.x.w", 42},
                          {"1x", "com.x.x", 43},
                          {"1y", "com.x.y", 44},
                          {"1z", "com.x.z", 45}});
  CrossPromoSettings settings;
  settings.feed_url = server.Url("/ad/1.json");
  settings.saved_counters = {1, 2};
  Orvo_Manager& m = w.Open(settings);
  m.Orvo_AdURL_Backscreen = server.Url("/ad/back.json");

  const auto& opened = w.app.OpenedUrls();
  int taps = 0, opens = 0, mainCompletions = 0, backCompletions = 0;
  int stale[2] = {0, 0};  // main, back screen
  float mainSeen = 0, backSeen = 0;
  while (w.world.Time().Now() < 16) {
    std::vector<std::pair<std::string, std::string>> results;  // pictured, opened
    std::size_t before = opened.size();
    for (const bool back : {false, true})
      for (int id = 1; id <= 3; ++id) {
        const std::string pictured = Pictured(back, id);
        // The feed's lists already hold a choice that the slot does not show yet.
        const auto& urls = back ? m.Backscreen_BannerURLs : m.Main_BannerURLs;
        const bool ready = back ? m.Backscreen_OrvoReady() : m.Main_OrvoReady();
        if (ready && !pictured.empty() && urls[static_cast<std::size_t>(id - 1)] != pictured)
          ++stale[back];
        w.systems.input.PressButton(Slot(back, id).Component<PushButton>(), [&, pictured](bool) {
          results.emplace_back(pictured, opened.size() > before ? opened.back() : "");
          before = opened.size();
        });
      }
    w.Step();
    ASSERT_EQ(results.size(), 6u);
    for (const auto& [pictured, url] : results) {
      ++taps;
      if (url.empty()) continue;
      ++opens;
      ASSERT_EQ(url, pictured) << "at " << w.world.Time().Now() << " s";
    }
    if (m.Main_OrvoReady() && m.MainLastUpdated() != mainSeen) {
      mainSeen = m.MainLastUpdated();
      ++mainCompletions;
    }
    if (m.Backscreen_OrvoReady() && m.BackscreenLastUpdated() != backSeen) {
      backSeen = m.BackscreenLastUpdated();
      ++backCompletions;
    }
  }
  EXPECT_GE(mainCompletions, 3);
  EXPECT_GE(backCompletions, 3);
  EXPECT_GT(opens, taps / 2);
  // The frames that matter came: a tap while the lists were ahead of the picture.
  EXPECT_GT(stale[0], 0);
  EXPECT_GT(stale[1], 0);
}

TEST_F(SlotTaps, ASlotPastTheFeedsBannersAsksOncePerCompletion) {
  // Two main screens for three main slots: slot 3 has no banner.
  Serve("/ad/1.json", {{"2a", "com.x.two", 21}, {"1a", "com.x.one", 11}});
  Serve("/ad/back.json", {{"1x", "com.x.x", 43}, {"1y", "com.x.y", 44}, {"1z", "com.x.z", 45}});
  CrossPromoSettings settings;
  settings.feed_url = server.Url("/ad/1.json");
  Orvo_Manager& m = w.Open(settings);
  m.Orvo_AdURL_Backscreen = server.Url("/ad/back.json");
  const std::string asked = "GetAdTexture requested! bannerIndex:3, isBackscreen:False";
  int completions = 0;
  float seen = 0;
  for (int frame = 0; frame < 600; ++frame) {
    w.Step();
    if (m.Main_OrvoReady() && m.MainLastUpdated() != seen) {
      seen = m.MainLastUpdated();
      ++completions;
    }
  }
  EXPECT_GE(completions, 2);
  EXPECT_EQ(w.log.CountOf(asked), completions);
  EXPECT_EQ(Pictured(false, 3), "");
  // A tap on it opens nothing; the other slots show their banners.
  w.systems.input.PressButton(Slot(false, 3).Component<PushButton>());
  w.Step();
  EXPECT_TRUE(w.app.OpenedUrls().empty());
  EXPECT_EQ(Pictured(false, 1), StoreUrl("com.x.one"));
  EXPECT_EQ(Pictured(false, 2), StoreUrl("com.x.two"));
}

TEST(SlotViewStoreUrls, OnlyWebAndStoreLinksOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {{"https://store.example.com/store/apps/details?id=com.x", true},
                        {"HTTP://store.example.com/store/apps/details?id=com.x", true},
                        {"store://details?id=com.x", true},
                        {"javascript:alert(1)//?id=com.x", false},
                        {"file:///etc/passwd?id=com.x", false},
                        {"intent://x#id=com.x", false},
                        {"details?id=com.x", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(Orvo_Handler::OpensAsStoreUrl(c.url), c.opens) << c.url;
}

}  // namespace
}  // namespace police::testing
