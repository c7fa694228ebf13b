// The house ads of a play: the menu shows the feed that --feed-url names, the report carries
// what each slot showed, the frames of a play do not depend on how fast the feed's server
// answers, and a feed that cannot be read leaves the slots empty while the play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play.h"
#include "engine/content_files.h"
#include "tests/crosspromo/loopback_server.h"

namespace police {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackServer;
using testing::Route;

const std::vector<std::string> kApps = {"com.dorvane.loopone", "com.tremko.looptwo",
                                        "com.dorvane.loopthree"};

std::string StoreUrl(const std::string& package) {
  return "https://store.example.com/store/apps/details?id=" + package;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct HouseAdsPlay : ::testing::Test {
  HouseAdsPlay() {
    // One app per main screen, each with a banner of the embedded feed; the document lists
    // the screens last first.
    const fs::path banners = fs::path(ContentDirectory()) / "crosspromo/ad/banners";
    const char* pictures[] = {"citytow.png", "nighttaxi.png", "railsignal.png"};
    nlohmann::json slots = nlohmann::json::array();
    for (std::size_t i = kApps.size(); i-- > 0;) {
      const std::string path = "/banners/" + std::string(pictures[i]);
      Serve(path, ReadFile(banners / pictures[i]));
      slots.push_back({{"slotid", std::to_string(i + 1) + "a"},
                       {"adurl", StoreUrl(kApps[i])},
                       {"imgurl", server.Url(path) + "?2"}});
    }
    Serve("/ad/1.json", nlohmann::json{{"slots", slots}}.dump());
  }
  ~HouseAdsPlay() override { fs::remove_all(root); }

  void Serve(const std::string& path, std::string body) {
    routes.push_back(path);
    bodies.push_back(body);
    server.Serve(path, std::move(body));
  }
  void SlowDown(int ms) {
    for (std::size_t i = 0; i < routes.size(); ++i) {
      Route route;
      route.body = bodies[i];
      route.delay_ms = ms;
      server.Serve(routes[i], route);
    }
  }

  // Plays the first mission into a fresh directory; the report.
  nlohmann::json Play(const std::string& feedUrl, int& status) {
    Options o;
    o.data_dir = (root / std::to_string(++plays)).string();
    o.missions = "0";
    o.quiet = true;
    o.feed_url = feedUrl;
    o.report = o.data_dir + "-report.json";
    ::testing::internal::CaptureStdout();
    status = RunPlay(o);
    ::testing::internal::GetCapturedStdout();
    std::ifstream in(o.report);
    return nlohmann::json::parse(in, nullptr, false);
  }

  static std::vector<nlohmann::json> Screen(const nlohmann::json& report, const char* screen) {
    std::vector<nlohmann::json> ads;
    for (const auto& ad : report["house_ads"])
      if (ad["screen"] == screen) ads.push_back(ad);
    return ads;
  }

  const fs::path root =
      fs::temp_directory_path() / ("police-house-ads-" + std::to_string(::getpid()));
  int plays = 0;
  LoopbackServer server;
  std::vector<std::string> routes, bodies;
};

TEST_F(HouseAdsPlay, TheMenuShowsTheNetworkFeedAndItsFramesDoNotWaitOnTheServer) {
  int status = -1;
  const nlohmann::json fast = Play(server.Url("/ad/1.json"), status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fast.is_object());
  const auto main = Screen(fast, "main");
  ASSERT_EQ(main.size(), 3u);
  for (std::size_t i = 0; i < main.size(); ++i) {
    EXPECT_EQ(main[i]["day"], 1);
    EXPECT_EQ(main[i]["banner"], static_cast<int>(i + 1));
    EXPECT_EQ(main[i]["adurl"], StoreUrl(kApps[i]));
    EXPECT_TRUE(main[i]["textured"].get<bool>()) << i;
  }
  // The back screen: the three apps in a shuffled order.
  std::set<std::string> back, all;
  for (const auto& ad : Screen(fast, "back")) {
    EXPECT_TRUE(ad["textured"].get<bool>());
    back.insert(ad["adurl"].get<std::string>());
  }
  for (const std::string& app : kApps) all.insert(StoreUrl(app));
  EXPECT_EQ(back, all);
  EXPECT_GE(server.Hits("/ad/1.json"), 1);
  EXPECT_GE(server.Hits("/banners/citytow.png"), 1);

  // The same play against a server that takes its time: the same frames, the same report.
  SlowDown(120);
  const nlohmann::json slow = Play(server.Url("/ad/1.json"), status);
  ASSERT_EQ(status, 0);
  nlohmann::json a = fast, b = slow;
  a.erase("wall_seconds");
  b.erase("wall_seconds");
  EXPECT_EQ(a, b);
}

TEST_F(HouseAdsPlay, AFeedThatCannotBeReadShowsNoHouseAdsAndThePlayStillWins) {
  server.Serve("/junk.json", "{\"slots\": [ not a document");
  std::string closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.Url("/ad/1.json");
  }
  for (const std::string& url : {server.Url("/missing.json"), server.Url("/junk.json"), closedPort,
                                 std::string("file:///nonexistent-police-game-feed/ad/1.json")}) {
    int status = -1;
    const nlohmann::json report = Play(url, status);
    EXPECT_EQ(status, 0) << url;
    ASSERT_TRUE(report.is_object()) << url;
    ASSERT_EQ(report["missions"].size(), 1u);
    EXPECT_EQ(report["missions"][0]["result"], "won") << url;
    ASSERT_EQ(report["house_ads"].size(), 6u) << url;
    for (const auto& ad : report["house_ads"]) {
      EXPECT_FALSE(ad["textured"].get<bool>()) << url;
      EXPECT_EQ(ad["adurl"], "") << url;
    }
  }
}

}  // namespace
}  // namespace police
