#pragma once
// The banner sizes the scene can ask the standard banner request for.
namespace police {

enum class BannerAdSizes {
  StandardBanner_320x50 = 0,
  LargeBanner_320x100 = 1,
  IABMediumRectangle_300x250 = 2,
  IABBanner_468x60 = 3,
  Leaderboard_728x90 = 4,
  SmartBanner = 5,
};

}  // namespace police
