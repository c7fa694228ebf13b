/*
 * Checks the rating prompt, the handling of a picked star count and the store links. Calls to
 * ShowTheReview are counted and every second one offers the panel, unless a high rating is stored.
 * A pick lights its stars at once, and the panel is closed after a wait of one second. The results
 * are read from the panel, the preference store and the list of opened addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;

struct Rating : ::testing::Test {
  AdsWorld w;
  void SetUp() override { w.Start(); }
  bool PanelOpen() const { return w.ads->reviewPanel->IsActive(); }
  int LitStars() const {
    int n = 0;
    // IsActive gives a bool, so each lit star adds 1.
    for (const auto& s : w.ads->starImage) n += s->IsActive();
    return n;
  }
  const std::vector<std::string>& Urls() const { return w.tw.app.OpenedUrls(); }
};

TEST_F(Rating, ThePromptIsOfferedOnEverySecondCall) {
  w.ads->ShowTheReview();
  EXPECT_FALSE(PanelOpen());
  w.ads->ShowTheReview();
  EXPECT_TRUE(PanelOpen());
  // The offer sets the count back to 0, so two more calls are needed for the next one.
  EXPECT_EQ(w.ads->reviewCounter, 0);
}

// The border lies between 3 and 4: three stars close the panel and store nothing, while four are
// stored and also open the store page.
TEST_F(Rating, PickedStarsLightUpAndDecideWhatHappens) {
  struct Case {
    int stars;
    int lit;
    bool closes;
    int stored;
    bool storePage;
  } cases[] = {{1, 1, true, 0, false}, {3, 3, true, 0, false},  {4, 4, true, 4, true},
               {5, 5, true, 5, true},  {0, 0, false, 0, false}, {-2, 0, false, 0, false},
               {6, 0, false, 6, false}};
  for (const Case& c : cases) {
    // A fresh world per case, so a rating stored by one pick cannot suppress the prompt in the
    // next.
    AdsWorld local;
    local.Start();
    local.ads->ShowTheReview();
    local.ads->ShowTheReview();
    local.tw.world.Time().TimeScale(0.0);  // the 1 s wait is real time
    local.ads->Stars(c.stars);
    EXPECT_TRUE(local.ads->reviewPaneltext->IsActive()) << c.stars;
    int lit = 0;
    for (const auto& s : local.ads->starImage) lit += s->IsActive();
    EXPECT_EQ(lit, c.lit) << c.stars;
    // Checking at 0.9 s and again at 1.1 s pins the close to the one-second wait.
    local.Seconds(0.9);
    EXPECT_TRUE(local.ads->reviewPanel->IsActive()) << c.stars;
    local.Seconds(0.2);
    EXPECT_EQ(local.ads->reviewPanel->IsActive(), !c.closes) << c.stars;
    EXPECT_EQ(local.tw.prefs.GetInt("ReviewStars", 0), c.stored) << c.stars;
    EXPECT_EQ(local.tw.app.OpenedUrls().size(), c.storePage ? 1u : 0u) << c.stars;
  }
}

// Three stars leave no stored rating, so the prompt returns after two more calls. Five stars are
// stored, and from then on the calls only raise the counter.
TEST_F(Rating, ALowRatingIsAskedAgainAndAHighOneNeverAgain) {
  w.ads->ShowTheReview();
  w.ads->ShowTheReview();
  w.ads->Stars(3);
  w.Seconds(1.1);
  w.ads->ShowTheReview();
  EXPECT_FALSE(PanelOpen());
  w.ads->ShowTheReview();
  EXPECT_TRUE(PanelOpen());
  EXPECT_EQ(LitStars(), 0);  // the offer turns the stars off
  w.ads->Stars(5);
  w.Seconds(1.1);
  EXPECT_EQ(Urls().back(), "https://store.test/store/apps/details?id=" + w.tw.app.PackageId());
  // The count starts from 0 after the last offer, so six calls without a reset leave it at 6.
  for (int i = 0; i < 6; ++i) w.ads->ShowTheReview();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(w.ads->reviewCounter, 6);  // not reset while a high rating is stored
}

TEST_F(Rating, WithoutNetworkTheOfferClosesThePanelAndRestartsTheCount) {
  // Opened by hand so that the closing can be seen; without a network the second call would
  // otherwise show no change.
  w.ads->reviewPanel->Activate();
  w.tw.app.Reachability(NetworkReachability::NotReachable);
  w.ads->ShowTheReview();
  w.ads->ShowTheReview();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(w.ads->reviewCounter, 0);
}

// When both flags are set the first one decides, and with neither set the general address is used.
TEST_F(Rating, StoreLinks) {
  struct Case {
    bool sorvel, dorvane;
    const char* url;
  } cases[] = {{true, true, "https://store.test/store/apps/developer?id=dev-one"},
               {true, false, "https://store.test/store/apps/developer?id=dev-one"},
               {false, true, "https://store.test/store/apps/developer?id=dev-two"},
               {false, false, "https://games.test/more"}};
  for (const Case& c : cases) {
    w.ads->isSorvel = c.sorvel;
    w.ads->isDorvane = c.dorvane;
    w.ads->MoreGames();
    EXPECT_EQ(Urls().back(), c.url);
  }
  w.ads->RateUs();
  EXPECT_EQ(Urls().back(), "https://store.test/store/apps/details?id=" + w.tw.app.PackageId());
  // The line count is taken before three handlers that are expected to log nothing.
  const std::size_t lines = w.tw.log.Count();
  w.ads->MusicOnOff(1);
  w.ads->CongratesPanelCrossBtnFunc();
  w.ads->AdNotAvailableCrossBtnFunc();
  EXPECT_EQ(w.tw.log.Count(), lines);
}

}  // namespace
}  // namespace police
