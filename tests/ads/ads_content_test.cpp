/*
 * Checks the ads manager as the game's content builds it, both alone and inside the real scene
 * list. Each test first resets the manager's process-wide state, since static members such as
 * Instance outlive a test's world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_manager_script.h"
#include "content/ads_manager_object.h"
#include "content/scene_list.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

TEST(AdsContent, TheBuiltManagerPassesItsCheckAndAMissingSettingIsNamed) {
  AdsManagerScript::ResetProcessState();
  testing::TestWorld tw;
  AdsManagerScript& ads = BuildAdsManager(tw.world);
  EXPECT_TRUE(CheckAdsManager(tw.world).empty());
  // Four separate settings are broken here so that the check must report each one instead of
  // stopping at the first.
  ads.bannerBack.Reset();
  ads.starImage.pop_back();
  ads.ANDROID_AppOpenId.clear();
  ads.OnAdClosedEvent.Add(ads, "NoSuchOperation");
  const auto faults = CheckAdsManager(tw.world);
  auto has = [&faults](const std::string& f) {
    return std::find(faults.begin(), faults.end(), f) != faults.end();
  };
  EXPECT_TRUE(has("AdsManagerScript.bannerBack is not set"));
  EXPECT_TRUE(has("AdsManagerScript.starImage has fewer than five stars"));
  EXPECT_TRUE(has("AdsManagerScript.ad-unit id is not set"));
  // The unknown operation is covered by this count alone: three faults are matched by text and it
  // makes the fourth.
  EXPECT_EQ(faults.size(), 4u);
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
  // The manager from the start-up scene must still be the registered one, and the count below
  // shows that no second copy remains.
  EXPECT_EQ(AdsManagerScript::Instance.Get(), first);
  EXPECT_EQ(tw.world.FindAll<AdsManagerScript>().size(), 1u);
}

}  // namespace
}  // namespace police
