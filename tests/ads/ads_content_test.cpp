/*
 * Checks the ad manager as the content code builds it. The first test wants both checkers silent
 * on a fresh manager, then breaks three settings and one event hook and expects each fault from
 * the right checker. The second loads the main menu after the start-up scene and expects the same
 * manager to remain, alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_manager_script.h"
#include "content/ads_manager_object.h"
#include "content/scene_list.h"
#include "content/wiring_check.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

TEST(AdsContent, TheBuiltManagerPassesItsCheckAndAMissingSettingIsNamed) {
  AdsManagerScript::ResetProcessState();
  testing::TestWorld tw;
  AdsManagerScript& ads = BuildAdsManager(tw.world);
  EXPECT_TRUE(CheckAdsManager(tw.world).empty());
  EXPECT_TRUE(CheckWiring(tw.world).empty());
  ads.bannerBack.Reset();
  ads.starImage.pop_back();
  ads.ANDROID_AppOpenId.clear();
  // Adding a hook accepts a name the manager does not offer; it surfaces only in CheckAdsManager,
  // while the three broken settings surface only in CheckWiring.
  ads.OnAdClosedEvent.Add(ads, "NoSuchOperation");
  const std::string owner = "\"" + PathOf(ads.Object()) + "\" AdsManagerScript.";
  EXPECT_EQ(CheckWiring(tw.world),
            (std::vector<std::string>{owner + "bannerBack is not set",
                                      owner + "starImage has 4 entries, not at least 5",
                                      owner + "ANDROID_AppOpenId is empty"}));
  EXPECT_EQ(CheckAdsManager(tw.world),
            std::vector<std::string>{"AdsManagerScript.OnAdClosedEvent: \"" + ads.Object().Name() +
                                     "\" has no operation \"NoSuchOperation\""});
}

TEST(AdsContent, TheStartUpAndGameplayScenesHoldOneManagerThatSurvivesTheirLoads) {
  AdsManagerScript::ResetProcessState();
  testing::TestWorld tw{BuildSceneList()};
  tw.world.OpenScene(tw.world.Scenes().IndexOf(kStartupScene));
  tw.Frames(1);
  AdsManagerScript* first = AdsManagerScript::Instance.Get();
  ASSERT_NE(first, nullptr);
  tw.world.LoadScene(kMainMenuScene);
  tw.Frames(1);
  EXPECT_EQ(AdsManagerScript::Instance.Get(), first);
  // The same Instance alone would not rule out a second manager beside it.
  EXPECT_EQ(tw.world.FindAll<AdsManagerScript>().size(), 1u);
}

}  // namespace
}  // namespace police
