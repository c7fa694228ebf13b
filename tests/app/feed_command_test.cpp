// The publisher's preview: its options, its passes over the embedded feed and its verdict on a
// feed that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/feed_options.h"
#include "app/options.h"
#include "engine/content_files.h"

namespace police {
namespace {

namespace fs = std::filesystem;

// Runs the real parser on a list of words. The program name goes in first, as argv[0], and has to
// be inserted before the pointers are gathered, since an insertion moves the strings. The result
// is -1 when the caller should carry on with the options, otherwise an exit status such as 2 for a
// bad value.
int Parse(std::vector<std::string> args, Options& options) {
  args.insert(args.begin(), "police-game");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

// Runs the command with JSON output switched on and parses what it printed. Anything else on
// standard output would make the parse throw, so a passing test also shows that the output is pure
// JSON.
nlohmann::json RunJson(FeedOptions options, int& status) {
  options.json = true;
  ::testing::internal::CaptureStdout();
  status = RunFeedCommand(options);
  return nlohmann::json::parse(::testing::internal::GetCapturedStdout());
}

TEST(FeedCommand, OptionsReachTheCommand) {
  Options o;
  ASSERT_EQ(Parse({"feed", "--url", "http://feeds.example.com/ad/1.json", "--installed",
                   "com.dorvane.a,com.tremko.b", "--passes", "4", "--is-ad", "1,3", "--limit", "2",
                   "--include-screens", "2", "--json"},
                  o),
            -1);
  EXPECT_EQ(o.command, Command::Feed);
  EXPECT_EQ(o.feed.url, "http://feeds.example.com/ad/1.json");
  EXPECT_EQ(o.feed.installed, (std::vector<std::string>{"com.dorvane.a", "com.tremko.b"}));
  EXPECT_EQ(o.feed.passes, 4);
  EXPECT_EQ(o.feed.is_ad, (std::vector<int>{1, 3}));
  EXPECT_EQ(o.feed.limit, 2);
  EXPECT_EQ(o.feed.include_screens, (std::vector<int>{2}));
  EXPECT_TRUE(o.feed.json);
  Options bad;
  // A fresh Options object, so the refused value is not judged against the settings parsed above.
  EXPECT_EQ(Parse({"feed", "--is-ad", "9"}, bad), 2);
}

TEST(FeedCommand, PassesOverTheEmbeddedFeedShowRotationAndTheBackScreen) {
  FeedOptions options;
  // Three passes are the fewest that show an alternation: the first and second must differ and the
  // third must match the first.
  options.passes = 3;
  options.is_ad = {1};
  options.installed = {"com.tremko.citytow"};
  int status = -1;
  const nlohmann::json doc = RunJson(options, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(doc["main_ready"].get<bool>());
  EXPECT_TRUE(doc["backscreen_ready"].get<bool>());
  ASSERT_EQ(doc["passes"].size(), 3u);
  std::vector<std::string> firstBanner;
  for (const auto& pass : doc["passes"]) {
    ASSERT_EQ(pass["main"].size(), 3u);
    EXPECT_EQ(pass["main"][0]["banner"], 1);
    firstBanner.push_back(pass["main"][0]["adurl"]);
    // Screen 2 leaves out the installed app.
    EXPECT_EQ(pass["main"][1]["adurl"].get<std::string>().find("citytow"), std::string::npos);
    EXPECT_EQ(pass["backscreen_pool"].size(), 5u);
    int textured = 0;
    // A bool adds 0 or 1, so this counts the back-screen entries that have a picture.
    for (const auto& b : pass["backscreen"]) textured += b["textured"].get<bool>();
    EXPECT_EQ(textured, 3);
  }
  // With its counter saved, screen 1 alternates between its two apps.
  EXPECT_NE(firstBanner[0], firstBanner[1]);
  EXPECT_EQ(firstBanner[0], firstBanner[2]);
}

// The installed id com.dorvane.racing is the beginning of both other ids, com.dorvane.racing2 and
// com.dorvane.racing.hd. Matching by prefix or substring would treat all three as installed and
// leave nothing for the main screens.
TEST(FeedCommand, AppsWhoseIdsContainOneAnotherAndBannersOfOneFileNameStayApart) {
  const fs::path dir = fs::temp_directory_path() / "feed-command-test-ids";
  fs::remove_all(dir);
  const fs::path banner = fs::path(ContentDirectory()) / "crosspromo/ad/banners/citytow.png";
  for (const char* app : {"one", "two", "three"}) {
    fs::create_directories(dir / "feed" / app);
    // One picture under one file name in three folders, so the download cache has to tell the
    // banners apart by more than the name.
    fs::copy_file(banner, dir / "feed" / app / "banner.png");
  }
  const std::string store = "https://store.example.com/store/apps/details?id=com.dorvane.racing";
  // The slots stand out of order on purpose of the checks below: screen 2 comes first, and 1b
  // before 1a. One slot id has a letter outside ASCII. The picture addresses are relative and are
  // found beside 1.json in the feed folder.
  const nlohmann::json feed = {
      {"slots",
       {{{"slotid", "2é"}, {"adurl", store + "2"}, {"imgurl", "two/banner.png?1"}},
        {{"slotid", "1b"}, {"adurl", store + ".hd"}, {"imgurl", "three/banner.png?1"}},
        {{"slotid", "1a"}, {"adurl", store}, {"imgurl", "one/banner.png?1"}}}}};
  std::ofstream(dir / "feed/1.json") << feed.dump();
  FeedOptions options;
  options.url = "file://" + (dir / "feed/1.json").string();
  options.installed = {"com.dorvane.racing"};
  options.data_dir = (dir / "data").string();
  int status = -1;
  const nlohmann::json doc = RunJson(options, status);
  EXPECT_EQ(status, 0);
  // Slot 1a is dropped as installed, so screen 1 falls to 1b, the .hd app, and screen 2 shows the
  // app ending in 2.
  ASSERT_EQ(doc["passes"][0]["main"].size(), 2u);
  EXPECT_EQ(doc["passes"][0]["main"][0]["adurl"], store + ".hd");
  EXPECT_EQ(doc["passes"][0]["main"][1]["adurl"], store + "2");
  // The installed app comes to the back screen only in the re-run, after the others.
  EXPECT_EQ(doc["passes"][0]["backscreen_pool"],
            nlohmann::json({store + "2", store + ".hd", store}));
  // Three files mean one cached banner per app; a cache keyed on the file name alone would have
  // overwritten the first two and left one.
  int files = 0;
  for (const auto& f : fs::directory_iterator(dir / "data/crosspromo"))
    files += f.path().filename().string().starts_with("banner_");
  EXPECT_EQ(files, 3);
  fs::remove_all(dir);
}

TEST(FeedCommand, AnUnreadableFeedIsReportedAndNothingIsLeftBehind) {
  const fs::path dir = fs::temp_directory_path() / "feed-command-test-data";
  fs::remove_all(dir);
  FeedOptions options;
  // A file address that does not exist makes the download fail at once and without a network.
  options.url = "file:///nonexistent/ad/1.json";
  options.data_dir = dir.string();
  int status = -1;
  const nlohmann::json doc = RunJson(options, status);
  // Status 1 reports the unreadable feed, and the output is still valid JSON that carries the
  // reason in main_problem.
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(doc["main_ready"].get<bool>());
  EXPECT_NE(doc["main_problem"].get<std::string>().find(
                "download of file:///nonexistent/ad/1.json failed"),
            std::string::npos);
  // A failed download must not leave an empty cache folder in the caller's data directory.
  EXPECT_FALSE(fs::exists(dir / "crosspromo"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace police
