// Rewarded videos (three slots), the rewarded interstitial (one slot) and the reward dispatch.
#include <fmt/format.h>

#include <string>

#include "ads/ads_manager_script.h"
#include "platform/world.h"

namespace police {

std::shared_ptr<FullScreenAd>& AdsManagerScript::RewardedSlot(int k) {
  return k == 0 ? rewardedAd0 : k == 1 ? rewardedAd1 : rewardedAd2;
}

// Loads the slot that rewardBasedVideoNo names, so a caller sets that index first. An index
// outside 0 to 2 or an absent SDK ends the call before the slot is touched.
void AdsManagerScript::RequestRewardedVideo() {
  Log("Request Reward");
  const int k = rewardBasedVideoNo;
  if (k < 0 || k > 2) return;
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  Log("<color=red>Rewarded Video Request: </color> " + std::to_string(k));
  // The test id is a temporary string, which makes the whole conditional a temporary; the const
  // reference keeps it alive to the end of the function.
  const std::string& id = testAds  ? std::string(AdsSdk::kTestRewardedId)
                          : k == 0 ? ANDROID_RewardedIdMy0
                          : k == 1 ? ANDROID_RewardedIdMy1
                                   : ANDROID_RewardedIdMy2;
  // Emptying the slot as well as destroying its ad makes ShowRewardBasedVideo pass over it until
  // OnRewardedLoaded fills it. After a failed load it stays empty.
  if (RewardedSlot(k)) {
    RewardedSlot(k)->Destroy();
    RewardedSlot(k).reset();
  }
  // The slot number travels with the callback by value, because the static index may have moved on
  // by the time the ad arrives: at start-up it runs through 0, 1 and 2 before the first result is
  // handled.
  sdk->Load(FullScreenFormat::Rewarded, id, CreateAdRequest(),
            OnMainThread([this, k](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
              OnRewardedLoaded(k, std::move(ad), std::move(error));
            }));
}

void AdsManagerScript::OnRewardedLoaded(int k, std::shared_ptr<FullScreenAd> ad,
                                        std::optional<AdError> error) {
  static constexpr FormatTexts kTexts{"Rewarded ad", "opening.", "Rewarded ad loaded.", false};
  if (!Arrived(kTexts, ad, error)) return;
  RewardedSlot(k) = ad;
  // The request made on closing reads rewardBasedVideoNo at that moment, not the k of this load.
  RegisterEvents(ad, kTexts, [this] { RequestRewardedVideo(); });
}

void AdsManagerScript::RequestRewardedInterstitialVideo() {
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  if (rewardedInterstitialAd0) {
    rewardedInterstitialAd0->Destroy();
    rewardedInterstitialAd0.reset();
  }
  Log("Loading the rewarded ad.");
  auto loaded = [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    static constexpr FormatTexts kTexts{"Rewarded intersitial ad", "opening.",
                                        "Rewarded interstitial ad loaded.", false};
    if (!Arrived(kTexts, ad, error)) return;
    rewardedInterstitialAd0 = ad;
    RegisterEvents(ad, kTexts);
  };
  sdk->Load(FullScreenFormat::RewardedInterstitial, ANDROID_RewardedInterstitialId0,
            CreateAdRequest(), OnMainThread(std::move(loaded)));
}

// The receiver was fixed when the show started, so a change of rewardIndex during the video does
// not redirect the reward. The handler shares ownership of the show, which keeps the paid flag
// alive even if the reward is reported after the ad has closed.
std::function<void(const AdReward&)> AdsManagerScript::EarnedRewardHandler(
    std::shared_ptr<AdShow> show) {
  // Only the main thread reads or writes the show: the handler runs after the hand-off.
  return OnMainThread([this, show](const AdReward& reward) {
    if (show->paid) {
      Log("Rewarded ad reported its reward again; it was paid once.");
      return;
    }
    show->paid = true;
    Log(fmt::format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.type,
                    reward.amount));
    Pay(show->receiver);
    rewardIndex = 0;
  });
}

void AdsManagerScript::ShowRewardBasedVideo() {
  if (GetWorld().App().Reachability() == NetworkReachability::NotReachable) return;
  for (int k = 0; k < 3; ++k) {
    // A copy of the pointer, not a reference to the slot: RequestRewardedVideo below resets the
    // slot while this ad is still in use.
    const std::shared_ptr<FullScreenAd> ad = RewardedSlot(k);
    if (ad && ad->CanShowAd()) {
      // A refusal means another ad is up. Returning here keeps this ready ad in its slot, where a
      // new request would destroy it.
      if (!ShowFullScreen(ad, "Rewarded ad", rewardIndex)) return;
      rewardBasedVideoNo = k;
      RequestRewardedVideo();
      Log("<color=red>Rewarded Video Show: </color> " + std::to_string(k));
      return;
    }
  }
  // The rewarded interstitial is the fallback when none of the three slots is ready. It registers
  // no reload on closing, so it needs a request of its own before it can be shown again.
  if (rewardedInterstitialAd0 && rewardedInterstitialAd0->CanShowAd()) {
    ShowFullScreen(rewardedInterstitialAd0, "Rewarded interstitial ad", rewardIndex);
    return;
  }
  RequestRewardedVideo();
}

// Pays with no ad show behind it. Clearing the index makes a second call harmless, since Pay
// ignores 0.
void AdsManagerScript::GiveReward() {
  Pay(rewardIndex);
  rewardIndex = 0;
}

// Index 0 stands for no receiver, so valid indices run from 1 to the array size less one. The
// operation is invoked even when the receiver was not waiting; waiting decides only whether the
// payment is counted. A receiver without a waiting check counts as waiting.
void AdsManagerScript::Pay(int index) {
  if (index < 1 || index >= static_cast<int>(rewardReceivers.size())) return;
  const RewardReceiver& receiver = rewardReceivers[static_cast<std::size_t>(index)];
  const std::string what = "Reward " + std::to_string(index);
  Behaviour* target = receiver.instance ? receiver.instance() : nullptr;
  if (!target) {
    Log(what + " dropped: no " + std::string(receiver.className) + " to receive it");
    return;
  }
  // Read before the call: the receiver may clear its own request as it pays.
  const bool waiting = !receiver.waiting || receiver.waiting(*target);
  if (!target->InvokeOperation(receiver.operation)) {
    Log(what + " dropped: " + std::string(receiver.className) + " has no operation " +
        std::string(receiver.operation));
  } else if (!waiting) {
    Log(what + " not counted: " + std::string(receiver.className) + " did not ask for it");
  } else {
    ++rewards_paid_[static_cast<std::size_t>(index)];
  }
}

int AdsManagerScript::RewardsPaid(int index) const {
  return index >= 1 && index < static_cast<int>(rewards_paid_.size())
             ? rewards_paid_[static_cast<std::size_t>(index)]
             : 0;
}

void AdsManagerScript::WatchAd() { ShowRewardBasedVideo(); }

void AdsManagerScript::WatchAdPanelFunc(const std::string& textContenet) {
  // Other names leave the label as it was, so a text set by an earlier call stays on the panel.
  if (textContenet == "EarnCoinsText")
    if (TextLabel* label = watchAdPanelText.Get()) label->Text("Watch ad to earn 500 coins");
  if (SceneObject* panel = watchAdPanel.Get()) panel->Activate();
}

}  // namespace police
