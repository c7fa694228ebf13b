#pragma once
// One day of the daily reward calendar, as the scene's author fills it in.
#include <memory>
#include <string>

#include "platform/sound_clip.h"

namespace police {

struct DailyRewardInfo {
  std::string DayInfo = "Day 1";
  // The chest's picture, by artwork name.
  std::string RewardImage;
  int RewardAmount = 100;
  std::shared_ptr<const SoundClip> RewardCollectAudioClip;
};

}  // namespace police
