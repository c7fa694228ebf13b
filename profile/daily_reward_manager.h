#pragma once
// The daily reward calendar of the main menu: a row of chests, one current. The current chest
// counts down on the device clock from the last claim (or the first start) and becomes
// claimable once the wait is over; claiming pays its cash, restarts the wait and makes the next
// chest current, the first again after the last. The state is the two preference keys alone,
// rebuilt each time the menu starts; a chest is claimable while its button is interactable.
//
// A device clock set back before the last claim makes the chest claimable at once (the
// difference is taken unsigned). A damaged store ("LastChestOpen" not an unsigned decimal, or
// "ChestsOpened" outside the calendar) restarts the wait from now at the first chest.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"
#include "platform/ui_push_button.h"
#include "platform/ui_text_label.h"
#include "profile/daily_reward_info.h"

namespace police {

class Daily_Reward_Manager : public Behaviour {
 public:
  static inline Handle<Daily_Reward_Manager> Instance;

  static constexpr std::string_view kOpenDailyReward = "OpenDailyReward";
  static constexpr std::string_view kCloseDailyReward = "CloseDailyReward";
  static constexpr std::string_view kChestClick = "ChestClick";
  static constexpr std::string_view kUpdateCurrency = "UpdateCurrency";
  // Children of a chest, by index.
  static constexpr std::size_t kCaptionChild = 3;
  static constexpr std::size_t kAmountChild = 4;
  static constexpr std::size_t kStatusChild = 5;
  static constexpr std::size_t kImageChild = 6;

  std::vector<DailyRewardInfo> TotalReward;
  Handle<SceneObject> DailyRewardPanel;
  Handle<SceneObject> DailyRewardContainer;
  Handle<SceneObject> DailyRewardPrefab;
  Handle<TextLabel> mainTimer;
  float msToWait = 5000.0f;
  std::shared_ptr<const SoundClip> buttonClickSound;

  Handle<SoundSource> audioSource;
  std::vector<Handle<PushButton>> chestButton;
  std::uint64_t LastChestOpen = 0;
  Handle<TextLabel> chestTimer;
  std::shared_ptr<const SoundClip> CurrentRewardAudioClip;

  int CheckCollected() const;
  std::string LastChestOpenString() const;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("DailyRewardPanel", DailyRewardPanel);
    wiring.Required("DailyRewardContainer", DailyRewardContainer);
    wiring.Required("DailyRewardPrefab", DailyRewardPrefab);
    wiring.Required("mainTimer", mainTimer);
    wiring.Above("msToWait", msToWait, 0);
    for (std::size_t i = 0; i < TotalReward.size(); ++i)
      if (!TotalReward[i].RewardCollectAudioClip)
        wiring.Fault("TotalReward[" + std::to_string(i) + "].RewardCollectAudioClip is not set");
  }

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  void OpenDailyReward();
  void CloseDailyReward();
  void ChestClick();
  void UpdateCurrency();
  void UpdateDayInfo();
  void UpdateDailyRewardInfo();
  bool IsChestReady();
  // Seconds until the current chest can be claimed; below 0 once it can.
  float RemainingSeconds() const;
  // " 3h 05m 09s" for 3 h 5 min 9.2 s.
  static std::string CountdownText(float remainingSeconds);
  // A stored "LastChestOpen": unsigned decimal digits only, in 64 bits; false for anything else.
  static bool ParseTicks(std::string_view text, std::uint64_t& ticks);
  void PlayClickAudioSound();

  const OperationTable& Operations() const override;

 private:
  std::uint64_t Now() const;
  void BuildChests();
  // Restarts a damaged calendar; true when the stored keys were sound.
  bool CheckStoredState();
  TextLabel* StatusLabel(std::size_t day) const;
};

}  // namespace police
