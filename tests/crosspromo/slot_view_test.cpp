// The slot views: transparent until their feed is ready, a reload after every completion, the
// old texture and no click while a refresh is loading, and the store-URL rules of a click.
#include <gtest/gtest.h>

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
