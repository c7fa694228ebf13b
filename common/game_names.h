#pragma once
// The names the game's folders share: the scenes loaded by name, and every key of the preference
// store (the only persisted game state), each with the class that owns it.
#include <string>

namespace police {

// Scenes, in build order.
inline constexpr const char* kStartupScene = "01_Startup";
inline constexpr const char* kMainMenuScene = "02_MainMenu";
inline constexpr const char* kGameplayScene = "04_GameplaySceneCar";

namespace prefs_key {

// UserProfileManager.
inline constexpr const char* kCash = "Cash";
inline constexpr const char* kUsername = "Username";
inline constexpr const char* kVehicleSelected = "VehicleSelected";
inline constexpr const char* kTotalMissionPlayed = "TotalMissionPlayed";
inline constexpr const char* kTotalMissionWon = "TotalMissionWon";
inline constexpr const char* kTotalMissionFailed = "TotalMissionFailed";
inline constexpr const char* kTotalDealth = "TotalDealth";
inline constexpr const char* kTotalKills = "TotalKills";
inline constexpr const char* kTotalEnemyVehicleDestroyed = "TotalEnemyVehicleDestroyed";
// SoundManager.
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kSFXVolume = "SFXVolume";
// Daily_Reward_Manager.
inline constexpr const char* kLastChestOpen = "LastChestOpen";
inline constexpr const char* kChestsOpened = "ChestsOpened";
// MainmenuManager; the gameplay controller writes both on leaving its scene.
inline constexpr const char* kOpenGarage = "OpenGarage";
inline constexpr const char* kMasterVolume = "volume";
// VehicleLockHander, per garage index.
inline std::string Vehicle(int index) { return "Vehicle" + std::to_string(index); }
inline std::string CarAdWatched(int index) { return "CarAdWatched" + std::to_string(index); }
// PolicyGDRP; the ad manager reads "npa" too.
inline constexpr const char* kAnswered = "Bool";
inline constexpr const char* kNpa = "npa";
// AdsManagerScript.
inline constexpr const char* kAdsAreRemoved = "AdsAreRemoved";
inline constexpr const char* kRemoveAds = "RemoveAds";
inline constexpr const char* kReviewStars = "ReviewStars";
// Orvo_Manager, per main cross-promotion screen.
inline std::string OrvoAdSlot(int index) { return "Orvo_ADSlot_" + std::to_string(index); }

}  // namespace prefs_key

}  // namespace police
