/*
 * Runs a row of reward chests from two stored preferences: the time of the last claim and the
 * index of the current chest. The first frame makes both values usable, then copies and labels one
 * chest per reward entry. Each later frame writes the countdown until the wait is over, then makes
 * the current chest's button interactable, which ends the polling. A click pays that chest, stores
 * the new time and index and locks the buttons, so the countdown resumes. Reward i, button i and
 * container child i must stay matched.
 */
#include "profile/daily_reward_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/game_names.h"
#include "frontend/mainmenu_manager.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "profile/user_profile_manager.h"

namespace police {

namespace {
constexpr std::uint64_t kTicksPerMillisecond = 10'000;

TextLabel* LabelOf(const SceneObject& chest, std::size_t child) {
  return child < chest.ChildCount() ? chest.ChildAt(child).Component<TextLabel>() : nullptr;
}
}  // namespace

// The digit check refuses signs, spaces and letters, so from_chars can then fail only on overflow:
// 18446744073709551615 is accepted, one more is not. On failure the output keeps its earlier
// value.
bool Daily_Reward_Manager::ParseTicks(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

int Daily_Reward_Manager::CheckCollected() const {
  return GetWorld().Prefs().GetInt(prefs_key::kChestsOpened, 0);
}

std::string Daily_Reward_Manager::LastChestOpenString() const {
  return GetWorld().Prefs().GetString(prefs_key::kLastChestOpen, "");
}

std::uint64_t Daily_Reward_Manager::Now() const {
  return static_cast<std::uint64_t>(GetWorld().Clock().Now());
}

void Daily_Reward_Manager::OnCreation() { Instance = this; }

// The steps build on one another: an empty time is filled in first, or CheckStoredState would take
// a first start for a damaged store and log it. The chests must exist before UpdateDailyRewardInfo
// can lock and label them.
void Daily_Reward_Manager::OnFirstFrame() {
  World& world = GetWorld();
  audioSource = Object().Component<SoundSource>();
  if (LastChestOpenString().empty()) {
    world.Prefs().SetString(prefs_key::kLastChestOpen, std::to_string(Now()));
    world.GetLog().Info("1: " + LastChestOpenString());
    world.GetLog().Info("2: " + std::to_string(Now()));
  }
  CheckStoredState();
  BuildChests();
  UpdateDailyRewardInfo();
  UpdateCurrency();
}

bool Daily_Reward_Manager::CheckStoredState() {
  World& world = GetWorld();
  const std::string stored = LastChestOpenString();
  const int chest = CheckCollected();
  const bool ticksSound = ParseTicks(stored, LastChestOpen);
  // With 7 rewards the valid indices are 0 to 6. With no rewards none is valid, so the state is
  // reset on each start.
  const bool chestSound = chest >= 0 && chest < static_cast<int>(TotalReward.size());
  if (ticksSound && chestSound) return true;
  LastChestOpen = Now();
  world.Prefs().SetString(prefs_key::kLastChestOpen, std::to_string(LastChestOpen));
  world.Prefs().SetInt(prefs_key::kChestsOpened, 0);
  world.GetLog().Info("Daily rewards: stored LastChestOpen \"" + stored + "\" and ChestsOpened " +
                      std::to_string(chest) +
                      " do not make a calendar state; the wait restarts now at the first chest");
  return false;
}

void Daily_Reward_Manager::BuildChests() {
  World& world = GetWorld();
  chestButton.clear();
  SceneObject* container = DailyRewardContainer.Get();
  const SceneObject* prefab = DailyRewardPrefab.Get();
  if (!container || !prefab) return;
  for (const DailyRewardInfo& day : TotalReward) {
    SceneObject& chest = world.Copy(*prefab, container);
    chest.LocalScale(Vector3::One());
    if (TextLabel* caption = LabelOf(chest, kCaptionChild)) caption->Text(day.DayInfo);
    if (TextLabel* amount = LabelOf(chest, kAmountChild))
      amount->Text(std::to_string(day.RewardAmount));
    if (kImageChild < chest.ChildCount())
      if (Image* image = chest.ChildAt(kImageChild).Component<Image>())
        image->Picture(day.RewardImage);
    PushButton* button = chest.Component<PushButton>();
    // Pushed even when the chest has no button, so that an index in chestButton stays the day's
    // index.
    chestButton.emplace_back(button);
    // The listener asks its handle for the manager at each click and does nothing when there is
    // none. It carries no day, because ChestClick works on the current one.
    if (button)
      button->AddClickListener([self = Handle<Daily_Reward_Manager>(this)] {
        if (Daily_Reward_Manager* manager = self.Get()) manager->ChestClick();
      });
  }
}

TextLabel* Daily_Reward_Manager::StatusLabel(std::size_t day) const {
  const SceneObject* container = DailyRewardContainer.Get();
  if (!container || day >= container->ChildCount()) return nullptr;
  return LabelOf(container->ChildAt(day), kStatusChild);
}

void Daily_Reward_Manager::UpdateDayInfo() {
  const auto day = static_cast<std::size_t>(CheckCollected());
  chestTimer = StatusLabel(day);
  CurrentRewardAudioClip =
      day < TotalReward.size() ? TotalReward[day].RewardCollectAudioClip : nullptr;
}

void Daily_Reward_Manager::UpdateDailyRewardInfo() {
  UpdateDayInfo();
  const auto current = static_cast<std::size_t>(CheckCollected());
  for (std::size_t i = 0; i < chestButton.size(); ++i) {
    if (PushButton* button = chestButton[i].Get()) button->Interactable(false);
    // The current chest gets COLLECTED too, but its button was just locked, so OnEveryFrame
    // replaces the text with the countdown or CLAIM.
    if (TextLabel* status = StatusLabel(i)) status->Text(i > current ? "COMING SOON" : "COLLECTED");
  }
}

// For example, 20,000,000 ticks since the last claim make 2,000 ms, which leaves 3.0 s of a 5,000
// ms wait.
float Daily_Reward_Manager::RemainingSeconds() const {
  const std::uint64_t elapsedMs = (Now() - LastChestOpen) / kTicksPerMillisecond;
  return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool Daily_Reward_Manager::IsChestReady() {
  if (!(RemainingSeconds() < 0.0f)) return false;
  if (TextLabel* t = chestTimer.Get()) t->Text("CLAIM");
  if (TextLabel* t = mainTimer.Get()) t->Text("CLAIM");
  return true;
}

// For 3725.4 s, h is 1, which leaves 125.4; m is 2; the remainder 5.4 rounds to 5, giving " 1h 02m
// 05s".
std::string Daily_Reward_Manager::CountdownText(float r) {
  const int h = static_cast<int>(r) / 3600;
  r -= static_cast<float>(h * 3600);
  const int m = static_cast<int>(r) / 60;
  const long s = std::lround(std::fmod(r, 60.0f));
  char text[64];
  std::snprintf(text, sizeof text, " %dh %02dm %02lds", h, m, s);
  return text;
}

void Daily_Reward_Manager::OnEveryFrame() {
  const auto current = static_cast<std::size_t>(CheckCollected());
  PushButton* button = current < chestButton.size() ? chestButton[current].Get() : nullptr;
  if (button == nullptr || button->Interactable()) return;
  if (IsChestReady()) {
    button->Interactable(true);
    button->Enabled(true);
    return;
  }
  const std::string text = CountdownText(RemainingSeconds());
  if (TextLabel* t = chestTimer.Get()) t->Text(text);
  if (TextLabel* t = mainTimer.Get()) t->Text(text);
}

void Daily_Reward_Manager::ChestClick() {
  World& world = GetWorld();
  // The index is read once, before it is moved on, so the lock and the cash both belong to the
  // chest being claimed.
  const int c = CheckCollected();
  const auto day = static_cast<std::size_t>(c);
  if (day >= TotalReward.size() || day >= chestButton.size()) return;
  // Must come before UpdateDailyRewardInfo, which replaces the clip with the next chest's.
  if (SoundSource* source = audioSource.Get(); source && CurrentRewardAudioClip)
    source->PlayOnce(CurrentRewardAudioClip);
  LastChestOpen = Now();
  world.Prefs().SetString(prefs_key::kLastChestOpen, std::to_string(LastChestOpen));
  if (PushButton* button = chestButton[day].Get()) button->Interactable(false);
  if (UserProfileManager* profile = UserProfileManager::Instance.Get())
    profile->AddCash(TotalReward[day].RewardAmount);
  UpdateCurrency();
  const int last = static_cast<int>(TotalReward.size()) - 1;
  // With 7 rewards, index 5 moves on to 6, and 6 goes back to 0. This must be stored before the
  // refresh below, which reads the index from the preferences.
  world.Prefs().SetInt(prefs_key::kChestsOpened, c < last ? c + 1 : 0);
  UpdateDailyRewardInfo();
  UpdateDayInfo();
}

void Daily_Reward_Manager::UpdateCurrency() {
  if (MainmenuManager* menu = MainmenuManager::Instance.Get()) menu->DisplayCash();
}

void Daily_Reward_Manager::PlayClickAudioSound() {
  if (SoundSource* source = audioSource.Get(); source && buttonClickSound)
    source->PlayOnce(buttonClickSound);
}

void Daily_Reward_Manager::OpenDailyReward() {
  PlayClickAudioSound();
  if (SceneObject* panel = DailyRewardPanel.Get()) panel->Activate();
}

void Daily_Reward_Manager::CloseDailyReward() {
  PlayClickAudioSound();
  if (SceneObject* panel = DailyRewardPanel.Get()) panel->Deactivate();
}

const OperationTable& Daily_Reward_Manager::Operations() const {
  // Built once, on the first call, and linked to the base class's table; the qualified call
  // reaches that one instead of this override again.
  static const OperationTable table{
      {Bind<&Daily_Reward_Manager::OpenDailyReward>(kOpenDailyReward),
       Bind<&Daily_Reward_Manager::CloseDailyReward>(kCloseDailyReward),
       Bind<&Daily_Reward_Manager::ChestClick>(kChestClick),
       Bind<&Daily_Reward_Manager::UpdateCurrency>(kUpdateCurrency)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
